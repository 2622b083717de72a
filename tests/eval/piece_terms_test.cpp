// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/piece_terms.h"

#include "eval/slider_rays.h"
#include "eval_fixture.h"

namespace {

struct KnightCase {
    const char* name;
    const char* fen;
    const char* square;
    int16_t penalty;  // the term less the knight table entry
    int16_t hanging;  // White's hanging count afterwards
};

// A White knight on e4 (a1 in the last two), White's rook on the fourth rank
// defending it unless said otherwise.
constexpr KnightCase kKnightCases[] = {
    // Attacked by a rook, defended by the rook alone / also by a pawn.
    {"rookDefendedByRook", "4r4k/10/10/10/R3N5/10/10/K9 w - - 0 1", "e4", -6, 0},
    {"rookDefendedByPawn", "4r4k/10/10/10/R3N5/3P6/10/K9 w - - 0 1", "e4", 0, 0},
    // Attacked by a bishop: it reaches the knight's own rank, pawn or not.
    {"bishop", "9k/7b2/10/10/R3N5/10/10/K9 w - - 0 1", "e4", -6, 0},
    {"bishopPawnDefends", "9k/7b2/10/10/R3N5/3P6/10/K9 w - - 0 1", "e4", -6, 0},
    // Attacked by a pawn: hanging though defended; twice when no square is safe.
    {"pawnAttacks", "9k/10/10/3p6/R3N5/10/10/K9 w - - 0 1", "e4", -8, 1},
    {"pawnAttacksNoEscape", "9k/10/10/10/R1p7/3p6/1p8/N8K w - - 0 1", "a1", -8, 2},
    {"pawnAttacksEscape", "9k/10/10/10/R1p7/10/1p8/N8K w - - 0 1", "a1", -8, 1},
    // Attacked by a bishop and undefended.
    {"bishopUndefended", "9k/7b2/10/10/4N5/10/10/K9 w - - 0 1", "e4", -8, 1},
};

class KnightReadingTest : public EvalTest, public ::testing::WithParamInterface<KnightCase> {};

TEST_P(KnightReadingTest, AttackedOrHanging) {
    const KnightCase& c = GetParam();
    Prepare(c.fen);
    SetPhaseWeights();
    ScoreFor(kWhite);
    ev.hangingCount[kWhite] = 0;
    const Square sq = At(c.square);
    EXPECT_EQ(KnightTerm(sq) - analysis.knightTable[kWhite][sq], c.penalty);
    EXPECT_EQ(ev.hangingCount[kWhite], c.hanging);
}

INSTANTIATE_TEST_SUITE_P(Readings, KnightReadingTest, ::testing::ValuesIn(kKnightCases),
                         CaseName());

TEST_F(EvalTest, RookAttackedByRookAndQueenIsHanging) {
    struct Case {
        const char* fen;
        int16_t penalty, hanging;
    } cases[] = {
        {"4r4k/7q2/10/10/R3R5/10/10/K9 w - - 0 1", -8, 1},  // rook and queen: above its rank
        {"4r4k/10/10/10/R3R5/10/10/K9 w - - 0 1", -6, 0},   // one rook, defended: attacked
        {"9k/10/10/10/R3R5/10/3n6/K9 w - - 0 1", -8, 1},    // a knight ranks above a rook
    };
    for (const auto& c : cases) {
        Prepare(c.fen);
        ScoreFor(kWhite);
        ev.hangingCount[kWhite] = 0;
        int16_t v = 0;
        ApplyAttackedTest(At("e4"), kRookBit, v);
        EXPECT_EQ(v, c.penalty) << c.fen;
        EXPECT_EQ(ev.hangingCount[kWhite], c.hanging) << c.fen;
    }
}

TEST_F(EvalTest, QueenNextToTheEnemyKing) {
    // Phase 10: 12 for the king within distance 2, 14 - 1 for the taxicab
    // distance; attacked only by the king, the pawn's defence keeps it whole.
    Prepare("10/10/10/4k5/4Q5/3P6/10/K9 b - - 0 1");
    ScoreFor(kWhite);
    EXPECT_EQ(QueenTerm(At("e4")), 25);
    EXPECT_EQ(ev.hangingCount[kWhite], 0);
    Prepare("10/10/10/4k5/4Q5/10/10/K9 b - - 0 1");  // undefended
    ScoreFor(kWhite);
    EXPECT_EQ(QueenTerm(At("e4")), 25 - 8);
}

TEST_F(EvalTest, RookOnTheFirstRank) {
    // Phase 10: 60 for the phase, mobility, no Black pawn on the a-file (+4),
    // 14 - 16 for the distance to the king on j8.
    struct Case {
        const char* fen;
        int16_t value, mobility;
    } cases[] = {
        {"9k/10/10/10/10/4K5/P9/R9 w - - 0 1", 60 + 14 + 4 - 2, 9},
        // An own knight on b1: the walk looks through it to c1..j1.
        {"9k/10/10/10/10/4K5/P9/RN8 w - - 0 1", 60 + 13 + 4 - 2, 8},
    };
    for (const auto& c : cases) {
        Prepare(c.fen);
        ScoreFor(kWhite);
        EXPECT_EQ(RookTerm(At("a1")), c.value) << c.fen;
        int16_t v = 0, m = 0;
        SliderRays(At("a1"), v, m);
        EXPECT_EQ(m, c.mobility) << c.fen;
    }
}

TEST_F(EvalTest, MarshalIsARookPlusAKnight) {
    // The rook half as for a rook on a1 (76); the knight half is the knight
    // table entry: 0 + (5 - 9) + (5 - 4) for the kings + 8 outpost = 5.
    Prepare("9k/10/10/10/10/4K5/P9/M9 w - - 0 1");
    int16_t s = 0;
    FullScore(kWhite, s);
    EXPECT_EQ(analysis.knightTable[kWhite][At("a1")], 5);
    EXPECT_EQ(pos.squareValue[At("a1")], 76 + 5);
}

struct RayCase {
    const char* name;
    const char* fen;
    int16_t value;  // added by the walk of the bishop on b2
    int16_t mobility;
    int16_t blackHanging;  // pinned men found hanging for Black
};

// White's bishop on b2 looks along b2-c3-d4-e5-f6 (and at a1, a3, c1).
constexpr RayCase kRayCases[] = {
    // Knight pinned to an undefended rook; the knight itself undefended.
    {"pinToRook", "10/10/5r4/10/3n6/10/1B8/K8k w - - 0 1", 10, 4, 1},
    // The knight defended by a pawn: still pinned, not hanging ...
    {"pinnedDefended", "10/10/5r4/2p7/3n6/10/1B8/K8k w - - 0 1", 10, 4, 0},
    // ... unless a White pawn attacks it as well.
    {"pinnedDefendedButHit", "10/10/5r4/2p7/3n6/4P5/1B8/K8k w - - 0 1", 10, 4, 1},
    // An own knight in front of the enemy rook: a discovered attack, phase + 8.
    {"xray", "10/10/5r4/10/3N6/10/1B8/K8k w - - 0 1", 18, 4, 0},
    // A defended pawn behind the knight is no target; an undefended one is.
    {"defendedPawnBehind", "10/6p3/5p4/10/3n6/10/1B8/K8k w - - 0 1", 0, 4, 0},
    {"loosePawnBehind", "10/10/5p4/10/3n6/10/1B8/K8k w - - 0 1", 10, 4, 1},
    // Pinned to the king.
    {"pinToKing", "10/10/5k4/10/3n6/10/1B8/K9 w - - 0 1", 10, 4, 1},
    // A pawn as the first man ends the line.
    {"pawnFirst", "10/10/5r4/10/3p6/10/1B8/K8k w - - 0 1", 0, 3, 0},
};

class SliderRayTest : public EvalTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(SliderRayTest, PinsAndXrays) {
    const RayCase& c = GetParam();
    Prepare(c.fen);
    ScoreFor(kWhite);
    ev.hangingCount[kBlack] = 0;
    int16_t v = 0, m = -1;
    SliderRays(At("b2"), v, m);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(m, c.mobility);
    EXPECT_EQ(ev.hangingCount[kBlack], c.blackHanging);
}

INSTANTIATE_TEST_SUITE_P(Lines, SliderRayTest, ::testing::ValuesIn(kRayCases), CaseName());

TEST_F(EvalTest, SquaresNextToTheEnemyKingAddToTheRays) {
    // Phase 0 (nearKingWeight 5): a White bishop on d6 in the start position
    // reaches e7 (next to the king on f8; a pawn, so the line ends there) and
    // c7 (a pawn); towards a3 and towards the pawn on h2 nothing is near the
    // king.
    Prepare("rnbcqkmbnr/pppppppppp/3B6/10/10/10/PPPPPPPPPP/RN1CQKMBNR w KQkq - 0 1");
    ASSERT_EQ(ev.phase, 0);
    ScoreFor(kWhite);
    int16_t v = 0, m = 0;
    SliderRays(At("d6"), v, m);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(m, 6);  // c5 b4 a3, e5 f4 g3
}

struct EscapeCase {
    const char* name;
    const char* fen;
    const char* square;
    int16_t noSafeMove;
};

constexpr EscapeCase kEscapeCases[] = {
    {"pawnPush", "9k/10/10/10/10/10/4P5/K9 w - - 0 1", "e2", 0},      // free push
    {"pawnBlocked", "9k/10/10/10/10/4p5/4P5/K9 w - - 0 1", "e2", 1},  // blocked, nothing to take
    {"pawnDoubleStep", "9k/10/10/10/6n3/10/4P5/K9 w - - 0 1", "e2",
     0},  // e3 hit by a knight: the double step
    {"pawnPushCoveredByPawn", "9k/10/10/10/3p6/10/4P5/K9 w - - 0 1", "e2",
     1},  // e3 hit by a pawn: no double step
    {"pawnCapture", "9k/10/10/10/3p6/5n4/4P5/K9 w - - 0 1", "e2", 0},  // but a capture
    {"knightCornered", "9k/10/10/10/R1p7/3p6/1p8/N8K w - - 0 1", "a1",
     1},  // b3 and c2 both covered
    {"knightTakesBishop", "9k/10/10/10/p9/1b1p6/10/N8K w - - 0 1", "a1",
     0},  // taking a bishop is an escape
    {"knightTakesGuardedPawn", "9k/10/10/10/p9/1p1p6/10/N8K w - - 0 1", "a1",
     1},  // taking a guarded pawn is not
};

class EscapeTest : public EvalTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, HasNoSafeMove) {
    const EscapeCase& c = GetParam();
    Prepare(c.fen);
    ScoreFor(kWhite);
    EXPECT_EQ(HasNoSafeMove(At(c.square)), c.noSafeMove);
}

INSTANTIATE_TEST_SUITE_P(Escapes, EscapeTest, ::testing::ValuesIn(kEscapeCases), CaseName());

}  // namespace
