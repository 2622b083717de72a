// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: options first (-a/+a, -h/+h, -t, -xNUMBER, --search
// NAME, --threads N, --hash MB), then one number (seconds per move) or two (moves and minutes of a
// time control).
#pragma once

#include <cstddef>
#include <cstdint>

// "--search classic" or "--search modern": the search the computer plays
// with. The console plays the classic one unless told otherwise, the xboard
// protocol the modern one.
enum class SearchOption { kNotGiven, kClassic, kModern };

struct CommandLine {
    int16_t easy = 1;           // -a turns thinking on the human's time on
    int16_t hash = 1;           // -h turns the transposition table off
    bool xGiven = false;        // an x option was read
    int16_t xValue = 0;         // the number after its letter (the last x counts)
    bool maintainFile = false;  // -t: maintain the transposition file and leave
    SearchOption search = SearchOption::kNotGiven;  // the last --search counts
    int threads = 0;                // --threads N: the modern engine's; 0: not given
    std::size_t hashMegabytes = 0;  // --hash MB: its table; 0: not given
    int numberCount = 0;        // arguments left after the options
    int16_t numbers[2] = {0, 0};
    bool refused = false;       // the line asks for nothing the program has: it must not start
};

// The exit status after a refused command line.
inline constexpr int kUsageStatus = 2;

inline constexpr const char* kUsageLine = "Usage: varnochess [-a] [-t] [-x xwndw]\n";

// The two long words, taken before the single-letter options: if one of the
// arguments read as options is exactly "--help" or "--version" (the first
// of them counts), its text is written to standard output and the result is
// true; the program then ends with status 0 without setting anything up.
bool AnswerInfoRequest(int argc, char** argv);

// What --help prints: the usage with every option and the number forms.
extern const char* const kHelpText;

// Reads the arguments after the program name. The t option stops the
// reading at once. At the first argument the program cannot use (an option
// with an unknown letter, a number that is no whole integer literal or out
// of its setting's range, more than two numbers) the usage line goes to
// standard error, the reading stops and the line is refused: a mistyped
// command line is told at once rather than lost behind the game's screen.
CommandLine ReadCommandLine(int argc, char** argv);

// An integer literal in the usual notation (leading blanks, optional sign,
// "0x" for hexadecimal, a leading 0 for octal, stopping at the first
// character that does not belong, 0 when there are no digits). A value
// outside low..high (which lie within 16 bits) is refused: false, and
// `value` is left as it was. Nothing is ever wrapped into the 16 bits.
bool ParseIntegerLiteral(const char* text, int16_t low, int16_t high, int16_t& value);

// What each number of the command line may be: seconds per move, moves and
// minutes of a control, and xwndw. A number out of its range refuses the
// line.
inline constexpr int16_t kLargestCommandNumber = INT16_MAX;
