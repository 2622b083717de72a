// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/command_line.h"

#include <cerrno>
#include <cstdlib>

#include <cstring>

#include "engine/search.h"
#include "frame/version.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"

// Turns the program's arguments into a CommandLine record, or answers a request for help or
// version text. RunProgram first calls AnswerInfoRequest, which scans the options for the two long
// words and prints their text, and only when that returns false does it use ReadCommandLine.
// ReadCommandLine reads options until an argument starts with neither '-' nor '+', then takes what
// is left as numbers. Every argument it cannot use goes through Refused, which writes the usage
// line and marks the record, so callers must check `refused` before using the other fields.
const char* const kHelpText =
    "Usage: varnochess [-a|+a] [-h|+h] [-xNUMBER] [--search classic|modern]\n"
    "                  [--threads N] [--hash MB] [SECONDS | MOVES MINUTES]\n"
    "       varnochess -t\n"
    "       varnochess --help | --version\n"
    "Chess on a 10x8 board with the cardinal and the marshal, against the\n"
    "computer, on an 80x25 ANSI terminal.\n"
    "\n"
    "  -a          the computer thinks on your time (easy mode off)\n"
    "  +a          the computer does not think on your time (the default)\n"
    "  -h          play without the transposition table\n"
    "  +h          play with the transposition table (the default)\n"
    "  -t          create hash.dat if needed, report on it, fill it and leave\n"
    "  -xNUMBER    set the evaluation window xwndw to NUMBER\n"
    "  --search classic|modern\n"
    "              the search the computer plays with: the classic one (the\n"
    "              console's default) or the modern engine (the default under\n"
    "              a chess GUI, where the engine's Search option also picks it)\n"
    "  --threads N the modern engine searches on N threads (1 to 256; 1 by default)\n"
    "  --hash MB   the modern engine's table in megabytes (64 by default)\n"
    "  --help      print this help and leave\n"
    "  --version   print the version and leave\n"
    "\n"
    "  SECONDS        one number: a fixed time per move in seconds\n"
    "  MOVES MINUTES  two numbers: MOVES moves in MINUTES minutes\n"
    "With no number the game asks for a level. Numbers are decimal, 0x hexadecimal\n"
    "or 0 octal. Type \"help\" at the prompt for the commands; see varnochess(6).\n";

// What --version prints after the name and the version.
const char* const kLicenceText =
    "Copyright (C) 2026-2027 the varnochess developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

namespace {

// Must name the same options that ReadCommandLine advances over by two, or the two scans would
// disagree about which words are options.
bool TakesValue(const char* option) {
    return std::strcmp(option, "--search") == 0 || std::strcmp(option, "--threads") == 0 ||
           std::strcmp(option, "--hash") == 0;
}

}  // namespace

// Runs over the options without checking them, so "-z --help" prints the help although
// ReadCommandLine would refuse "-z". The scan ends at the first plain argument: in "5 --help" the
// second word is never looked at.
bool AnswerInfoRequest(int argc, char** argv) {
    for (int i = 1; i < argc && (argv[i][0] == '-' || argv[i][0] == '+'); ++i) {
        // The word after --search, --threads or --hash is its value, not the
        // end of the options.
        if (TakesValue(argv[i]) && i + 1 < argc) {
            // In "--search --help" the second word is skipped as a value, so no help is printed.
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            WriteStandardOutput(kHelpText);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            WriteStandardOutput("varnochess ");
            WriteStandardOutput(kProgramVersion);
            WriteStandardOutput("\n");
            WriteStandardOutput(kLicenceText);
            return true;
        }
    }
    return false;
}

bool ParseIntegerLiteral(const char* text, int16_t low, int16_t high, int16_t& value) {
    // strtoll with base 0 reads exactly this notation; one too large for it
    // reports a range error and is refused like any other out of range.
    errno = 0;
    const long long read = std::strtoll(text, nullptr, 0);
    // The range is tested on the 64-bit number, before the cast, so 70000 is refused instead of
    // turning into 4464. With base 0, "0x10" gives 16 and "010" gives 8.
    if (errno == ERANGE || read < low || read > high) return false;
    value = static_cast<int16_t>(read);
    return true;
}

