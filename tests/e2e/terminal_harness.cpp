// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(int timeoutMs) {
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Clamps at zero, since poll() takes a negative wait as "no limit". Whole milliseconds are
// counted, so less than one left already reads as expired.
int MsLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Picks the sequence length from the size of the code point, then puts six bits in each trailing
// byte. U+2654 takes the three-byte branch: 0xE0|2, 0x80|0x19, 0x80|0x14, giving E2 99 94.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Number of screen cells a UTF-8 text takes (one per code point here).
int CellCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a code point and are skipped, so E2 99 94 counts as
        // one cell.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The terminal answers queries (cursor position, device attributes) back to
// the program, as a real one would.
void AnswerTerminalQuery(const char* bytes, size_t length, void* user) {
    // Holds the address of the session's descriptor rather than its value, so each call sees the
    // current one; -1 means there is no terminal and the reply is dropped.
    int master = *static_cast<int*>(user);
    while (master >= 0 && length > 0) {
        ssize_t n = write(master, bytes, length);
        // The descriptor is non-blocking: when the terminal takes no more, the rest of the reply
        // is given up instead of stalling the reader.
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace

TerminalSession::TerminalSession() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnochess-e2e-XXXXXX";
    // mkdtemp replaces the X's inside the string itself, so afterwards `pattern` is the real path.
    // On failure folder_ stays empty, which makes StartProgram refuse to run.
    if (mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    } else {
        std::perror("mkdtemp");
    }
}

TerminalSession::~TerminalSession() {
    // The program is killed and reaped first, so that it is no longer using the folder when that
    // is removed.
    if (pid_ > 0) Kill();
    CloseFds();
    if (vterm_ != nullptr) vterm_free(vterm_);
    if (!folder_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// The program leads a session and process group of its own (forkpty), so
// whatever it started goes with it.
void TerminalSession::Kill() {
    // Callers must check pid_ > 0 first: with -1, the two calls would signal process 1 and then
    // every process the user may signal. The second call covers a child that has been forked but
    // has not yet set up its own group, when the group kill finds nothing.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    Reap(true);
}

void TerminalSession::CloseFds() {
    // Each descriptor becomes -1 once closed, so a repeated call does nothing and cannot close a
    // number that has since been reused.
    for (int* fd : {&master_, &errorPipe_, &inputPipe_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

bool TerminalSession::Start(const std::vector<std::string>& arguments,
                            const SessionOptions& options) {
#ifdef VARNOCHESS_BINARY
    return StartProgram(VARNOCHESS_BINARY, arguments, options);
#else
    (void)arguments;
    (void)options;
    std::fprintf(stderr, "VARNOCHESS_BINARY is not defined for this build\n");
    return false;
#endif
}

bool TerminalSession::StartProgram(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const SessionOptions& options) {
    // One program at a time; pid_ goes back to -1 when the program is reaped. After that the
    // session can be started again, with the files in its folder kept.
    if (folder_.empty() || pid_ > 0) return false;
    CloseFds();
    output_.clear();
    errors_.clear();
    exitStatus_ = -1;

    if (vterm_ != nullptr) vterm_free(vterm_);
    vterm_ = vterm_new(kRows, kColumns);
    columns_ = kColumns;
    rows_ = kRows;
    vterm_set_utf8(vterm_, options.utf8Terminal ? 1 : 0);
    // The address is registered because forkpty fills in master_ only further down.
    vterm_output_set_callback(vterm_, AnswerTerminalQuery, &master_);
    // The screen belongs to vterm_ and goes away with vterm_free, so it is never freed by itself.
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);

    // A program that closes its end of the input pipe must not kill the test.
    signal(SIGPIPE, SIG_IGN);

    int errorFds[2] = {-1, -1};
    int inputFds[2] = {-1, -1};
    // Close-on-exec keeps the raw pipe ends out of the program; only the dup2 copies on 0 and 2
    // survive execv. Otherwise the program would hold the writing end of its own input and never
    // see it end.
    if (options.captureStandardError && pipe2(errorFds, O_CLOEXEC) != 0) return false;
    if (options.pipedInput && pipe2(inputFds, O_CLOEXEC) != 0) return false;

    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into argStrings, which must not grow or change from here on.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string inputPath = options.inputFile ? PathOf(*options.inputFile) : std::string();

    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("forkpty");
        for (int fd : {errorFds[0], errorFds[1], inputFds[0], inputFds[1]}) {
            if (fd >= 0) close(fd);
        }
        return false;
    }
    if (pid == 0) {
        // An ignored signal stays ignored across execv, so the default is restored for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        if (chdir(folder_.c_str()) != 0) _exit(126);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm", 1);
        // Applied after the defaults above, so that a test's own settings win.
        for (const auto& [name, value] : options.environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        if (errorFds[1] >= 0) dup2(errorFds[1], 2);
        if (inputFds[0] >= 0) dup2(inputFds[0], 0);
        // Comes after the pipe's dup2, so the file wins if both kinds of input are given.
        if (!inputPath.empty()) {
            int fd = open(inputPath.c_str(), O_RDONLY);
            if (fd < 0) _exit(126);
            dup2(fd, 0);
            close(fd);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process. Status 127 means the program could not be run, 126 that its
        // folder or input file could not be opened.
        _exit(127);
    }

    pid_ = pid;
    // Drain reads until EAGAIN, and Type counts on EAGAIN to notice a full terminal; on a blocking
    // descriptor both would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (errorFds[1] >= 0) {
        // The parent must drop its copy of the writing end, or Drain would never see the end of
        // the error stream.
        close(errorFds[1]);
        errorPipe_ = errorFds[0];
        fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
    }
    if (inputFds[0] >= 0) {
        // With the parent's reading end closed, writing after the program has gone fails at once
        // instead of filling the pipe.
        close(inputFds[0]);
        inputPipe_ = inputFds[1];
        fcntl(inputPipe_, F_SETFL, O_NONBLOCK);
        pendingInput_ = *options.pipedInput;
        // Sends what fits now; Pump sends the rest as room appears. An empty text skips the loop
        // and closes the pipe straight away, so the program sees end of input at its first read.
        FeedPipedInput();
    }
    return true;
}

void TerminalSession::FeedPipedInput() {
    while (inputPipe_ >= 0 && !pendingInput_.empty()) {
        ssize_t n = write(inputPipe_, pendingInput_.data(), pendingInput_.size());
        if (n > 0) {
            pendingInput_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;  // the pipe is full; more goes in as the program reads
        } else {
            pendingInput_.clear();  // the program no longer reads
        }
    }
    if (inputPipe_ >= 0) {
        close(inputPipe_);  // all sent: the program sees the end of its input
        inputPipe_ = -1;
    }
}

// Reads all that waits on `fd` into `into` (and onto the screen when asked);
// closes the descriptor once every writer of its other side is gone. True
// when anything came.
bool TerminalSession::Drain(int& fd, std::string& into, bool toScreen) {
    // Needs a non-blocking descriptor, since EAGAIN is what ends the loop while the other side is
    // open. `fd` is the member itself, so setting it to -1 takes it out of later Pump calls.
    char buffer[4096];
    bool got = false;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            // May call AnswerTerminalQuery, which writes a reply to the terminal in the middle of
            // this loop.
            if (toScreen) vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
            got = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            // End of file, or EIO on the terminal: the other side is gone.
            close(fd);
            fd = -1;
            break;
        }
    }
    return got;
}

// One round of the event loop, through which the waiting methods run. Only open descriptors are
// polled, so their slots vary: with the terminal gone, the error pipe sits at index 0. With none
// open, poll simply sleeps for waitMs, which keeps calling loops from spinning.
bool TerminalSession::Pump(int waitMs) {
    pollfd fds[3];
    int count = 0;
    int masterAt = -1, errorAt = -1, inputAt = -1;
    if (master_ >= 0) {
        masterAt = count;
        fds[count++] = {master_, POLLIN, 0};
    }
    if (errorPipe_ >= 0) {
        errorAt = count;
        fds[count++] = {errorPipe_, POLLIN, 0};
    }
    if (inputPipe_ >= 0) {
        inputAt = count;
        fds[count++] = {inputPipe_, POLLOUT, 0};
    }
    bool got = false;
    if (poll(fds, static_cast<nfds_t>(count), waitMs) > 0) {
        // Any event counts, not just POLLIN, because a hang-up or error must reach Drain for the
        // descriptor to be closed.
        if (masterAt >= 0 && fds[masterAt].revents != 0) got |= Drain(master_, output_, true);
        if (errorAt >= 0 && fds[errorAt].revents != 0) got |= Drain(errorPipe_, errors_, false);
        if (inputAt >= 0 && fds[inputAt].revents != 0) FeedPipedInput();
    }
    Reap(false);
    return got;
}

void TerminalSession::Reap(bool block) {
    // waitpid with -1 would collect any child of the test process.
    if (pid_ <= 0) return;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // A non-blocking waitpid returns 0 while the program runs; neither branch applies then and
    // pid_ is kept.
    if (done == pid_) {
        // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
    } else if (done < 0) {
        pid_ = -1;  // not our child any more: nothing left to wait for
    }
}

void TerminalSession::WriteFile(const std::string& name, const std::string& contents) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out << contents;
}

std::optional<std::string> TerminalSession::ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // Keeps a file that cannot be opened (no value) apart from an empty one (an empty string).
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TerminalSession::FileExists(const std::string& name) const {
    return std::filesystem::exists(PathOf(name));
}

bool TerminalSession::Type(const std::string& text) {
    auto deadline = Deadline(kDefaultTimeoutMs);
    size_t sent = 0;
    while (sent < text.size()) {
        if (master_ < 0) return false;
        ssize_t n = write(master_, text.data() + sent, text.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The program is not reading; keep its output flowing meanwhile.
            if (MsLeft(deadline) == 0) return false;
            Pump(10);
        } else {
            return false;
        }
    }
    // Picks up output that is already there, without waiting for a response.
    Pump(0);
    return true;
}

bool TerminalSession::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = Deadline(timeoutMs);
    for (;;) {
        Pump(0);
        // Tested after each read and before the clock, so it is checked at least once even with a
        // timeout of 0, and output arriving in the last slice still counts. With 45 ms left the
        // waits are about 20, 20 and 5.
        if (condition()) return true;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        Pump(left < 20 ? left : 20);
    }
}

bool TerminalSession::WaitForText(const std::string& text, int timeoutMs) {
    return WaitUntil(
        [&] {
            for (int row = 1; row <= kRows; ++row) {
                // Untrimmed rows let a text with trailing blanks match.
                if (Row(row, false).find(text) != std::string::npos) return true;
            }
            return false;
        },
        timeoutMs);
}

bool TerminalSession::WaitForTextAt(int column, int row, const std::string& text, int timeoutMs) {
    int cells = CellCount(text);
    return WaitUntil([&] { return TextAt(column, row, cells) == text; }, timeoutMs);
}

bool TerminalSession::WaitForQuiet(int quietMs, int timeoutMs) {
    auto deadline = Deadline(timeoutMs);
    // Silence counts from the call, so a program that has not written anything yet passes as
    // quiet. With quietMs 200 and output last seen at 150 ms, the result comes at about 350 ms.
    auto quietSince = Clock::now();
    for (;;) {
        if (Pump(10)) quietSince = Clock::now();
        if (Clock::now() - quietSince >= std::chrono::milliseconds(quietMs)) return true;
        if (MsLeft(deadline) == 0) return false;
    }
}

std::string TerminalSession::TextAt(int column, int row, int length) const {
    std::string text;
    if (screen_ == nullptr || row < 1 || row > rows_) return text;
    // Cells outside the screen add nothing, so the result can be shorter than asked: at 80
    // columns, column 78 with length 5 reads only 78 to 80.
    for (int col = column; col < column + length && col <= columns_; ++col) {
        if (col < 1) continue;
        VTermScreenCell cell{};
        VTermPos pos{row - 1, col - 1};
        vterm_screen_get_cell(screen_, pos, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
        } else if (cell.chars[0] !=
                   static_cast<uint32_t>(-1)) {  // not the right half of a wide one
            // A cell holds its base character followed by combining marks, ended by a zero unless
            // the array is full.
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                AppendUtf8(text, cell.chars[i]);
            }
        }
    }
    return text;
}

