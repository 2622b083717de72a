// The clock, the levels and the time control. Times are whole seconds.
#pragma once

#include <cstdint>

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
extern int32_t moveElapsed;      // seconds since moveStart, never negative
extern int32_t lastElapsed;      // moveElapsed as of the last complete clock check
extern int32_t moveBudget;       // seconds the current search may use
extern int32_t budgetExtension;  // extra seconds granted to the current search
extern int32_t ponderCredit;     // seconds spent thinking on the human's time
extern int32_t nextClockCheck;   // nodeCount at which the search checks the clock next
extern int32_t nodeRate;         // nodes per second, shown in the panel
