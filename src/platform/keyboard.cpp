#include "platform/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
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

    // The terminal mode found at the first key poll or wait, and the two
    // single-key modes derived from it.
    TerminalKnown terminal = TerminalKnown::kNotYet;
    termios original{};
    termios pollMode{};
    termios waitMode{};
    bool exitHookSet = false;
};

KeyboardState keyboard;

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
    for (;;) {
        ssize_t got = read(0, keyboard.buffer + keyboard.end, space);
        if (got > 0) {
            if (HaveTerminal())
                NoteEchoedLine(keyboard.buffer + keyboard.end, static_cast<std::size_t>(got));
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

// Finds out once whether standard input is a terminal and, if so, keeps its
// mode so that every switch to single-key mode can be undone, also at exit.
bool HaveTerminal() {
    if (keyboard.terminal == TerminalKnown::kNotYet) {
        if (!keyboard.fromText && isatty(0) && tcgetattr(0, &keyboard.original) == 0) {
            keyboard.terminal = TerminalKnown::kTerminal;
            // Single keys, no echo by the terminal; signals keep working.
            keyboard.pollMode = keyboard.original;
            keyboard.pollMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            keyboard.pollMode.c_cc[VMIN] = 0;
            keyboard.pollMode.c_cc[VTIME] = 0;
            keyboard.waitMode = keyboard.pollMode;
            keyboard.waitMode.c_cc[VMIN] = 1;
            if (!keyboard.exitHookSet) {
                std::atexit(RestoreTerminal);
                keyboard.exitHookSet = true;
            }
        } else {
            keyboard.terminal = TerminalKnown::kNoKeyboard;
        }
    }
    return keyboard.terminal == TerminalKnown::kTerminal;
}

// Reads one key in the given single-key mode and puts the terminal back at
// once, so line input keeps the terminal's own echo and line editing.
// Returns 0 when no key came.
int ReadKeyInMode(const termios& mode) {
    if (tcsetattr(0, TCSANOW, &mode) != 0) return 0;
    unsigned char key = 0;
    ssize_t got;
    do {
        got = read(0, &key, 1);
    } while (got < 0 && errno == EINTR);
    tcsetattr(0, TCSANOW, &keyboard.original);
    return got == 1 ? key : 0;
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
    if (!TakeQueuedKey(&key) && HaveTerminal()) key = ReadKeyInMode(keyboard.pollMode);
    pendingKey = key;
    return key;
}

int WaitKey() {
    if (pendingKey != 0) {
        int key = pendingKey;
        pendingKey = 0;
        return key;
    }
    int key = 0;
    if (!TakeQueuedKey(&key)) {
        if (!HaveTerminal()) return 0;
        key = ReadKeyInMode(keyboard.waitMode);
    }
    EchoKey(key);
    return key;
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
    keyboard.terminal = TerminalKnown::kNotYet;
    pendingKey = 0;
}