namespace {

// A whole argument that is an integer literal of the usual notation, with
// nothing after it, within 0..kLargestCommandNumber.
bool ReadWholeNumber(const char* text, int16_t& value) {
    errno = 0;
    char* end = nullptr;
    // This first conversion only finds where the number ends. An empty text leaves `end` at the
    // start and "12x" leaves it at the 'x', and both are refused; ParseIntegerLiteral alone would
    // take them as 0 and 12.
    std::strtoll(text, &end, 0);
    if (end == text || *end != '\0') return false;
    return ParseIntegerLiteral(text, 0, kLargestCommandNumber, value);
}

// A whole decimal number within 1..most, for --threads and --hash.
bool ReadCount(const char* text, unsigned long long most, unsigned long long& value) {
    // strtoull accepts leading blanks and a sign, and would turn "-1" into a huge positive number.
    // Requiring a digit first rules these out, and the empty text too.
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    // Base 10 reads "010" as 10 and stops "0x10" at the 'x', which is refused. `value` has been
    // written even when the result is false, so it counts only after true.
    return *end == '\0' && errno != ERANGE && value >= 1 && value <= most;
}

// Works on a copy of the record: the options read so far stay in the result beside the `refused`
// mark.
CommandLine Refused(CommandLine line) {
    WriteStandardError(kUsageLine);
    line.refused = true;
    return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    int i = 1;
    while (i < argc && (argv[i][0] == '-' || argv[i][0] == '+')) {
        if (std::strcmp(argv[i], "--search") == 0) {
            // A missing name becomes the empty string, which matches neither search and is refused
            // like an unknown name.
            const char* name = i + 1 < argc ? argv[i + 1] : "";
            if (std::strcmp(name, "classic") == 0) {
                line.search = SearchOption::kClassic;
            } else if (std::strcmp(name, "modern") == 0) {
                line.search = SearchOption::kModern;
            } else {
                return Refused(line);
            }
            i += 2;
            continue;
        }
        if (std::strcmp(argv[i], "--threads") == 0 || std::strcmp(argv[i], "--hash") == 0) {
            // The character after the two dashes tells the options apart: 't' in "--threads", 'h'
            // in "--hash".
            const bool threads = argv[i][2] == 't';
            unsigned long long value = 0;
            const unsigned long long most =
                threads ? static_cast<unsigned long long>(engine::kMaxThreads) : engine::kMaxHashMegabytes;
            // The test for a following argument comes first, so argv[i + 1] is read only when it
            // exists.
            if (i + 1 >= argc || !ReadCount(argv[i + 1], most, value)) return Refused(line);
            if (threads) {
                line.threads = static_cast<int>(value);
            } else {
                line.hashMegabytes = static_cast<std::size_t>(value);
            }
            i += 2;
            continue;
        }
        const bool minus = argv[i][0] == '-';
        // The sign matters for 'a' and 'h' alone. A lone "-" has the terminating zero here, and an
        // unknown long word has a second '-', so both end in the default case.
        switch (argv[i][1]) {
            case 'a':
                line.easy = minus ? 0 : 1;
                break;
            case 'h':
                line.hash = minus ? 0 : 1;
                break;
            case 't':
                // Whatever follows the t option is neither read nor checked, while options before
                // it keep their effect on the record.
                line.maintainFile = true;
                return line;
            case 'x':
                // "-x" alone, as the usage line spells it, sets 0; the number
                // then after it is the time per move.
                if (argv[i][2] == '\0') {
                    line.xValue = 0;
                } else if (!ReadWholeNumber(argv[i] + 2, line.xValue)) {
                    return Refused(line);
                }
                // Kept apart from the value because 0 is a valid setting: RunProgram overwrites
                // ev.xwndw only when this is set, so "-x0" differs from giving no x option.
                line.xGiven = true;
                break;
            default:
                return Refused(line);
        }
        ++i;
    }
    // Seconds per move, or moves and minutes: none of them below 0.
    const int left = argc - i;
    // This limit also keeps the loop below inside `numbers`, which has room for two. A negative
    // number never gets here: "-5" looks like an option and is refused above.
    if (left > 2) return Refused(line);
    for (int n = 0; n < left; ++n) {
        if (!ReadWholeNumber(argv[i + n], line.numbers[n])) return Refused(line);
    }
    line.numberCount = left;
    return line;
}
