// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_io.h"

int pendingKey = 0;

namespace {

enum class TerminalKnown { kNotYet, kTerminal, kNoKeyboard };

struct KeyboardState {
    // Text read from standard input and not yet taken by a word or number.
    // A terminal hands over one line per read; a pipe any amount.
    char buffer[4096];
    std::size_t start = 0;
    std::size_t end = 0;
    bool endOfInput = false;

    // Length of the last line read from the terminal, until it is taken.
    std::size_t echoedLength = 0;

    // Test input replacing standard input; typedText: its lines count as
    // typed at the terminal.
    bool fromText = false;
    bool typedText = false;
    std::string text;
    std::size_t textPos = 0;

    // Keys queued by tests, taken first by KeyPoll and WaitKey.
    int queued[32];
    int queuedCount = 0;

    // Keys the polls took from the terminal (the one that stopped the
    // computer's thinking, and any typed while it still thought), not yet
    // given to a typed line or a wait. None is lost.
    int typedAhead[64];
    int typedAheadCount = 0;

    // The terminal mode found when the keyboard was first used, and the
    // mode of the game: single keys, no echo by the terminal (the program
    // echoes what is typed, where it belongs), signals kept.
    TerminalKnown terminal = TerminalKnown::kNotYet;
    termios original{};
    termios gameMode{};
    bool exitHookSet = false;

