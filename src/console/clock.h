// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the time control and the move timer. Times are whole seconds.
//
// The move timer runs from the end of one move to the end of the next, so
// whatever the human spends, including the computer's thinking on the
// human's time, is charged to the human.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "search/front_end.h"  // moveElapsed, moveBudget, budgetExtension, ponderCredit, nextClockCheck

struct PeriodClock {
    int16_t movesLeft[2];    // moves still to play in the period, per side
    int32_t secondsLeft[2];  // seconds left in the period, per side
};

extern PeriodClock periodClock;
extern int16_t timeControlOn;    // 1 while a moves-in-minutes control is in force
extern int16_t controlMoves;     // moves per period
extern int16_t controlMinutes;   // minutes per period
extern int16_t moveOverhead;     // seconds taken off every budget, charged to the computer
extern int32_t level;            // seconds per move when there is no time control
extern int32_t moveStart;        // ClockSeconds when the move timer was last started
extern int32_t lastElapsed;      // moveElapsed as of the last complete clock check
extern int32_t nodeRate;         // nodes per second, shown in the panel

// A side's seconds stay within this either way: the longest control period
// (32767 minutes) and as much overdrawn. What a game file says beyond it no
// game could have written.
constexpr int32_t kClockSecondsLimit = 32768 * 60;

// A move of `seconds` charged to `side`: its time left goes down, never
// below -kClockSecondsLimit, and one move fewer is left, never below the
// 16-bit range. GiveMoveBack gives the move back (a take-back), never above it.
void ChargeMove(Side side, int64_t seconds);
void GiveMoveBack(Side side);
// Charges `side` the move CheckClock(1) has just measured, as measured on
// the finer clock: what is left over of a second is kept for the side's next
// move. Nothing else is charged, so each side pays the time its own moves
// took, however many short moves it makes.
void ChargeMeasuredMove(Side side);

// The seconds from `start` to `now`, never negative and never beyond 32 bits.
int32_t SecondsBetween(int32_t start, int32_t now);

// Whole seconds of a monotonic clock. Only differences of its values are
// used, so a change of the date, of the time of day or of daylight-saving
// time never charges a side for time it did not spend.
int32_t ClockSeconds();

// Starts the move timer now (moveStart) without measuring anything.
void StartMoveTimer();
// The computer begins to think: the move timer starts now, so that a pause
// at the prompt is not counted as time it has spent.
void StartComputersTime();

// Events per second over a time measured in microseconds; 0 for no time.
int32_t RatePerSecond(int32_t count, int64_t microseconds);

// Mode 0: the periodic check of a running search (every 50 nodes). It polls
// the keyboard (a key stops the search and ends a computer match) and, once
// per elapsed second, tests the budget and refreshes the clock field.
// Mode 1: a move has just ended: measure it into moveElapsed and restart the
// move timer.
void CheckClock(int16_t mode);

// The clock field of the side to move: the time of the move in progress, or
// under a time control the side's time left in the period.
void ShowClock();

// Writes both clock fields again as they last stood (after the screen was
// cleared, or the board turned); ForgetClocks empties them for a new game.
void RedrawClocks();
// Under a time control, both clock fields show each side's time left in the
// period as the clocks now stand (after a game is loaded); without one they
// stay as they are.
void ShowClocksLeft();
void ForgetClocks();

// Starts a control period for both sides (or, without a control, sets the
// fixed time per move from the minutes) and restarts the move timer.
void StartControlPeriod();
