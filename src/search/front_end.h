// SPDX-License-Identifier: GPL-3.0-or-later
// The door between the search and whoever watches it. The search shows its
// progress, checks the clock and the input, asks for its time budget and
// announces its move through one record of functions, installed once at
// start-up: the console's panel and key poll, or the xboard protocol's
// thinking lines, input checks and "move" lines. The calls come per root
// move, per iteration and per clock check, never per node.
//
// The times below are kept in the front end's own unit (the console counts
// whole seconds, the protocol milliseconds); the search only compares and
// scales them.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern int32_t moveElapsed;      // time since the move timer was last started, never negative
extern int32_t moveBudget;       // time the current search may use
extern int32_t budgetExtension;  // extra time granted to the current search
extern int32_t ponderCredit;     // time spent thinking on the opponent's time
extern int32_t nextClockCheck;   // nodeCount at which the search checks the clock next

extern Side computer;    // the side the program plays
extern Side sideToMove;  // the side whose turn it is

struct FrontEnd {
    // The budget of a search for `side`: mode 1 a move to play, mode 2
    // thinking on the opponent's time.
    int32_t (*moveBudget)(Side side, int16_t mode);
    // A search starts: the number of the move and the side to move are known.
    void (*showMoveNumber)();
    // A new search clears what the last one showed.
    void (*eraseAnalysis)(Side side);
    // An iteration starts (' '), or its root search is repeated below ('-')
    // or above ('+') the window.
    void (*showSearchDepth)(char mark);
    // The root move at this index of the root list is searched next (only
    // while the analysis is posted).
    void (*showRootMove)(int16_t index, Square from, Square to);
    // A new best line at the root ('+' or '&') or the end of an iteration
    // ('.'): the score and line[1], line[2], ... up to the first 0.
    void (*showVariation)(int16_t score, const Move* line, char mark);
    // Mode 0: the periodic check of a running search; it sets flags.timeUp
    // when the search must stop. Mode 1: the move has ended; measure it into
    // moveElapsed and restart the move timer.
    void (*checkClock)(int16_t mode);
    // The move chosen has been played (moveText1 holds it, empty when the
    // side had no move to play); rootMove holds its score and flags.
    void (*announceMove)();
    // The move has been recorded: charge its time to `side`.
    void (*chargeMove)(Side side);
};

// The front end in use; the console's until another one is installed.
extern const FrontEnd* frontEnd;

void InstallFrontEnd(const FrontEnd* installed);
