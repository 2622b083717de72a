#include "platform/clock.h"

#include <time.h>

namespace {

struct ClockState {
    bool useTestClock = false;
    int32_t testSeconds = 0;
};

ClockState clockState;

}  // namespace

int32_t MonotonicSeconds() {
    if (clockState.useTestClock) return clockState.testSeconds;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int32_t>(now.tv_sec);
}

int64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SetClockForTest(int32_t seconds) {
    clockState.useTestClock = true;
    clockState.testSeconds = seconds;
}

// Advancing a clock that is not yet a test clock starts it at zero, so a
// test never mixes its own time with the real one.
void AdvanceClockForTest(int32_t seconds) {
    clockState.useTestClock = true;
    clockState.testSeconds += seconds;
}

void UseRealClock() {
    clockState.useTestClock = false;
    clockState.testSeconds = 0;
}
