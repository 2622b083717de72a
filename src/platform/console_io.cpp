#include "platform/console_io.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Bytes of the light and dark shade in either character set.
constexpr const char* kUtf8Light = "\xE2\x96\x91";  // U+2591
constexpr const char* kUtf8Dark = "\xE2\x96\x93";   // U+2593
constexpr const char* kCp437Light = "\xB0";
constexpr const char* kCp437Dark = "\xB2";

struct ConsoleState {
    bool capturing = false;
    std::string captured;
    bool charsetDecided = false;
    bool utf8 = false;
    // How much of the erase-display sequence ESC [ 2 J the output has just
    // ended with (0..3), so the cursor can be homed right after it.
    int eraseMatched = 0;
};

ConsoleState console;

// Sends bytes to the terminal (or to the capture) at once. write() may take
// only part of the bytes, or be interrupted, so it is repeated until all are
// out; a terminal that has gone away ends the attempt quietly.
void Emit(const char* bytes, std::size_t count) {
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
        if (CompletesErase(c)) {
            out[used++] = '\x1b';
            out[used++] = '[';
            out[used++] = 'H';
        }
    }
    Emit(out, used);
}

// Reads the character set of the user's locale. The program's own locale is
// put back afterwards, so formatted input and output keep the "C" rules.
bool LocaleIsUtf8() {
    char saved[256] = "C";
    if (const char* current = setlocale(LC_CTYPE, nullptr)) {
        std::snprintf(saved, sizeof saved, "%s", current);
    }
    bool utf8 = false;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset != nullptr &&
               (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    }
    setlocale(LC_CTYPE, saved);
    return utf8;
}

bool ShadesAreUtf8() {
    if (!console.charsetDecided) {
        console.utf8 = LocaleIsUtf8();
        console.charsetDecided = true;
    }
    return console.utf8;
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

void ConsoleBell() {
    ConsoleChar('\a');
}

const char* LightShade() {
    return ShadesAreUtf8() ? kUtf8Light : kCp437Light;
}

const char* DarkShade() {
    return ShadesAreUtf8() ? kUtf8Dark : kCp437Dark;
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
    console.utf8 = utf8;
    console.charsetDecided = true;
}

void DecideShadeCharsetAgainForTest() {
    console.charsetDecided = false;
}
