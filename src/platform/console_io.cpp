// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_io.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes of the light and dark shade in either character set.
constexpr const char* kUtf8Light = "\xE2\x96\x91";  // U+2591
constexpr const char* kUtf8Dark = "\xE2\x96\x93";   // U+2593
constexpr const char* kCp437Light = "\xB0";
constexpr const char* kCp437Dark = "\xB2";
constexpr const char* kAsciiLight = ".";
constexpr const char* kAsciiDark = "#";

struct ConsoleState {
    bool capturing = false;
    std::string captured;
    bool charsetDecided = false;
    ShadeCharset charset = ShadeCharset::kUtf8;
    // How much of the erase-display sequence ESC [ 2 J the output has just
    // ended with (0..3), so the cursor can be homed right after it.
    int eraseMatched = 0;
    // The cursor as the output leaves it, and the control sequence being
    // read through (escape seen, its parameters so far).
    int row = 1;
    int column = 1;
    int sequence = 0;  // 0 none, 1 after ESC, 2 inside ESC [
    int parameters[2] = {0, 0};
    int parameterCount = 0;
    // While set, output follows the cursor but reaches no terminal.
    bool held = false;
};

ConsoleState console;

// Sends bytes to the terminal (or to the capture) at once. write() may take
// only part of the bytes, or be interrupted, so it is repeated until all are
// out; a terminal that has gone away ends the attempt quietly.
void Emit(const char* bytes, std::size_t count) {
    if (console.held) return;
    if (console.capturing) {
        console.captured.append(bytes, count);
        return;
    }
    while (count > 0) {
        ssize_t written = write(1, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// The console this program was made for homes the cursor when it erases the
// display; terminals of the xterm family leave the cursor where it was. So
// every ESC [ 2 J is followed by ESC [ H, wherever the sequence comes from
// and however it is split over calls.
bool CompletesErase(char c) {
    static constexpr char kErase[] = "\x1b[2J";
    if (c == kErase[console.eraseMatched]) {
        ++console.eraseMatched;
    } else {
        console.eraseMatched = (c == kErase[0]) ? 1 : 0;
    }
    if (console.eraseMatched == 4) {
        console.eraseMatched = 0;
        return true;
    }
    return false;
}

// Follows one byte of output with the cursor position.
void TrackCursor(unsigned char c) {
    if (console.sequence == 1) {
        console.sequence = c == '[' ? 2 : 0;
        console.parameters[0] = console.parameters[1] = 0;
        console.parameterCount = 0;
        return;
    }
    if (console.sequence == 2) {
        if (c >= '0' && c <= '9') {
            int& p = console.parameters[console.parameterCount < 2 ? console.parameterCount : 1];
            p = p * 10 + (c - '0');
            return;
        }
        if (c == ';') {
            if (console.parameterCount < 1) ++console.parameterCount;
            return;
        }
        if (c >= 0x40 && c <= 0x7E) {
            console.sequence = 0;
            if (c == 'H') {
                console.row = console.parameters[0] > 0 ? console.parameters[0] : 1;
                console.column = console.parameters[1] > 0 ? console.parameters[1] : 1;
            }
        }
        return;
    }
    if (c == 0x1b) {
        console.sequence = 1;
    } else if (c == '\r') {
        console.column = 1;
    } else if (c == '\n') {
        if (console.row < kScreenRows) ++console.row;
    } else if (c == '\b') {
        if (console.column > 1) --console.column;
    } else if ((c >= 0x20 && c < 0x7F) || c >= 0xC0 || (c >= 0x80 && c < 0xC0 && console.charset == ShadeCharset::kCp437)) {
        // A UTF-8 character takes one column, counted at its first byte.
        if (console.column < kScreenColumns) ++console.column;
    }
}

// Translates a text for the terminal and sends it in a few large writes:
// a line feed becomes carriage return and line feed, an erase of the display
// gains the cursor home. Everything is out before it returns.
void SendText(const char* text, std::size_t length) {
    char out[512];
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (used + 4 > sizeof out) {
            Emit(out, used);
            used = 0;
        }
        char c = text[i];
        if (c == '\n') out[used++] = '\r';
        out[used++] = c;
        TrackCursor(static_cast<unsigned char>(c));
        if (CompletesErase(c)) {
            out[used++] = '\x1b';
            out[used++] = '[';
            out[used++] = 'H';
            console.row = console.column = 1;
        }
    }
    Emit(out, used);
}

// A character set's name compared without case, blanks, '-' and '_', so
// that "ISO-8859-1", "iso88591" and "ISO_8859-1" are one name.
std::string CanonicalCharsetName(const char* name) {
    std::string canonical;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '-' || *c == '_' || *c == ' ') continue;
        canonical += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    return canonical;
}

// The character set of the user's locale. When the locale the environment
// names is not installed, the character set its name gives counts (a
// Latin-1 terminal stays one though its locale is missing here). The
// program's own locale is put back afterwards, so formatted input and
// output keep the "C" rules.
ShadeCharset LocaleShadeCharset() {
    char saved[256] = "C";
    if (const char* current = setlocale(LC_CTYPE, nullptr)) {
        std::snprintf(saved, sizeof saved, "%s", current);
    }
    ShadeCharset charset = ShadeCharset::kUtf8;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        charset = ShadeCharsetFor(codeset != nullptr ? codeset : "", MB_CUR_MAX == 1);
    } else {
        const char* name = nullptr;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        }
        const char* dot = name != nullptr ? std::strchr(name, '.') : nullptr;
        if (dot != nullptr) {
            std::string codeset(dot + 1);
            codeset = codeset.substr(0, codeset.find('@'));
            charset = ShadeCharsetFor(codeset.c_str(), true);
        }
    }
    setlocale(LC_CTYPE, saved);
    return charset;
}

