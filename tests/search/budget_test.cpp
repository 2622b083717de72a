// SPDX-License-Identifier: GPL-3.0-or-later
// The time arithmetic of the driver and of the root: the budget of a move
// under a time control, the extension for the next iteration, and the
// extension the root grants before each move after the first.
#include <gtest/gtest.h>

#include "search/driver.h"
#include "search/search.h"

namespace {

struct ControlCase {
    int16_t movesLeft;
    int32_t secondsLeft;
    int16_t overhead;
    int16_t movesPerPeriod;
    int32_t budget;
};

TEST(ControlMoveBudget, SpreadsTheTimeLeftOverTheMovesLeft) {
    const ControlCase cases[] = {
        // 40 moves in 30 minutes at the start: 1800 / 43 - 1 = 40, then
        // 40 + 40 * 40 / 81 = 59.
        {40, 1800, 1, 40, 59},
        // The last move of a period: 100 / 4 - 1 = 24, then 24 + 24 / 81 = 24.
        {1, 100, 1, 40, 24},
        // No moves left to count: no stretch.
        {0, 90, 0, 40, 30},
        // A clock already below the overhead gives a negative budget here;
        // the driver's floor of one second applies later.
        {10, 5, 1, 40, -1},
        // m + 3 = 0 skips the division: no budget from the clock.
        {-3, 600, 1, 40, 0},
        // Numbers no game writes, from a game file: m + 3 = -1 would divide the
        // lowest 32-bit number by -1, and the stretch would overflow. The
        // budget stays within its limit instead.
        {-4, INT32_MIN, 0, 40, kMaxMoveBudget},
        {-4, INT32_MAX, 1, 40, -kMaxMoveBudget},
        {INT16_MAX, INT32_MAX, 0, 0, kMaxMoveBudget},
        {INT16_MIN, INT32_MAX, 0, 0, kMaxMoveBudget},
    };
    for (const ControlCase& c : cases) {
        EXPECT_EQ(ControlMoveBudget(c.movesLeft, c.secondsLeft, c.overhead, c.movesPerPeriod),
                  c.budget)
            << c.movesLeft << " moves, " << c.secondsLeft << " s";
    }
}

TEST(NextIterationExtension, FollowsHowTheScoreDevelops) {
    const int16_t second = 0;
    const int16_t farBehind = -300;
    // average 100, margin 28 throughout; budget 60.
    EXPECT_EQ(NextIterationExtension(90, &farBehind, 100, 28, 60), 0)  // holding, far ahead
        << "score within one margin and 250 ahead of the second move";
    EXPECT_EQ(NextIterationExtension(90, &second, 100, 28, 60), 60)  // holding, close race
        << "the second move is not far enough behind";
    EXPECT_EQ(NextIterationExtension(72, &farBehind, 100, 28, 60), 60)  // one margin down
        << "avg - margin < score fails at exactly one margin below";
    EXPECT_EQ(NextIterationExtension(16, &farBehind, 100, 28, 60), 180)  // three margins down
        << "avg - 3 * margin < score fails";
    // A single root move: the test that reads the second move is not met.
    EXPECT_EQ(NextIterationExtension(90, nullptr, 100, 28, 60), 60);
}

struct RootCase {
    int16_t best, alpha, previous, average, margin;
    int32_t extension;
};

TEST(RootBudgetExtension, GrantsMoreTheWorseTheBestScore) {
    const int32_t budget = 60;
    const RootCase cases[] = {
        {-50, -40, 0, 0, 20, 600},    // no move has reached the window yet
        {10, -40, -100, 0, 20, -20},  // holding and far ahead of this move's old score
        {10, -40, -60, 0, 20, 0},     // holding, e = 70 is not above 4 margins
        {-20, -40, 0, 0, 20, 60},     // d = -20 is not above -margin
        {-59, -80, 0, 0, 20, 60},     // d = -59 is still above -3 margins
        {-60, -80, 0, 0, 20, 180},    // d = -60: above -9 margins
        {-179, -200, 0, 0, 20, 180},  // still above -180
        {-180, -200, 0, 0, 20, 300},  // at -9 margins: the most
    };
    for (const RootCase& c : cases) {
        EXPECT_EQ(RootBudgetExtension(c.best, c.alpha, c.previous, c.average, c.margin, budget),
                  c.extension)
            << "best " << c.best << " alpha " << c.alpha << " previous " << c.previous;
    }
    // The shrink truncates toward zero.
    EXPECT_EQ(RootBudgetExtension(10, -40, -100, 0, 20, 5), -1);
}

}  // namespace
