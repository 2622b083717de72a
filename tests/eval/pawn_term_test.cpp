// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/pawn_term.h"

#include <utility>

#include "board/position_bookkeeping.h"
#include "eval_fixture.h"

namespace {

struct PawnCase {
    const char* name;
    const char* fen;
    const char* square;
    Side toMove;
    int16_t delta;    // the term less the pawn table entry
    int16_t hanging;  // the pawn's side's hanging count afterwards
};

// Components, worked out by hand: isolated by file (-8 .. -24), doubled -14,
// backward -6/-10/.. by attacks, -4 open file, -4 blocked, -15 home-blocked,
// the free-pawn bonus, and the attacked/hanging test.
constexpr PawnCase kPawnCases[] = {
    // Isolated e-pawn in front of an enemy pawn: -24, backward -6, blocked -4.
    {"isolated", "9k/10/10/4p5/4P5/10/10/K9 w - - 0 1", "e4", kWhite, -34, 0},
    // Two isolated e-pawns: each isolated, neither doubled.
    {"isolatedPairRear", "9k/10/10/4p5/4P5/4P5/10/K9 w - - 0 1", "e3", kWhite, -34, 0},
    {"isolatedPairFront", "9k/10/10/4p5/4P5/4P5/10/K9 w - - 0 1", "e4", kWhite, -34, 0},
    // With a d-pawn they are doubled; the rear one is defended, so not backward.
    {"doubledRear", "9k/10/10/4p5/4P5/4P5/3P6/K9 w - - 0 1", "e3", kWhite, -14, 0},
    {"doubledFront", "9k/10/10/4p5/4P5/4P5/3P6/K9 w - - 0 1", "e4", kWhite, -24, 0},
    // Edge files: the j-pawn looks only at the i-file, for both colours.
    {"jWithI", "9k/8p1/10/9p/9P/10/8P1/K9 w - - 0 1", "j4", kWhite, -10, 0},
    {"jWithIBlack", "9k/8p1/10/9p/9P/10/8P1/K9 w - - 0 1", "j5", kWhite, -10, 0},
    {"jWithoutI", "9k/7p2/10/9p/9P/10/7P2/K9 w - - 0 1", "j4", kWhite, -18, 0},
    {"jWithoutIBlack", "9k/7p2/10/9p/9P/10/7P2/K9 w - - 0 1", "j5", kWhite, -18, 0},
    // The h-pawn looks at g and at i.
    {"hWithG", "9k/10/10/7p2/7P2/10/6P3/K9 w - - 0 1", "h4", kWhite, -10, 0},
    {"hWithI", "9k/10/10/7p2/7P2/10/8P1/K9 w - - 0 1", "h4", kWhite, -10, 0},
    {"hAlone", "9k/10/10/7p2/7P2/10/10/K9 w - - 0 1", "h4", kWhite, -26, 0},
    // Home-blocked centre pawns: -15 on top of isolated, backward and blocked.
    {"homeE2", "9k/10/10/10/10/4p5/4P5/K9 w - - 0 1", "e2", kWhite, -49, 0},
    {"homeF2", "9k/10/10/10/10/5p4/5P4/K9 w - - 0 1", "f2", kWhite, -49, 0},
    {"homeE7", "9k/4p5/4P5/10/10/10/10/K9 b - - 0 1", "e7", kBlack, -49, 0},
    {"homeF7", "9k/5p4/5P4/10/10/10/10/K9 b - - 0 1", "f7", kBlack, -49, 0},
    {"notHomeD2", "9k/10/10/10/10/3p6/3P6/K9 w - - 0 1", "d2", kWhite, -30, 0},
    // Free e6-pawn at phase 10, Black king on b8, Black with a knight:
    // outside the square with White to move (clear, 180), inside it with
    // Black to move (hindered, 90); -34 for isolated, backward, open file.
    {"freeClear", "1k8/10/4P5/10/10/10/10/n8K w - - 0 1", "e6", kWhite, 180 - 34, 0},
    {"freeHindered", "1k8/10/4P5/10/10/10/10/n8K b - - 0 1", "e6", kBlack, 90 - 34, 0},
    // The same turned over: a Black pawn on e3 against the White king on b1.
    {"freeClearBlack", "k8N/10/10/10/10/4p5/10/1K8 b - - 0 1", "e3", kBlack, 180 - 34, 0},
    {"freeHinderedBlack", "k8N/10/10/10/10/4p5/10/1K8 w - - 0 1", "e3", kWhite, 90 - 34, 0},
    // Black without pieces: the unscaled bonus, 360.
    {"freeNoPieces", "1k8/p9/4P5/10/10/10/10/9K w - - 0 1", "e6", kWhite, 360 - 34, 0},
    // A Black pawn on d6 covers e5: blocked, 15 at phase 10.
    {"freeBlocked", "9k/10/3p6/10/4P5/10/10/K9 w - - 0 1", "e4", kWhite, 15 - 34, 0},
    // Phase 0: the scaled bonus is nothing. Backward with one attack (Black's
    // queen down the open file, -10) and the open file (-4) remain; White's
    // queen defends as well, so the attacked test adds nothing.
    {"freeAtPhaseZero", "rnbcqkmbnr/pppp1ppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR w KQkq - 0 1",
     "e4", kWhite, -14, 0},
    // Defended by a pawn and attacked by one: nothing.
    {"pawnForPawn", "9k/10/10/3pp5/4P5/3P6/10/K9 w - - 0 1", "e4", kWhite, 0, 0},
    // Attacked by a pawn and a knight: hanging (a capture on d5 is its escape).
    {"pawnAndKnight", "9k/10/10/3pp1n3/4P5/3P6/10/K9 w - - 0 1", "e4", kWhite, -8, 1},
    // Defended only by a knight: attacked (-6), and backward with one attack (-10).
    {"knightDefends", "9k/10/10/3pp5/4P5/2N7/10/K9 w - - 0 1", "e4", kWhite, -24 - 10 - 4 - 6, 0},
};

class PawnTermTest : public EvalTest, public ::testing::WithParamInterface<PawnCase> {};

TEST_P(PawnTermTest, Components) {
    const PawnCase& c = GetParam();
    Prepare(c.fen);
    const Square sq = At(c.square);
    const Side side = pos.color[sq];
    ScoreFor(side);
    ev.hangingCount[side] = 0;
    EXPECT_EQ(PawnTerm(sq, c.toMove) - analysis.pawnTable[side][sq], c.delta);
    EXPECT_EQ(ev.hangingCount[side], c.hanging);
}

INSTANTIATE_TEST_SUITE_P(Structures, PawnTermTest, ::testing::ValuesIn(kPawnCases), CaseName());

TEST_F(EvalTest, PawnOnItsLastRankStaysOnTheBoard) {
    // The board editor can leave a pawn on the last rank (the FEN reader
    // refuses one, so it is put there by hand); the square ahead of it does
    // not exist and nothing may be read there.
    Load("9k/10/10/10/10/10/10/K9 w - - 0 1");
    for (auto [square, side] : {std::pair{At("e8"), kWhite}, std::pair{At("e1"), kBlack}}) {
        pos.board[square] = kPawn;
        pos.color[square] = side;
    }
    RebuildPosition();
    PrepareEvaluation();
    ScoreFor(kWhite);
    const int16_t white = PawnTerm(At("e8"), kWhite);
    ScoreFor(kBlack);
    const int16_t black = PawnTerm(At("e1"), kWhite);
    // Isolated -24, backward -6; the enemy pawn shares the file, so no bonus.
    EXPECT_EQ(white - analysis.pawnTable[kWhite][At("e8")], -30);
    EXPECT_EQ(black - analysis.pawnTable[kBlack][At("e1")], -30);
}

}  // namespace
