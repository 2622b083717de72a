// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's time rule and the reading of its time commands.
#include "protocol/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// One "level" command as its three text arguments, with the result ReadLevel should give for them.
// The last three fields are compared only when read is true, so the refused rows just carry zeros
// there.
struct LevelCase {
    const char* moves;
    const char* base;
    const char* increment;
    bool read;
    int32_t movesPerPeriod;
    int64_t periodMs;
    int64_t incrementMs;
};

class ReadLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ReadLevelTest, ReadsAllThreeFormsAndRefusesTheRest) {
    const LevelCase& c = GetParam();
    TimeControl control;
    control.perMoveMs = 1000;  // a "level" ends "st"
    // Kept so that the refusal branch can show the old settings survive a failed read, the 1000 ms
    // per move among them.
    const TimeControl before = control;
    // An ASSERT, because after a wrong answer the checks below would follow the wrong branch and
    // add misleading failures.
    ASSERT_EQ(ReadLevel(c.moves, c.base, c.increment, control), c.read)
        << c.moves << " " << c.base << " " << c.increment;
    if (!c.read) {
        EXPECT_EQ(control.movesPerPeriod, before.movesPerPeriod);
        EXPECT_EQ(control.periodMs, before.periodMs);
        EXPECT_EQ(control.perMoveMs, before.perMoveMs);
        return;
    }
    EXPECT_EQ(control.movesPerPeriod, c.movesPerPeriod);
    EXPECT_EQ(control.periodMs, c.periodMs);
    EXPECT_EQ(control.incrementMs, c.incrementMs);
    EXPECT_EQ(control.perMoveMs, 0);
}

// A plain base counts minutes, so "5" is 5 * 60 * 1000 = 300000 ms, while "1:05" is 60 + 5 seconds
// = 65000 ms. The increment is in seconds. Only the part before a plus counts: "25+5" gives 25 *
// 60000 = 1500000. A base of zero is taken as long as the increment is not zero too.
INSTANTIATE_TEST_SUITE_P(
    Levels, ReadLevelTest,
    ::testing::Values(LevelCase{"40", "5", "0", true, 40, 300000, 0},       // moves in minutes
                      LevelCase{"0", "2", "12", true, 0, 120000, 12000},    // with an increment
                      LevelCase{"40", "0:30", "0", true, 40, 30000, 0},     // minutes:seconds
                      LevelCase{"0", "0:20", "0.2", true, 0, 20000, 200},   // fractional seconds
                      LevelCase{"0", "1:05", "1.25", true, 0, 65000, 1250},
                      LevelCase{"0", "0", "2", true, 0, 0, 2000},           // increment only
                      LevelCase{"40", "25+5", "0", true, 40, 1500000, 0},   // a later period's time
                      LevelCase{"40", "0:30+5", "0", true, 40, 30000, 0},
                      LevelCase{"40", "x", "0", false, 0, 0, 0},
                      LevelCase{"-1", "5", "0", false, 0, 0, 0},
                      LevelCase{"40", "5:", "0", false, 0, 0, 0},
                      LevelCase{"40", "5", "0.2.1", false, 0, 0, 0},
                      LevelCase{"0", "0", "0", false, 0, 0, 0}));             // no time at all

// Digits may be missing on one side of the point but not on both, and signs and exponents are
// refused.
TEST(ReadSecondsTest, WholeAndFractionalSeconds) {
    struct Case {
        const char* text;
        bool read;
        int64_t ms;
    };
    for (const Case& c : {Case{"1", true, 1000}, Case{"0.2", true, 200}, Case{".5", true, 500},
                          Case{"2.125", true, 2125}, Case{"3.", true, 3000}, Case{"", false, 0},
                          Case{".", false, 0}, Case{"1e3", false, 0}, Case{"-1", false, 0}}) {
        // No row expects -7, so a read that reports success without storing a value is caught.
        int64_t ms = -7;
        EXPECT_EQ(ReadSeconds(c.text, ms), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

TEST(AllowanceTest, SecondsPerMoveKeepTheReserve) {
    TimeControl control;
    control.perMoveMs = 1000;
    // The clock and the moves left must not matter here: the fixed time per move alone sets both
    // limits.
    const MoveAllowance a = AllowanceFor(control, 123456, 17);
    EXPECT_EQ(a.budget, 1000 - kFlagReserveMs);
    EXPECT_EQ(a.hardLimit, 1000 - kFlagReserveMs);
}

// Whatever the clock, the search is never allowed past the reserve before the
// flag, and its budget lies within its hard limit.
TEST(AllowanceTest, HardLimitStaysClearOfTheFlag) {
    for (const int32_t mps : {0, 1, 10, 40}) {
        for (const int64_t clock : {150, 500, 2000, 20000, 60000, 600000}) {
            for (const int32_t movesLeft : {1, 2, 5, 40}) {
                // A period cannot have more moves left than it holds, so 40 left of 10 is skipped.
                if (mps > 0 && movesLeft > mps) continue;
                TimeControl control;
                control.movesPerPeriod = mps;
                control.periodMs = 60000;
                control.incrementMs = mps == 0 ? 200 : 0;
                const MoveAllowance a = AllowanceFor(control, clock, movesLeft);
                EXPECT_GE(a.budget, 1);
                EXPECT_LE(a.budget, a.hardLimit);
                // The floor of 10 ms takes over when the clock less the reserve falls below it.
                EXPECT_LE(a.hardLimit, std::max<int64_t>(clock - kFlagReserveMs, 10))
                    << mps << " " << clock << " " << movesLeft;
                // With more moves to come on the same clock, one move may take at most a third of
                // it, as in 6666 of 20000 ms. The last move of a period is exempt.
                if (mps == 0 || movesLeft > 1) {
                    EXPECT_LE(a.hardLimit, std::max<int64_t>(clock / 3, 10));
                }
            }
        }
    }
}

TEST(AllowanceTest, IncrementGameSpendsATwentiethAndMostOfTheIncrement) {
    TimeControl control;
    control.movesPerPeriod = 0;
    control.periodMs = 20000;
    control.incrementMs = 200;
    const MoveAllowance a = AllowanceFor(control, 20000, 0);
    // 1000 from the clock and nine tenths of the 200 ms increment make 1180. Four times that,
    // 4720, is still under a third of the clock, so that cap does not cut the hard limit.
    EXPECT_EQ(a.budget, 20000 / 20 + 180);
    EXPECT_EQ(a.hardLimit, 4 * a.budget);
}

TEST(AllowanceTest, PeriodGivesTheProgramsShareTwiceOver) {
    TimeControl control;
    control.movesPerPeriod = 40;
    control.periodMs = 60000;
    // 60000 / 43 - 20 = 1375, stretched by 40 * 1375 / 81 = 679: 2054.
    const MoveAllowance a = AllowanceFor(control, 60000, 40);
    // Twice the share is 4108 ms. The divisions drop their remainders, so reordering the
    // arithmetic can shift this exact figure.
    EXPECT_EQ(a.budget, 2 * 2054);
    // The last move of a period may use all but the reserve.
    const MoveAllowance last = AllowanceFor(control, 3000, 1);
    EXPECT_LE(last.hardLimit, 3000 - kFlagReserveMs);
    // More than half the clock, which the cap of a third (1000 ms here) would forbid, so this
    // shows the cap is lifted for the last move.
    EXPECT_GT(last.hardLimit, 1500);
}

}  // namespace