ShadeCharset DecidedCharset() {
    if (!console.charsetDecided) {
        console.charset = LocaleShadeCharset();
        console.charsetDecided = true;
    }
    return console.charset;
}

}  // namespace

void ConsoleChar(char c) {
    SendText(&c, 1);
}

void ConsoleWrite(const char* text) {
    SendText(text, std::strlen(text));
}

void ConsolePrintf(const char* format, ...) {
    // Screen fields are short; the fixed buffer serves every one of them. A
    // longer text is formatted again into a buffer of its own length rather
    // than cut off.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (needed < 0) return;
    if (static_cast<std::size_t>(needed) < sizeof buffer) {
        SendText(buffer, static_cast<std::size_t>(needed));
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(needed) + 1);
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    SendText(large.data(), static_cast<std::size_t>(needed));
}

void HoldScreenOutput(bool hold) {
    console.held = hold;
}

bool ScreenOutputHeld() {
    return console.held;
}

void ConsoleBell() {
    ConsoleChar('\a');
}

int CursorColumn() {
    return console.column;
}

int CursorRow() {
    return console.row;
}

bool TerminalSize(int* columns, int* rows) {
    if (console.capturing) return false;
    winsize size{};
    if (ioctl(1, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

bool TerminalTooSmall() {
    int columns = 0;
    int rows = 0;
    if (!TerminalSize(&columns, &rows)) return false;
    return columns < kScreenColumns || rows < kScreenRows;
}

ShadeCharset ShadeCharsetFor(const char* codeset, bool singleByte) {
    const std::string name = CanonicalCharsetName(codeset);
    if (name == "UTF8") return ShadeCharset::kUtf8;
    if (name == "IBM437" || name == "CP437" || name == "437") return ShadeCharset::kCp437;
    // Seven bits only: no upper half to hold shades of any kind.
    if (name.empty() || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" ||
        name == "646" || name == "ISO646US") {
        return ShadeCharset::kUtf8;
    }
    return singleByte ? ShadeCharset::kAscii : ShadeCharset::kUtf8;
}

const char* LightShade() {
    switch (DecidedCharset()) {
        case ShadeCharset::kCp437:
            return kCp437Light;
        case ShadeCharset::kAscii:
            return kAsciiLight;
        case ShadeCharset::kUtf8:
            break;
    }
    return kUtf8Light;
}

const char* DarkShade() {
    switch (DecidedCharset()) {
        case ShadeCharset::kCp437:
            return kCp437Dark;
        case ShadeCharset::kAscii:
            return kAsciiDark;
        case ShadeCharset::kUtf8:
            break;
    }
    return kUtf8Dark;
}

void StartOutputCapture() {
    console.capturing = true;
    console.captured.clear();
    console.eraseMatched = 0;
}

std::string TakeCapturedOutput() {
    std::string taken;
    taken.swap(console.captured);
    return taken;
}

void StopOutputCapture() {
    console.capturing = false;
    console.captured.clear();
    console.eraseMatched = 0;
}

void SetShadeCharsetForTest(bool utf8) {
    SetShadeCharsetForTest(utf8 ? ShadeCharset::kUtf8 : ShadeCharset::kCp437);
}

void SetShadeCharsetForTest(ShadeCharset charset) {
    console.charset = charset;
    console.charsetDecided = true;
}

void DecideShadeCharsetAgainForTest() {
    console.charsetDecided = false;
}
