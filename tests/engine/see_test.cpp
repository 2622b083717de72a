// SPDX-License-Identifier: GPL-3.0-or-later
// The static exchange: whole exchanges worked out by hand, with the
// compound men's leaps and slides, x-rays, promotion, en passant and
// castling. SeeValue is the outcome; SeeAtLeast must agree with it on both
// sides of the outcome.
#include <gtest/gtest.h>

#include <string>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/see.h"

namespace {

// Checks the exchange evaluator against a table of positions, each with one move and the gain
// expected for the side making it, negative for a loss. A single test walks the table: it sets up
// the position, resolves the move text in it, and only then asks for values. A new case needs only
// a new row.
struct ExchangeCase {
    const char* what;
    const char* fen;
    const char* move;
    int outcome;
};

// Outcomes are mostly written as running sums, one term per man won or lost. In c3e5 the bishop
// wins a knight (325), the f6 pawn takes the bishop (350) and the cardinal on b2 takes that pawn
// (100), leaving 75. A promotion adds the new man less the pawn: 950 - 100, then 950 lost, is
// -100.
const ExchangeCase kExchanges[] = {
    {"a rook takes a pawn that a cardinal guards by its leap", "9k/3c6/10/4p5/10/10/10/K3R5 w - - 0 1",
     "e1e5", 100 - 500},
    {"a rook takes a pawn that a marshal guards by its leap", "9k/5m4/10/4p5/10/10/10/K3R5 w - - 0 1",
     "e1e5", 100 - 500},
    {"a cardinal's leap takes a knight that a pawn guards", "9k/4p5/3n6/10/2C7/10/10/K9 w - - 0 1",
     "c4d6", 325 - 875},
    {"a marshal behind a rook on the file wins the exchange back", "4r4k/10/4n5/10/10/10/4R5/K3M5 w - - 0 1",
     "e2e6", 325},
    {"a cardinal behind a bishop on the diagonal keeps the knight won",
     "9k/10/5p4/4n5/10/2B7/1C8/9K w - - 0 1", "c3e5", 325 - 350 + 100},
    {"the marshal leaps in first, the cardinal leaps in last", "9k/2c7/10/3n6/10/2C1M5/10/K9 w - - 0 1",
     "e3d5", 325 - 900 + 875},
    {"the cardinal leaps in first, the marshal leaps in last", "9k/2c7/10/3n6/10/2C1M5/10/K9 w - - 0 1",
     "c3d5", 325},
    {"a queen moved where a pawn takes it", "9k/10/10/4p5/10/10/10/K2Q6 w - - 0 1", "d1d4", -950},
    {"a promotion to a queen that a rook takes", "r8k/4P5/10/10/10/10/10/9K w - - 0 1", "e7e8q",
     950 - 100 - 950},
    {"a promotion to a marshal nobody takes", "9k/4P5/10/10/10/10/10/9K w - - 0 1", "e7e8m", 900 - 100},
    {"en passant of an unguarded pawn", "9k/10/10/3pP5/10/10/10/9K w - d6 0 1", "e5d6", 100},
    {"castling wins nothing", "5k4/10/10/10/10/10/10/R4K3R w KQ - 0 1", "f1i1", 0},
    {"the king retakes a lone rook", "10/10/3k6/4p5/10/10/4R5/9K w - - 0 1", "e2e5", 100 - 500},
    {"the king may not retake a rook that a rook guards", "10/10/3k6/4p5/10/10/4R5/4R4K w - - 0 1",
     "e2e5", 100},
};

TEST(ExchangeEvaluation, WorksOutWholeExchanges) {
    for (const ExchangeCase& c : kExchanges) {
        SCOPED_TRACE(c.what);
        engine::Position pos;
        std::string error;
        // ASSERT ends the whole test, so rows after a bad position are not run.
        ASSERT_TRUE(pos.SetFen(c.fen, &error)) << error;
        const engine::Move m = engine::ParseMove(pos, c.move);
        ASSERT_NE(m, engine::kNoMove) << c.move;
        EXPECT_EQ(engine::SeeValue(pos, m), c.outcome);
        EXPECT_TRUE(engine::SeeAtLeast(pos, m, c.outcome));
        // One point higher must fail, which pins the threshold exactly: for -400, true at -400 and
        // false at -399.
        EXPECT_FALSE(engine::SeeAtLeast(pos, m, c.outcome + 1));
    }
}

}  // namespace
