// SPDX-License-Identifier: GPL-3.0-or-later
// Time for the protocol: the time control set by "level" or "st", the depth
// cap of "sd", and the time a move may take. Times are milliseconds.
//
// The rules:
// - "st S": every move may take S seconds; the budget is that less a small
//   reserve, and so is the hard limit.
// - "level M T I" with M moves per period: the program's own rule for a time
//   control (the time left spread over the moves left plus three, stretched
//   while many moves are left), with a small overhead per move.
// - "level 0 T I", a whole game with an increment: a twentieth of the time
//   left plus nine tenths of the increment.
// The search may stretch its budget when its score falls; the hard limit
// caps that at four budgets, at a third of the time left (all of it but the
// reserve for the last move of a period), and never within the reserve of
// the flag.
#pragma once

#include <cstdint>
#include <string>

struct TimeControl {
    int32_t movesPerPeriod = 40;  // 0: the whole game, with the increment
    int64_t periodMs = 300000;    // time of a period (or of the whole game)
    int64_t incrementMs = 0;      // added after every move
    int64_t perMoveMs = 0;        // "st": time of every move; 0 when not in force
};

struct MoveAllowance {
    int32_t budget;     // what the search aims to use
    int32_t hardLimit;  // what it never goes past, however its score develops
};

// Milliseconds kept back from the flag for the way to and from the GUI.
constexpr int64_t kFlagReserveMs = 100;

// The allowance of the next move for a side with `clockMs` on its clock and
// `movesLeft` moves left in the period (used only with moves per period).
MoveAllowance AllowanceFor(const TimeControl& control, int64_t clockMs, int32_t movesLeft);

// Reads the three fields of "level": moves per period, minutes or
// minutes:seconds (anything after them ignored), and seconds of increment (a
// fraction allowed). False, with
// `control` untouched, when one of them is not such a number.
bool ReadLevel(const std::string& moves, const std::string& base, const std::string& increment,
               TimeControl& control);
// Reads a number of seconds, a fraction allowed, into milliseconds.
bool ReadSeconds(const std::string& text, int64_t& ms);