    // Called to draw the whole screen again: on a resize, on Ctrl-L and
    // after the program is resumed.
    void (*redraw)() = nullptr;
};

KeyboardState keyboard;

// Set by the signal handlers, acted on where the program waits for keys.
volatile sig_atomic_t screenChanged = 0;

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool HaveTerminal();
bool ReadTypedLine(std::size_t space);

// Notes the length of a line that the terminal echoed as it was typed.
void NoteEchoedLine(const char* line, std::size_t count) {
    while (count > 0 && IsLineEnd(line[count - 1])) --count;
    keyboard.echoedLength = count;
}

// Reads more input behind what is buffered. Returns false at end of input
// (which then stays ended) or when the buffer is full.
bool Refill() {
    if (keyboard.endOfInput) return false;
    if (keyboard.start > 0) {
        std::memmove(keyboard.buffer, keyboard.buffer + keyboard.start,
                     keyboard.end - keyboard.start);
        keyboard.end -= keyboard.start;
        keyboard.start = 0;
    }
    std::size_t space = sizeof keyboard.buffer - keyboard.end;
    if (space == 0) return false;
    if (keyboard.fromText) {
        std::size_t left = keyboard.text.size() - keyboard.textPos;
        if (left == 0) {
            keyboard.endOfInput = true;
            return false;
        }
        std::size_t count = left < space ? left : space;
        if (keyboard.typedText) {
            // One line at a time, as a terminal hands them over.
            const char* at = keyboard.text.data() + keyboard.textPos;
            const void* lineEnd = std::memchr(at, '\n', count);
            if (lineEnd != nullptr) {
                count = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - at) + 1;
            }
            NoteEchoedLine(at, count);
        }
        std::memcpy(keyboard.buffer + keyboard.end, keyboard.text.data() + keyboard.textPos, count);
        keyboard.textPos += count;
        keyboard.end += count;
        return true;
    }
    if (HaveTerminal()) return ReadTypedLine(space);
    for (;;) {
        ssize_t got = read(0, keyboard.buffer + keyboard.end, space);
        if (got > 0) {
            keyboard.end += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        // End of file, or a terminal that has gone away: no more input.
        keyboard.endOfInput = true;
        return false;
    }
}

// The character `ahead` places past the next unread one, reading more input
// when needed; -1 when input ends first.
int Peek(std::size_t ahead) {
    while (keyboard.end - keyboard.start <= ahead) {
        if (!Refill()) return -1;
    }
    return static_cast<unsigned char>(keyboard.buffer[keyboard.start + ahead]);
}

void Take() {
    ++keyboard.start;
}

// Skips blanks and line ends, waiting for new lines as long as it must.
// Returns false at end of input.
bool SkipBlanks() {
    for (;;) {
        int c = Peek(0);
        if (c < 0) return false;
        if (!IsBlank(c)) return true;
        Take();
    }
}

void EnterGameMode() {
    tcsetattr(0, TCSANOW, &keyboard.gameMode);
}

// A signal that ends the program puts the terminal back first, so the shell
// is not left without echo. Only async-signal-safe calls are made here.
void LeaveOnSignal(int signal) {
    tcsetattr(0, TCSANOW, &keyboard.original);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void InstallHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a key returns, so a resize is drawn at once.
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

// Ctrl-Z: the terminal as it was while the program is stopped; on resuming,
// the game's mode again and the screen drawn again. The signal is blocked
// while its handler runs, so the stop it raises again with the default
// action would only wait, pending, for the handler to end and then find the
// handler put back: it is unblocked first, and the process stops inside
// raise() until SIGCONT.
void StopOnSignal(int) {
    const int saved = errno;
    tcsetattr(0, TCSANOW, &keyboard.original);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Resumed. The mask the handler runs under blocks SIGTSTP again until it
    // returns, so a second Ctrl-Z now waits for the handler put back below.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    InstallHandler(SIGTSTP, StopOnSignal);
    tcsetattr(0, TCSANOW, &keyboard.gameMode);
    screenChanged = 1;
    errno = saved;
}

void NoteResize(int) {
    screenChanged = 1;
}

// Finds out once whether standard input is a terminal and, if so, keeps its
// mode so that it can be put back, also at exit and on a signal that ends
// the program, and switches it to the game's mode.
bool HaveTerminal() {
    if (keyboard.terminal == TerminalKnown::kNotYet) {
        if (!keyboard.fromText && isatty(0) && tcgetattr(0, &keyboard.original) == 0) {
            keyboard.terminal = TerminalKnown::kTerminal;
            keyboard.gameMode = keyboard.original;
            keyboard.gameMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            keyboard.gameMode.c_cc[VMIN] = 1;
            keyboard.gameMode.c_cc[VTIME] = 0;
            if (!keyboard.exitHookSet) {
                std::atexit(RestoreTerminal);
                for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) InstallHandler(signal, LeaveOnSignal);
                InstallHandler(SIGTSTP, StopOnSignal);
                InstallHandler(SIGWINCH, NoteResize);
                keyboard.exitHookSet = true;
            }
            EnterGameMode();
            // A window already too small for the game gets its notice at the
            // first wait for keys, as after a resize.
            if (TerminalTooSmall()) screenChanged = 1;
        } else {
            keyboard.terminal = TerminalKnown::kNoKeyboard;
        }
    }
    return keyboard.terminal == TerminalKnown::kTerminal;
}

// Draws the screen again if a signal asked for it.
void RedrawIfChanged() {
    if (screenChanged) {
        screenChanged = 0;
        if (keyboard.redraw != nullptr) keyboard.redraw();
    }
}

constexpr int kTerminalGone = -1;
constexpr int kScreenRedrawn = -2;

// Waits up to timeoutMs (-1: for ever) for a key from the terminal. Returns
// the key, 0 when none came in time, kTerminalGone when the terminal has
// gone. A resize while waiting is drawn at once; with `reportRedraw` the
// wait then returns kScreenRedrawn, else it goes on.
int ReadTerminalKey(int timeoutMs, bool reportRedraw = false) {
    for (;;) {
        if (screenChanged) {
            RedrawIfChanged();
            if (reportRedraw) return kScreenRedrawn;
        }
        pollfd in{0, POLLIN, 0};
        const int ready = poll(&in, 1, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return kTerminalGone;
        }
        if (ready == 0) return 0;
        unsigned char key = 0;
        const ssize_t got = read(0, &key, 1);
        if (got == 1) return key;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return kTerminalGone;
    }
}

int TakeTypedAhead() {
    if (keyboard.typedAheadCount == 0) return 0;
    const int key = keyboard.typedAhead[0];
    --keyboard.typedAheadCount;
    std::memmove(keyboard.typedAhead, keyboard.typedAhead + 1,
                 sizeof keyboard.typedAhead[0] * static_cast<std::size_t>(keyboard.typedAheadCount));
    return key;
}

bool TakeQueuedKey(int* key) {
    if (keyboard.queuedCount == 0) return false;
    *key = keyboard.queued[0];
    --keyboard.queuedCount;
    std::memmove(keyboard.queued, keyboard.queued + 1,
                 sizeof keyboard.queued[0] * static_cast<std::size_t>(keyboard.queuedCount));
    return true;
}

// Shows the key that ended a wait. Return only goes back to the start of the
// row: a line feed could scroll the screen when the pause sits on the last
// row. Other control keys have nothing to show.
void EchoKey(int key) {
    if (key == '\r' || key == '\n') {
        ConsoleChar('\r');
    } else if (key >= ' ' && key < 0x7f) {
        ConsoleChar(static_cast<char>(key));
    }
}


// The line being typed at the terminal, echoed by the program from where
// the cursor stood when the read began, within the screen's width: a line
// longer than its field shows its last characters, so the echo never runs
// past the right edge and wraps onto the board. Return ends the line and
// moves nothing, so an empty line scrolls nothing either.
struct TypedLine {
    char text[sizeof KeyboardState::buffer];
    std::size_t length = 0;
    int row = 1;
    int column = 1;
    std::size_t shown = 0;  // characters on the screen now

