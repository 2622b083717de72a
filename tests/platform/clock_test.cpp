// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

// Checks that a test clock replaces the monotonic one until UseRealClock, which each test calls
// before it ends so later tests see real time.
TEST(MonotonicClock, TestSeamSetsAndAdvancesThenRealClockReturns) {
    SetClockForTest(1000);
    EXPECT_EQ(MonotonicSeconds(), 1000);
    AdvanceClockForTest(59);
    AdvanceClockForTest(1);
    EXPECT_EQ(MonotonicSeconds(), 1060);

    UseRealClock();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int32_t real = MonotonicSeconds();
    EXPECT_GE(real, static_cast<int32_t>(now.tv_sec));
    // The clock may pass a second boundary between the two readings, hence the extra one.
    EXPECT_LE(real, static_cast<int32_t>(now.tv_sec) + 1);
    EXPECT_GE(MonotonicSeconds(), real);
}

TEST(MonotonicClock, AdvancingStartsATestClockFromZero) {
    UseRealClock();
    AdvanceClockForTest(7);
    EXPECT_EQ(MonotonicSeconds(), 7);
    UseRealClock();
}

}  // namespace
