// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's scores and lines in XBoard's terms.
#include "protocol/modern_game.h"

#include <gtest/gtest.h>

#include "engine/types.h"

namespace {

constexpr engine::Square Sq(const char* name) {
    return engine::MakeSquare(name[0] - 'a', name[1] - '1');
}

TEST(ModernScores, MatesAreCountedInMovesTheXboardWay) {
    const struct {
        engine::Score score;
        long xboard;
    } cases[] = {
        {0, 0},
        {-37, -37},
        {engine::kMateBound, engine::kMateBound},  // the last score that is no mate
        {engine::MateIn(1), 100001},               // the move mates
        {engine::MateIn(3), 100002},
        {engine::MatedIn(0), -100000},             // mated on the board
        {engine::MatedIn(2), -100001},             // the reply mates
        {engine::MatedIn(6), -100003},
    };
    for (const auto& c : cases) EXPECT_EQ(XboardScoreOf(c.score), c.xboard) << c.score;
}

TEST(ModernScores, ThinkingLinesAreInXboardsLettersAndUnits) {
    engine::SearchReport report;
    report.depth = 7;
    report.score = -15;
    report.ms = 1239;  // 123 centiseconds, rounded down
    report.nodes = 4000000000ULL;
    report.pv = {
        engine::MakeMove(Sq("f1"), Sq("i1"), engine::kCastling),
        engine::MakeMove(Sq("b2"), Sq("b1"), engine::kPromotion, engine::kCardinal),
        engine::MakeMove(Sq("c7"), Sq("c8"), engine::kPromotion, engine::kMarshal),
        engine::MakeMove(Sq("d2"), Sq("d1"), engine::kPromotion, engine::kQueen),
        engine::MakeMove(Sq("j8"), Sq("j1")),
    };
    EXPECT_EQ(ThinkingLineOf(report, ""), "7 -15 123 4000000000 f1i1 b2b1a c7c8c d2d1q j8j1");
    // On the opponent's time the line starts with the reply assumed.
    EXPECT_EQ(ThinkingLineOf(report, "e7e5"),
              "7 -15 123 4000000000 e7e5 f1i1 b2b1a c7c8c d2d1q j8j1");
    report.score = engine::MateIn(5);
    report.pv.resize(1);
    EXPECT_EQ(ThinkingLineOf(report, ""), "7 100003 123 4000000000 f1i1");
}

}  // namespace