    std::size_t Width() const {
        return column < kScreenColumns ? static_cast<std::size_t>(kScreenColumns - column) : 0;
    }
    // Writes the visible part again at the field's start.
    void Show() {
        const std::size_t width = Width();
        const std::size_t first = length > width ? length - width : 0;
        char move[16];
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
        ConsoleWrite(move);
        char visible[sizeof text];
        std::memcpy(visible, text + first, length - first);
        visible[length - first] = '\0';
        ConsoleWrite(visible);
        ConsoleWrite("\x1b[K");
        shown = length - first;
    }
    void Add(char c, std::size_t room) {
        if (length + 1 >= room) return;  // keep room for the line end
        text[length++] = c;
        if (length <= Width()) {
            ConsoleChar(c);
            shown = length;
        } else {
            Show();
        }
    }
    void RemoveLast() {
        if (length == 0) return;
        --length;
        if (length < Width() && shown == length + 1) {
            ConsoleWrite("\b \b");
            shown = length;
        } else {
            Show();
        }
    }
    void RemoveWord() {
        while (length > 0 && text[length - 1] == ' ') --length;
        while (length > 0 && text[length - 1] != ' ') --length;
        Show();
    }
};

// Reads the rest of an escape sequence (a cursor key, a function key) so that
// none of it is taken as typed text.
void SkipEscapeSequence() {
    constexpr int kSequenceWaitMs = 30;
    int c = ReadTerminalKey(kSequenceWaitMs);
    if (c != '[' && c != 'O') return;
    for (int i = 0; i < 16; ++i) {
        c = ReadTerminalKey(kSequenceWaitMs);
        if (c <= 0 || (c >= 0x40 && c <= 0x7E)) return;
    }
}

// Reads one line typed at the terminal into the buffer, with its line end.
// A key already taken by a poll (the one that stopped the computer's
// thinking) is its first key. False when the terminal is gone, or when
// Ctrl-D is typed on an empty line: the end of input.
bool ReadTypedLine(std::size_t space) {
    TypedLine line;
    line.row = CursorRow();
    line.column = CursorColumn();
    pendingKey = 0;
    for (;;) {
        int key = TakeTypedAhead();
        if (key == 0) key = ReadTerminalKey(-1, true);
        if (key == kScreenRedrawn) {
            if (!TerminalTooSmall()) line.Show();
            continue;
        }
        if (key < 0) {
            keyboard.endOfInput = true;
            return false;
        }
        if (key == '\r' || key == '\n') break;
        if (key == 0x04) {  // Ctrl-D
            if (line.length == 0) {
                keyboard.endOfInput = true;
                return false;
            }
            continue;
        }
        if (key == 0) continue;
        if (key == 0x7F || key == 0x08) {
            line.RemoveLast();
        } else if (key == 0x15) {  // Ctrl-U
            line.length = 0;
            line.Show();
        } else if (key == 0x17) {  // Ctrl-W
            line.RemoveWord();
        } else if (key == 0x0C) {  // Ctrl-L
            if (keyboard.redraw != nullptr) keyboard.redraw();
            line.Show();
        } else if (key == 0x1B) {
            SkipEscapeSequence();
        } else if (key == '\t') {
            line.Add(' ', space);
        } else if (key >= 0x20 && key < 0x7F) {
            line.Add(static_cast<char>(key), space);
        }
        // Other control keys and bytes outside ASCII are not words of the game.
    }
    std::memcpy(keyboard.buffer + keyboard.end, line.text, line.length);
    keyboard.end += line.length;
    keyboard.buffer[keyboard.end++] = '\n';
    return true;
}

}  // namespace

