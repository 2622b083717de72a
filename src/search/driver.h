// SPDX-License-Identifier: GPL-3.0-or-later
// The move selection driver: the time budget of a move, iterative deepening
// over the root list inside an aspiration window, and playing, recording and
// announcing the move chosen. The same driver thinks on the opponent's time
// (mode 2), and a later call continues that search when the opponent plays
// the reply it expected.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "search/search.h"

extern int16_t iterationDepth;  // nominal depth of the running search; 0: the next one is new
extern int32_t nodeCount;       // nodes searched in the current search
extern Move hintMove;           // the reply the computer expects

// Settings of the search, changed by commands at the prompt.
extern int16_t Awindow;     // aspiration window below the expected score
extern int16_t Bwindow;     // aspiration window above it
extern int16_t depthLimit;  // deepest nominal depth an iteration is started with

// No iteration goes deeper than this, whatever depthLimit says: the per-ply
// arrays hold 30 plies and a search of nominal depth D reaches ply D + 13.
constexpr int16_t kMaxIterationDepth = 16;

// The state of one search, kept between a search on the opponent's time and
// its continuation.
extern int16_t rootScore;  // static root score, then each root result, then the move's
extern int16_t rootAlpha;  // the window of the next root search
extern int16_t rootBeta;
extern int16_t averageScore;     // running average of completed iterations' scores
extern int16_t scoreMargin;      // |averageScore / 12| + 20: the unit of window and budget
extern int16_t rootRepetitions;  // earlier occurrences of the root position
extern MoveNode* rootMove;       // entry 0 of moveBuffer: the best root move between searches

// Mode 1: choose and play a move for `side`. Mode 2: think on the opponent's
// time about the position on the board, playing nothing.
void ChooseComputerMove(Side side, int16_t mode);

// No budget goes beyond this many seconds (over three years) either way, so
// that ten times a budget, and the extensions added to it, stay in 32 bits.
constexpr int32_t kMaxMoveBudget = 100000000;

// Seconds allowed for one move under a time control: the time left spread
// over the moves still to play plus three, less the overhead, stretched while
// many moves are left.
int32_t ControlMoveBudget(int16_t movesLeft, int32_t secondsLeft, int16_t overhead,
                          int16_t movesPerPeriod);

// The budget extension for the next iteration, from how the score develops:
// none while the best move is far ahead of the second, more the further the
// score falls under the running average. `second` is null when the root list
// holds a single move.
int32_t NextIterationExtension(int16_t score, const int16_t* second, int16_t average,
                               int16_t margin, int32_t budget);
