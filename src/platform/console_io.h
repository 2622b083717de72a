// SPDX-License-Identifier: GPL-3.0-or-later
// The console: character and formatted output to the terminal, the shade
// characters of the board, and the output seam used by tests.
//
// Output reaches the terminal in the order it is written and is never held
// back once a call returns, so text and control sequences cannot be
// reordered. A line feed goes out as carriage return and line feed.
//
// Erasing the display (ESC [ 2 J) also homes the cursor, as on the console
// the program was made for: terminals of the xterm family leave the cursor
// in place, so ESC [ H is sent right after every such sequence.
#pragma once

#include <cstddef>
#include <string>

// Writes one character ('\n' becomes "\r\n").
void ConsoleChar(char c);
// Writes a text, with the same line-feed rule.
void ConsoleWrite(const char* text);
// printf-style formatted output to the console.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bell character.
void ConsoleBell();

// While output is held, everything written is followed by the cursor as
// ever but none of it reaches the terminal: a screen too small for the game
// keeps the notice that says so, whatever the game writes meanwhile.
void HoldScreenOutput(bool hold);
bool ScreenOutputHeld();

// Where the output has left the cursor (1-based), followed through the
// cursor positioning, erase and carriage-return sequences the program sends;
// every printed character counts one column, up to the right edge.
int CursorColumn();
int CursorRow();
// The width of the game's screen.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// The size of the terminal on standard output; false when it cannot be read.
bool TerminalSize(int* columns, int* rows);
// True when the terminal on standard output is known to be smaller than
// 80 x 25 (never when the size cannot be read).
bool TerminalTooSmall();

// The light and dark shade of the board cells, in the character set of the
// user's locale: U+2591 and U+2593 in UTF-8, the code page 437 bytes 0xB0
// and 0xB2 for code page 437 itself, and '.' and '#' for any other 8-bit
// character set, whose upper half holds no shades. A locale with no 8-bit
// character set (none at all, "C", plain ASCII, UTF-8) gets UTF-8, which is
// what a terminal of today shows. Decided once, the first time either is
// asked for.
const char* LightShade();
const char* DarkShade();

enum class ShadeCharset { kUtf8, kCp437, kAscii };
// The choice for a character set named as nl_langinfo(CODESET) names it,
// or as the part of a locale's name after its '.'; `singleByte` tells
// whether its characters are single bytes (MB_CUR_MAX of 1).
ShadeCharset ShadeCharsetFor(const char* codeset, bool singleByte);

// Test seam: when capturing, every byte the console would send to the
// terminal is appended to a string instead.
void StartOutputCapture();
std::string TakeCapturedOutput();  // returns and clears what was captured
void StopOutputCapture();
// Test seam: force the shade characters for UTF-8 (true) or code page 437.
void SetShadeCharsetForTest(bool utf8);
void SetShadeCharsetForTest(ShadeCharset charset);
// Test seam: forget the choice, so the next shade is decided from the locale.
void DecideShadeCharsetAgainForTest();
