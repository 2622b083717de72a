#include "console/clock.h"

PeriodClock periodClock;
int16_t timeControlOn = 0;
int16_t controlMoves = 0;
int16_t controlMinutes = 0;
int16_t moveOverhead = 0;
int32_t level = 0;
int32_t moveStart = 0;
int32_t moveElapsed = 0;
int32_t lastElapsed = 0;
int32_t moveBudget = 0;
int32_t budgetExtension = 0;
int32_t ponderCredit = 0;
int32_t nextClockCheck = 0;
int32_t nodeRate = 0;
