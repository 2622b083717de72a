// SPDX-License-Identifier: GPL-3.0-or-later
// Whole seconds from a monotonic clock. Only differences of its values mean
// anything, so a change of the date or of daylight-saving time cannot charge
// a side for time it did not use.
#pragma once

#include <cstdint>

int32_t MonotonicSeconds();
// The same clock in microseconds, for rates measured over less than a second.
int64_t MonotonicMicroseconds();

// Today's date by the local calendar (for the date of a game record).
void CalendarDate(int* year, int* month, int* day);

// Milliseconds of the same monotonic clock (the test clock does not apply).
int64_t MonotonicMilliseconds();

// Test seam: while set, MonotonicSeconds returns this value instead.
void SetClockForTest(int32_t seconds);
void AdvanceClockForTest(int32_t seconds);
void AdvanceClockMicrosecondsForTest(int64_t microseconds);
void UseRealClock();
