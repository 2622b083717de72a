// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: blank-separated words and numbers read from standard input
// with the usual formatted-input rules, a non-blocking key poll and a
// single-key wait.
//
// When standard input is a terminal it is switched, at its first use, to
// single keys without the terminal's echo: the program echoes a typed line
// itself, behind the prompt, within the screen's width, with Backspace,
// Ctrl-U and Ctrl-W for editing. The terminal's mode is restored when the
// program ends, also on a signal that ends it, and while it is stopped. When standard input is not
// a terminal there is no keyboard: KeyPoll finds no key and WaitKey returns
// at once, so a file of words piped in plays exactly as if typed.
#pragma once

#include <cstddef>
#include <string>

enum class InputStatus {
    kOk,          // a word or a number was read
    kEndOfInput,  // no more input will ever come
    kTooLong,     // a word longer than kMaxWordLength was read and thrown away whole
    kNotNumber,   // the next text is not a number; nothing was consumed
    kEmptyLine,   // a line with no word on it was typed
};

constexpr std::size_t kMaxWordLength = 79;

// Reads the next blank-separated word into `word` (at most kMaxWordLength
// characters and a terminating zero, so `size` must be at least 80).
InputStatus ReadWord(char* word, std::size_t size);
// The same for a word that may be longer (a file name): up to size - 1
// characters; a longer word is thrown away whole (kTooLong).
InputStatus ReadLongWord(char* word, std::size_t size);
// For a prompt whose empty answer means its default: takes a word left on
// the line already read, if any; else reads a new line and takes its first
// word, or reports an empty line (kEmptyLine) when it holds none. Longer
// words than size - 1 are thrown away whole (kTooLong).
InputStatus ReadWordOrEmptyLine(char* word, std::size_t size);
// Reads a number: skips blanks (and line ends), takes the longest prefix that
// is an optional sign followed by decimal digits and leaves the rest of the
// line for the next read. If no number is there, consumes nothing.
InputStatus ReadNumber(long* value);

// The length, line end left out, of the last line the terminal handed over
// since the previous call; 0 when none came or when standard input is no
// terminal. The terminal has echoed that line where the cursor stood, so a
// caller can tell whether the echo ran past the right edge of the screen.
std::size_t TakeEchoedLineLength();

// The key taken by the last poll, 0 when it found none.
extern int pendingKey;
// Keys that polls took from the terminal are kept, in order, for the next
// typed line (whose first keys they are) or the next wait; none is lost.
// True while some are kept.
bool KeysTypedAhead();
// Takes a waiting key, if any, stores it in pendingKey and returns it (0 when
// no key was waiting).
int KeyPoll();
// Returns pendingKey at once when it holds a key (and empties it); otherwise
// waits for one key and echoes it.
int WaitKey();

// The routine that draws the whole screen again, called where the program
// waits for keys when the terminal has been resized or the program resumed,
// and on Ctrl-L. The line being typed is echoed again after it.
void SetScreenRedraw(void (*redraw)());

// Lines, for a program at the other end of a pipe rather than a human.
//
// Whether standard input is a terminal.
bool InputIsTerminal();
// When the first line of input is exactly `text` (then a line end, or the end
// of input), takes that line and returns true; otherwise takes nothing, so
// the first line stays whole for the words read after.
bool TakeFirstLineIf(const char* text);
// Reads the next line, without its line end (a carriage return before the
// line feed is dropped too). At most `limit` bytes are kept; the rest of a
// longer line is read and thrown away, and `cut` says so. Returns false when
// input has ended before a line began.
bool ReadInputLine(std::string& line, std::size_t limit, bool& cut);
// Whether ReadInputLine can return without waiting: a whole line, or the end
// of input, is there already.
bool InputLineWaiting();

// Puts the terminal back in the mode it had at start-up. Safe to call more
// than once; also done automatically at program exit.
void RestoreTerminal();

// Test seams: replace standard input by a text (no keyboard then, as with a
// pipe) and queue keys for KeyPoll and WaitKey.
void SetInputTextForTest(const std::string& text);
// As SetInputTextForTest, but each line of the text counts as typed at the
// terminal and echoed there.
void SetTypedTextForTest(const std::string& text);
void QueueKeyForTest(int key);
void ResetKeyboardForTest();  // back to standard input, nothing queued
