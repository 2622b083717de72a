// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_file.h"

#include <errno.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Reads and writes text through a stdio stream kept in TextFile's untyped handle. Opening sets the
// handle and clears the failure flag; the number and word readers push back the character that
// ended them, so different reads can follow one another on the same line. Formatted writes and the
// close gather failures in writeFailed. While the handle is null, after a failed open or a close,
// reads report the end of the file and writes fail.
FILE* StreamOf(TextFile& file) {
    return static_cast<FILE*>(file.handle);
}

bool Open(TextFile& file, const char* name, const char* mode) {
    file.handle = nullptr;
    file.writing = mode[0] == 'w';
    file.writeFailed = false;
    // The fields are already reset here, so a failed open leaves a file that the other functions
    // treat as not open.
    if (name == nullptr || name[0] == '\0') return false;
    FILE* stream = std::fopen(name, mode);
    if (stream == nullptr) return false;
    file.handle = stream;
    return true;
}

// Skips blanks and line ends; returns the first other character without
// taking it, or EOF.
int SkipBlanks(FILE* stream) {
    int c;
    do {
        c = std::getc(stream);
    } while (c != EOF && std::isspace(c));
    // One pushed-back character is all that stdio guarantees, and the callers take it again with
    // their next getc.
    if (c != EOF) std::ungetc(c, stream);
    return c;
}

}  // namespace

bool OpenTextFileForReading(TextFile& file, const char* name) {
    return Open(file, name, "r");
}

bool OpenTextFileForWriting(TextFile& file, const char* name) {
    return Open(file, name, "w");
}

TextReadStatus ReadTextNumber(TextFile& file, long* value) {
    FILE* stream = StreamOf(file);
    if (stream == nullptr || SkipBlanks(stream) == EOF) return TextReadStatus::kEndOfFile;
    // A sign, then at least one digit; the text is gathered first so that
    // nothing but a whole number is ever consumed as one.
    char text[32];
    std::size_t length = 0;
    int c = std::getc(stream);
    if (c == '+' || c == '-') {
        text[length++] = static_cast<char>(c);
        c = std::getc(stream);
    }
    bool tooLong = false;
    while (c != EOF && std::isdigit(c)) {
        // One byte stays free for the final zero, so 31 characters fit, sign included.
        if (length + 1 < sizeof text) {
            text[length++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
        c = std::getc(stream);
    }
    // For "12abc" this puts back the 'a': the value is 12 and the next read starts at "abc".
    if (c != EOF) std::ungetc(c, stream);
    text[length] = '\0';
    // The last character gathered is a digit unless there was nothing or just a sign: "-7" passes,
    // "-" fails.
    const bool hasDigit = length > 0 && std::isdigit(static_cast<unsigned char>(text[length - 1]));
    if (!hasDigit || tooLong) return TextReadStatus::kNotNumber;
    // strtol clamps an out-of-range value and reports it through errno alone, which it never
    // clears itself.
    errno = 0;
    const long number = std::strtol(text, nullptr, 10);
    if (errno == ERANGE) return TextReadStatus::kNotNumber;
    *value = number;
    return TextReadStatus::kOk;
}

TextReadStatus ReadTextWord(TextFile& file, char* word, std::size_t size) {
    if (size > 0) word[0] = '\0';
    FILE* stream = StreamOf(file);
    if (stream == nullptr || SkipBlanks(stream) == EOF) return TextReadStatus::kEndOfFile;
    std::size_t length = 0;
    int c = std::getc(stream);
    while (c != EOF && !std::isspace(c)) {
        // With size 4, "castle" is stored as "cas", yet the stream still moves past the whole
        // word.
        if (length + 1 < size) word[length++] = static_cast<char>(c);
        c = std::getc(stream);
    }
    if (c != EOF) std::ungetc(c, stream);
    if (size > 0) word[length] = '\0';
    return TextReadStatus::kOk;
}

TextReadStatus ReadTextLine(TextFile& file, char* line, std::size_t size, bool* fits) {
    if (size > 0) line[0] = '\0';
    *fits = true;
    FILE* stream = StreamOf(file);
    if (stream == nullptr) return TextReadStatus::kEndOfFile;
    int c = std::getc(stream);
    // Only a missing first character counts as the end; an empty line gives kOk with empty text.
    if (c == EOF) return TextReadStatus::kEndOfFile;
    std::size_t length = 0;
    while (c != EOF && c != '\n') {
        if (length + 1 < size) {
            line[length++] = static_cast<char>(c);
        } else {
            *fits = false;
        }
        c = std::getc(stream);
    }
    if (size > 0) line[length] = '\0';
    return TextReadStatus::kOk;
}

bool WriteTextFormatted(TextFile& file, const char* format, ...) {
    FILE* stream = StreamOf(file);
    if (stream == nullptr) {
        file.writeFailed = true;
        return false;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(stream, format, args);
    va_end(args);
    // The flag is never cleared here, so after one failure every later write to this file also
    // returns false.
    if (written < 0 || std::ferror(stream)) file.writeFailed = true;
    return !file.writeFailed;
}

bool CloseTextFile(TextFile& file) {
    FILE* stream = StreamOf(file);
    if (stream == nullptr) return false;
    // Cleared before closing, so a second call returns false without touching the released stream.
    file.handle = nullptr;
    if (!file.writing) return std::fclose(stream) == 0;
    // The stream's buffer reaches the file only now: a full disk often shows
    // at this flush or at the close, not at the formatted writes.
    if (std::fflush(stream) != 0 || std::ferror(stream)) file.writeFailed = true;
    // Runs even after a failed flush, because fclose is what releases the stream.
    if (std::fclose(stream) != 0) file.writeFailed = true;
    return !file.writeFailed;
}