namespace {

// Reads a word of at most `limit` characters into `word`.
InputStatus ReadWordUpTo(char* word, std::size_t size, std::size_t limit) {
    if (size > 0) word[0] = '\0';
    if (!SkipBlanks()) return InputStatus::kEndOfInput;
    if (size == 0) limit = 0;
    if (limit > size - 1) limit = size - 1;
    std::size_t length = 0;
    bool tooLong = false;
    for (int c = Peek(0); c >= 0 && !IsBlank(c); c = Peek(0)) {
        Take();
        if (length < limit) {
            word[length++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
    }
    if (size > 0) word[tooLong ? 0 : length] = '\0';
    return tooLong ? InputStatus::kTooLong : InputStatus::kOk;
}

}  // namespace

InputStatus ReadWord(char* word, std::size_t size) {
    return ReadWordUpTo(word, size, kMaxWordLength);
}

InputStatus ReadLongWord(char* word, std::size_t size) {
    return ReadWordUpTo(word, size, size > 0 ? size - 1 : 0);
}

InputStatus ReadWordOrEmptyLine(char* word, std::size_t size) {
    if (size > 0) word[0] = '\0';
    // What is left of the line already read: blanks up to its end belong to
    // the earlier answer, a word there answers this prompt.
    while (keyboard.start < keyboard.end) {
        const char c = keyboard.buffer[keyboard.start];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            Take();
            continue;
        }
        if (c == '\n') {
            Take();
            break;
        }
        return ReadLongWord(word, size);
    }
    // A new line: empty, or with the word to take.
    for (;;) {
        const int c = Peek(0);
        if (c < 0) return InputStatus::kEndOfInput;
        if (c == '\n') {
            Take();
            return InputStatus::kEmptyLine;
        }
        if (!IsBlank(c)) return ReadLongWord(word, size);
        Take();
    }
}

InputStatus ReadNumber(long* value) {
    if (!SkipBlanks()) return InputStatus::kEndOfInput;
    int first = Peek(0);
    std::size_t digitsAt = (first == '+' || first == '-') ? 1 : 0;
    // Nothing is taken before it is sure that a digit follows, so a text that
    // is no number stays whole for the next word.
    if (!IsDigit(Peek(digitsAt))) return InputStatus::kNotNumber;
    bool negative = first == '-';
    if (digitsAt == 1) Take();
    // The magnitude stops growing at the limit of a long: a number too large
    // reads as the largest (or smallest) long, and all its digits are taken.
    unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1UL
                                   : static_cast<unsigned long>(LONG_MAX);
    unsigned long magnitude = 0;
    for (int c = Peek(0); IsDigit(c); c = Peek(0)) {
        Take();
        unsigned long digit = static_cast<unsigned long>(c - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) {
        *value = static_cast<long>(magnitude);
    } else if (magnitude == static_cast<unsigned long>(LONG_MAX) + 1UL) {
        *value = LONG_MIN;
    } else {
        *value = -static_cast<long>(magnitude);
    }
    return InputStatus::kOk;
}

std::size_t TakeEchoedLineLength() {
    const std::size_t length = keyboard.echoedLength;
    keyboard.echoedLength = 0;
    return length;
}

int KeyPoll() {
    int key = 0;
    if (!TakeQueuedKey(&key) && HaveTerminal()) {
        RedrawIfChanged();
        key = ReadTerminalKey(0);
        if (key < 0) key = 0;
        constexpr int kCapacity =
            static_cast<int>(sizeof keyboard.typedAhead / sizeof keyboard.typedAhead[0]);
        if (key != 0 && keyboard.typedAheadCount < kCapacity)
            keyboard.typedAhead[keyboard.typedAheadCount++] = key;
    }
    pendingKey = key;
    return key;
}

bool KeysTypedAhead() {
    return keyboard.typedAheadCount > 0;
}

int WaitKey() {
    if (keyboard.typedAheadCount > 0) {
        pendingKey = 0;
        return TakeTypedAhead();
    }
    if (pendingKey != 0) {
        int key = pendingKey;
        pendingKey = 0;
        return key;
    }
    int key = 0;
    if (!TakeQueuedKey(&key)) {
        if (!HaveTerminal()) return 0;
        key = ReadTerminalKey(-1);
        if (key < 0) return 0;
    }
    EchoKey(key);
    return key;
}

void SetScreenRedraw(void (*redraw)()) {
    keyboard.redraw = redraw;
}

bool InputIsTerminal() {
    return HaveTerminal();
}

bool TakeFirstLineIf(const char* text) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) {
        if (Peek(i) != static_cast<unsigned char>(text[i])) return false;
    }
    std::size_t ending = 0;
    if (Peek(length) == '\r') ending = 1;
    const int after = Peek(length + ending);
    if (after >= 0 && after != '\n') return false;
    keyboard.start += length + ending + (after >= 0 ? 1 : 0);
    return true;
}

