// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <time.h>

namespace {

// Supplies monotonic time, which tests can replace, and the calendar date. MonotonicSeconds goes
// through MonotonicMicroseconds, so both follow the test clock held here, while
// MonotonicMilliseconds and CalendarDate read the system directly.
struct ClockState {
    bool useTestClock = false;
    int64_t testMicroseconds = 0;
};

ClockState clockState;

}  // namespace

constexpr int64_t kMicrosecondsPerSecond = 1000000;

int64_t MonotonicMicroseconds() {
    if (clockState.useTestClock) return clockState.testMicroseconds;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kMicrosecondsPerSecond + now.tv_nsec / 1000;
}

int32_t MonotonicSeconds() {
    // The division drops the fraction: 1999999 microseconds give 1 second.
    return static_cast<int32_t>(MonotonicMicroseconds() / kMicrosecondsPerSecond);
}

void CalendarDate(int* year, int* month, int* day) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

int64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SetClockForTest(int32_t seconds) {
    clockState.useTestClock = true;
    // The constant is 64 bits wide, so the product is too, and no int32_t number of seconds
    // overflows it.
    clockState.testMicroseconds = seconds * kMicrosecondsPerSecond;
}

// Advancing a clock that is not yet a test clock starts it at zero, so a
// test never mixes its own time with the real one.
void AdvanceClockForTest(int32_t seconds) {
    AdvanceClockMicrosecondsForTest(seconds * kMicrosecondsPerSecond);
}

void AdvanceClockMicrosecondsForTest(int64_t microseconds) {
    clockState.useTestClock = true;
    clockState.testMicroseconds += microseconds;
}

void UseRealClock() {
    clockState.useTestClock = false;
    // Clearing the time as well makes a later advance start from zero, not from where the previous
    // test stopped.
    clockState.testMicroseconds = 0;
}
