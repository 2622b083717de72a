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

// The light and dark shade of the board cells: U+2591 and U+2593 in UTF-8
// when the locale's character set is UTF-8, else the code page 437 bytes 0xB0
// and 0xB2. Decided once, from the locale, the first time either is asked for.
const char* LightShade();
const char* DarkShade();

// Test seam: when capturing, every byte the console would send to the
// terminal is appended to a string instead.
void StartOutputCapture();
std::string TakeCapturedOutput();  // returns and clears what was captured
void StopOutputCapture();
// Test seam: force the shade characters for UTF-8 (true) or code page 437.
void SetShadeCharsetForTest(bool utf8);
// Test seam: forget the choice, so the next shade is decided from the locale.
void DecideShadeCharsetAgainForTest();
