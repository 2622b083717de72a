// Whole seconds from a monotonic clock. Only differences of its values mean
// anything, so a change of the date or of daylight-saving time cannot charge
// a side for time it did not use.
#pragma once

#include <cstdint>

int32_t MonotonicSeconds();

// Milliseconds of the same monotonic clock (the test clock does not apply).
int64_t MonotonicMilliseconds();

// Test seam: while set, MonotonicSeconds returns this value instead.
void SetClockForTest(int32_t seconds);
void AdvanceClockForTest(int32_t seconds);
void UseRealClock();