std::string TerminalSession::Row(int row, bool trimRight) const {
    std::string text = TextAt(1, row, kColumns);
    // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    if (trimRight) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool TerminalSession::IsReverse(int column, int row) const {
    if (screen_ == nullptr) return false;
    VTermScreenCell cell{};
    VTermPos pos{row - 1, column - 1};
    vterm_screen_get_cell(screen_, pos, &cell);
    return cell.attrs.reverse != 0;
}

std::pair<int, int> TerminalSession::Cursor() const {
    // Real positions start at 1, so {0, 0} means no program was ever started.
    if (vterm_ == nullptr) return {0, 0};
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return {pos.col + 1, pos.row + 1};
}

bool TerminalSession::Resize(int columns, int rows) {
    if (master_ < 0 || vterm_ == nullptr) return false;
    // Output already waiting was written for the old size, so it is drawn before anything changes.
    Pump(0);
    // The emulator is never made smaller: Debian's libvterm now and then
    // crashed writing output that was meant for the larger size after it had
    // been shrunk. What no longer fits is blanked instead, the cursor put
    // back where it was, and reads stop at the new size.
    int emulatorRows = 0, emulatorColumns = 0;
    vterm_get_size(vterm_, &emulatorRows, &emulatorColumns);
    if (rows > emulatorRows || columns > emulatorColumns) {
        // Each dimension only grows: from 80 by 25, a resize to 100 by 20 makes the emulator 100
        // by 25 and leaves rows 21 to 25 to be blanked below.
        emulatorRows = std::max(rows, emulatorRows);
        emulatorColumns = std::max(columns, emulatorColumns);
        vterm_set_size(vterm_, emulatorRows, emulatorColumns);
    }
    const auto [cursorColumn, cursorRow] = Cursor();
    std::string blank;
    for (int row = 1; row <= emulatorRows; ++row) {
        if (row > rows) {
            // Rows below the new height are cleared whole; the other branch clears a kept row from
            // the first column past the new width to its end.
            blank += "\x1b[" + std::to_string(row) + ";1H\x1b[2K";
        } else if (columns < emulatorColumns) {
            blank += "\x1b[" + std::to_string(row) + ";" + std::to_string(columns + 1) + "H\x1b[K";
        }
    }
    if (!blank.empty()) {
        // The cursor is pulled inside the new size: from column 70, row 24, a resize to 60 by 20
        // puts it at column 60, row 20.
        blank += "\x1b[" + std::to_string(std::min(cursorRow, rows)) + ";" +
                 std::to_string(std::min(cursorColumn, columns)) + "H";
        // Goes to the emulator only, so RawOutput still holds nothing but the program's own bytes.
        vterm_input_write(vterm_, blank.data(), blank.size());
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    columns_ = columns;
    rows_ = rows;
    // Done last, so the screen is ready before the program learns of the new size and redraws.
    return ioctl(master_, TIOCSWINSZ, &size) == 0;
}

std::string TerminalSession::ScreenDump() const {
    std::string dump;
    char label[8];
    for (int row = 1; row <= kRows; ++row) {
        std::snprintf(label, sizeof label, "%2d|", row);
        dump += label + Row(row) + "\n";
    }
    return dump;
}

int TerminalSession::WaitForExit(int timeoutMs) {
    auto deadline = Deadline(timeoutMs);
    while (pid_ > 0 && MsLeft(deadline) > 0) Pump(20);
    if (pid_ > 0) {
        Kill();
        // Must follow Kill, whose Reap has just stored the status of the killed program (137 for
        // SIGKILL).
        exitStatus_ = -1;
    }
    // Take in what the program wrote before it ended. Something it started
    // may still hold the terminal, so this drain is short.
    auto drainUntil = Deadline(500);
    while ((master_ >= 0 || errorPipe_ >= 0) && MsLeft(drainUntil) > 0) Pump(20);
    // Stays the same on repeated calls until the next start.
    return exitStatus_;
}
