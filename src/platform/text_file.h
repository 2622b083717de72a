// SPDX-License-Identifier: GPL-3.0-or-later
// Text files in the current directory, read and written with formatted
// input and output: the game files and the listings.
//
// Every write and the close are checked: a file that could not be written
// whole (a full disk, a device that refuses the data) is reported as failed
// by CloseTextFile, so the caller never claims a save that did not happen.
// A name is only ever opened as a file, never run or interpreted.
#pragma once

#include <cstddef>

struct TextFile {
    void* handle = nullptr;  // the open stream, owned by the platform
    bool writing = false;
    bool writeFailed = false;
};

// Opens the file for reading. False when it cannot be opened.
bool OpenTextFileForReading(TextFile& file, const char* name);
// Creates the file, or replaces what it held. False when it cannot be created.
bool OpenTextFileForWriting(TextFile& file, const char* name);

enum class TextReadStatus {
    kOk,
    kEndOfFile,  // nothing but blanks and line ends was left
    kNotNumber,  // the next text is not a decimal number; it is left unread
};

// Skips blanks and line ends and reads a signed decimal number. A number
// beyond the range of a long reads as kNotNumber.
TextReadStatus ReadTextNumber(TextFile& file, long* value);
// Skips blanks and line ends and reads the next blank-separated word into
// `word` (size - 1 characters at most; the rest of a longer word is skipped).
TextReadStatus ReadTextWord(TextFile& file, char* word, std::size_t size);

// Reads the rest of the current line, up to and without its line end, into
// `line` (size - 1 characters at most; false is returned in `fits` for a
// longer line, whose rest is skipped). kEndOfFile when no character is left.
TextReadStatus ReadTextLine(TextFile& file, char* line, std::size_t size, bool* fits);

// printf-style output. Returns false, and remembers the failure for
// CloseTextFile, when the text could not be written whole.
bool WriteTextFormatted(TextFile& file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Closes the file (a file not open is left alone). For a file written to,
// returns false when any write or the close itself failed.
bool CloseTextFile(TextFile& file);