bool ReadInputLine(std::string& line, std::size_t limit, bool& cut) {
    line.clear();
    cut = false;
    if (Peek(0) < 0) return false;
    for (int c = Peek(0); c >= 0; c = Peek(0)) {
        Take();
        if (c == '\n') break;
        if (line.size() < limit) {
            line.push_back(static_cast<char>(c));
        } else {
            cut = true;
        }
    }
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

namespace {

bool WholeLineBuffered() {
    if (keyboard.endOfInput) return true;
    // A buffer full of one line's start: reading it on frees the room.
    if (keyboard.start == 0 && keyboard.end == sizeof keyboard.buffer) return true;
    return std::memchr(keyboard.buffer + keyboard.start, '\n', keyboard.end - keyboard.start) !=
           nullptr;
}

}  // namespace

bool InputLineWaiting() {
    if (WholeLineBuffered()) return true;
    if (keyboard.fromText) {
        Refill();
        return WholeLineBuffered();
    }
    // Whatever has arrived is taken in, without waiting for more.
    for (;;) {
        pollfd ready{0, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || ready.revents == 0) return false;
        Refill();
        if (WholeLineBuffered()) return true;
    }
}

void RestoreTerminal() {
    if (keyboard.terminal == TerminalKnown::kTerminal) {
        tcsetattr(0, TCSANOW, &keyboard.original);
    }
}

void SetInputTextForTest(const std::string& text) {
    ResetKeyboardForTest();
    keyboard.fromText = true;
    keyboard.text = text;
    keyboard.terminal = TerminalKnown::kNoKeyboard;
}

void SetTypedTextForTest(const std::string& text) {
    SetInputTextForTest(text);
    keyboard.typedText = true;
}

void QueueKeyForTest(int key) {
    constexpr int kCapacity = static_cast<int>(sizeof keyboard.queued / sizeof keyboard.queued[0]);
    if (keyboard.queuedCount < kCapacity) keyboard.queued[keyboard.queuedCount++] = key;
}

void ResetKeyboardForTest() {
    RestoreTerminal();
    keyboard.start = 0;
    keyboard.end = 0;
    keyboard.endOfInput = false;
    keyboard.fromText = false;
    keyboard.typedText = false;
    keyboard.echoedLength = 0;
    keyboard.text.clear();
    keyboard.textPos = 0;
    keyboard.queuedCount = 0;
    keyboard.typedAheadCount = 0;
    keyboard.terminal = TerminalKnown::kNotYet;
    pendingKey = 0;
}
