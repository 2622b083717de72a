// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/bare_king.h"

#include "eval_fixture.h"

namespace {

struct BareKingCase {
    const char* name;
    const char* fen;
    int16_t white;  // BareKingScore with White to move
    int16_t black;  // with Black to move
};

constexpr BareKingCase kBareKingCases[] = {
    {"twoKings", "k9/10/10/10/10/10/10/9K w - - 0 1", 0, 0},
    // Bare king a1, White's king c3 (distance 2): pieces + 500 - 0 - 4.
    {"rook", "9R/10/10/10/10/2K7/10/k9 w - - 0 1", 1046, -1046},
    {"twoKnights", "8NN/10/10/10/10/2K7/10/k9 w - - 0 1", 700 + 500 - 4, -(700 + 500 - 4)},
    {"twoBishops", "8BB/10/10/10/10/2K7/10/k9 w - - 0 1", 710 + 500 - 4, -(710 + 500 - 4)},
    {"oneKnight", "9N/10/10/10/10/2K7/10/k9 w - - 0 1", 0, 0},
    {"oneBishop", "9B/10/10/10/10/2K7/10/k9 w - - 0 1", 0, 0},
    // Bishop and knight: bare king j1, White's king h3 (taxicab 4), knight e4
    // (distance 5). A bishop on b1 (not a1's colour) makes j1 count as a1 (99).
    {"bishopKnightLight", "10/10/10/10/4N5/7K2/10/1B7k w - - 0 1", 405 + 99 - 4 - 8 - 5,
     -(405 + 99 - 4 - 8 - 5)},
    {"bishopKnightDark", "10/10/10/10/4N5/7K2/10/2B6k w - - 0 1", 405 + 40 - 4 - 7 - 5,
     -(405 + 40 - 4 - 7 - 5)},
    {"cardinal", "10/10/10/10/4C5/7K2/10/9k w - - 0 1", 405 + 40 - 4 - 5, -(405 + 40 - 4 - 5)},
    // Pawn e2 against the king on e8, White's king a1: inside the square,
    // 50 + 10; the kings' distances to e4 add 8 x (4 - 7). With Black to move
    // the race rank drops to 0, still inside: the same value, negated.
    {"pawnE2", "4k5/10/10/10/10/10/4P5/K9 w - - 0 1", 36, -36},
    {"pawnE2KingA8", "k9/10/10/10/10/10/4P5/K9 w - - 0 1", 68, -68},
    // Pawn e5, bare king a8: outside the square with White to move (700);
    // Black to move catches it (90). Distances to e7: 8 x (5 - 10).
    {"pawnE5", "k9/10/10/4P5/10/10/10/K9 w - - 0 1", 660, -50},
    // A Black pawn on e4, bare White king on a1, Black's king on j8; target e2.
    {"blackPawn", "9k/10/10/10/4p5/10/10/K9 w - - 0 1", -42, 652},
    // Two pawns: base 120 each. e2: 130 + 8 x (4 - 7); j2: 130 + 8 x (9 - 12).
    {"twoPawns", "4k5/10/10/10/10/10/4P4P/K9 w - - 0 1", 106 + 106, -(106 + 106)},
};

class BareKingTest : public EvalTest, public ::testing::WithParamInterface<BareKingCase> {};

TEST_P(BareKingTest, ScoreForEitherSideToMove) {
    const BareKingCase& c = GetParam();
    Load(c.fen);
    int16_t s = 1;
    SetPhaseWeights();
    BareKingScore(kWhite, ev.pieceMaterial, s);
    EXPECT_EQ(s, c.white);
    BareKingScore(kBlack, ev.pieceMaterial, s);
    EXPECT_EQ(s, c.black);
}

INSTANTIATE_TEST_SUITE_P(Endings, BareKingTest, ::testing::ValuesIn(kBareKingCases), CaseName());

}  // namespace
