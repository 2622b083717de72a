// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_pipe.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Starts the engine program as a child process and talks to it over two pipes, keeping its output
// as raw bytes and as timed lines. Output is read only while a caller waits: the waits call one
// reader that splits new bytes into lines, and a shared cursor marks the first line no wait has
// looked at. Start has to succeed before anything is sent or awaited. Once the child has been
// reaped its exit status is stored, and that stored status keeps later calls from waiting on or
// killing the same process id again.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Handles a flat folder only: unlink does not remove subfolders, and rmdir succeeds only on an
// empty folder.
void RemoveFolder(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

}  // namespace

EnginePipe::EnginePipe() {
    char pattern[] = "/tmp/varno-protocol-XXXXXX";
    // On failure folder_ stays empty, which makes Start refuse and the destructor skip the
    // removal.
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
}

EnginePipe::~EnginePipe() {
    if (toProgram_ >= 0) close(toProgram_);
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Waiting after the kill reaps the child, so it can no longer create files while its
        // folder is being removed.
        waitpid(pid_, &status, 0);
    }
    if (fromProgram_ >= 0) close(fromProgram_);
    if (!folder_.empty()) RemoveFolder(folder_);
}

bool EnginePipe::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {VARNOCHESS_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must be complete before this loop;
    // growing it later could move them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int in[2];
    int out[2];
    if (folder_.empty() || pipe(in) != 0 || pipe(out) != 0) return false;
    startMs_ = NowMs();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        // If the child kept this write end, it would never see the end of its own input after
        // CloseInput.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(folder_.c_str()) != 0) _exit(126);
        if (addressSpaceLimit_ > 0) {
            const rlimit limit{addressSpaceLimit_, addressSpaceLimit_};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        }
        execv(VARNOCHESS_BINARY, argv.data());
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the test process.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, reading would never report end of file after the
    // program has ended.
    close(out[1]);
    toProgram_ = in[1];
    fromProgram_ = out[0];
    // Writing to a program that has ended then makes write fail, and Write return false, instead
    // of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool EnginePipe::Write(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t n = write(toProgram_, p, left);
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool EnginePipe::Send(const std::string& line) {
    return Write(line + "\n");
}

void EnginePipe::CloseInput() {
    if (toProgram_ >= 0) close(toProgram_);
    toProgram_ = -1;
}

double EnginePipe::MillisecondsSinceStart() const {
    return NowMs() - startMs_;
}

// Returns false on timeout, end of file or error alike. An unfinished line waits in output_: after
// "pong 1001\nmo" one line is stored, consumed_ is 10, and "mo" stays until its line feed comes.
bool EnginePipe::ReadMore(int timeoutMs) {
    pollfd ready{fromProgram_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(fromProgram_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    const double at = MillisecondsSinceStart();
    for (std::size_t end; (end = output_.find('\n', consumed_)) != std::string::npos;) {
        lines_.push_back(output_.substr(consumed_, end - consumed_));
        lineTimes_.push_back(at);
        consumed_ = end + 1;
    }
    return true;
}

std::optional<std::string> EnginePipe::WaitForLine(
    const std::function<bool(const std::string&)>& test, int timeoutMs) {
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        // Lines already read are tested before the clock is checked. The cursor moves past refused
        // lines too, so a later wait does not see them again.
        while (nextLine_ < lines_.size()) {
            const std::string& line = lines_[nextLine_++];
            if (test(line)) return line;
        }
        const double left = deadline - NowMs();
        if (left <= 0) return std::nullopt;
        // The cast drops the fraction, so one is added: with 0.4 ms left poll waits 1 ms instead
        // of returning at once.
        if (!ReadMore(static_cast<int>(left) + 1) && NowMs() >= deadline) return std::nullopt;
        if (fromProgram_ >= 0 && nextLine_ >= lines_.size()) {
            // Program gone with nothing more to say.
            int status = 0;
            if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
                // An end by signal is stored as 128 plus its number, as shells do: SIGKILL, 9,
                // gives 137.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                // The pipe can still hold output written before the exit, so it is emptied before
                // giving up.
                while (ReadMore(0)) {
                }
                if (nextLine_ >= lines_.size()) return std::nullopt;
            }
        }
    }
}

std::optional<std::string> EnginePipe::WaitForPrefix(const std::string& prefix, int timeoutMs) {
    return WaitForLine([&](const std::string& line) { return line.rfind(prefix, 0) == 0; },
                       timeoutMs);
}

std::optional<std::vector<std::string>> EnginePipe::Sync(int timeoutMs) {
    // Each call uses a new number, so a late pong from a call that timed out does not match.
    const std::string pong = "pong " + std::to_string(++pingNumber_);
    const std::size_t first = nextLine_;
    if (!Send("ping " + std::to_string(pingNumber_))) return std::nullopt;
    if (!WaitForLine([&](const std::string& line) { return line == pong; }, timeoutMs))
        return std::nullopt;
    return std::vector<std::string>(lines_.begin() + static_cast<long>(first),
                                    lines_.begin() + static_cast<long>(nextLine_) - 1);
}

std::optional<int> EnginePipe::WaitForExit(int timeoutMs) {
    const double deadline = NowMs() + timeoutMs;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (NowMs() >= deadline) return std::nullopt;
        // Serves as the pause between checks and also keeps the pipe from filling up, which would
        // block the program in a write so that it never ended.
        ReadMore(10);
    }
    while (ReadMore(0)) {
    }
    return status_;
}

std::vector<std::string> EnginePipe::FolderFiles() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The names come in the order readdir gives them, which is not sorted.
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}
