// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/position_analysis.h"

#include "eval_fixture.h"

namespace {

TEST_F(EvalTest, StartPositionAnalysis) {
    Prepare(kStartFen);
    EXPECT_EQ(ev.phase, 0);
    for (Side s = kWhite; s <= kBlack; ++s) {
        EXPECT_EQ(pos.knightCount[s], 2);
        EXPECT_EQ(pos.bishopCount[s], 2);
        EXPECT_EQ(pos.rookCount[s], 2);
        EXPECT_EQ(pos.queenCount[s], 1);
        EXPECT_EQ(pos.cardinalCount[s], 1);
        EXPECT_EQ(pos.marshalCount[s], 1);
        EXPECT_EQ(analysis.minorsDeveloped[s], 0);
    }
    EXPECT_EQ(analysis.opposedWings, 0);
    // Phase 0 and latePhase 0: the opening king table, with no pawn pull.
    for (Square sq = 0; sq < kSquares; ++sq) {
        EXPECT_EQ(analysis.kingTable[kWhite][sq], kingEarlyBase[sq]) << sq;
        EXPECT_EQ(analysis.kingTable[kBlack][sq], kingEarlyBase[sq]) << sq;
    }
    // nearKingWeight 5 next to the enemy king only.
    EXPECT_EQ(analysis.nearKingTable[kWhite][At("e8")], 5);
    EXPECT_EQ(analysis.nearKingTable[kWhite][At("f6")], 0);
    EXPECT_EQ(analysis.nearKingTable[kBlack][At("g2")], 5);
    EXPECT_EQ(analysis.nearKingTable[kBlack][At("f7")], 0);
}

TEST_F(EvalTest, MinorsDevelopedLatch) {
    // White's minors off b1, c1, h1 and i1 (cardinal and marshal stay home).
    Prepare("rnbcqkmbnr/pppppppppp/10/10/10/1N1B2B1N1/PPPPPPPPPP/R2CQKM2R w KQkq - 0 1");
    EXPECT_EQ(analysis.minorsDeveloped[kWhite], 1);
    EXPECT_EQ(analysis.minorsDeveloped[kBlack], 0);
    // A knight back on b1 does not undo it.
    Load(kStartFen);
    PrepareEvaluation();
    EXPECT_EQ(analysis.minorsDeveloped[kWhite], 1);
}

TEST_F(EvalTest, MinorOfEitherColourKeepsTheLatchOff) {
    // A Black knight on b1 (Black short of a pawn to stay within 20 men).
    Prepare("rnbcqkmbnr/ppppppppp1/10/10/10/3B2B1N1/PPPPPPPPPP/Rn1CQKM2R w KQkq - 0 1");
    EXPECT_EQ(analysis.minorsDeveloped[kWhite], 0);
}

TEST_F(EvalTest, OpposedWingsAndThePawnStorm) {
    // Kings on c1 and h8, phase 5: too late for the latch.
    Prepare("q6k2/10/10/10/10/10/QMR7/2K7 w - - 0 1", 1, 1);
    ASSERT_EQ(ev.phase, 5);
    EXPECT_EQ(analysis.opposedWings, 0);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("h2")], 7);  // 4 * 7 / 10 + 5

    // Phase 4: the latch is set. No pawns: factor 7 everywhere, bonus 4,
    // shelter 6 near the kings; the storm adds 3 x rank - 21 on the far wing.
    Prepare("q6k2/10/10/10/10/10/QMRR6/2K7 w - - 0 1", 1, 1);
    ASSERT_EQ(ev.phase, 4);
    EXPECT_EQ(analysis.opposedWings, 1);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("h2")], 2 + 4 - 18);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("c2")], 2 + 4 + 6);
    EXPECT_EQ(analysis.pawnTable[kBlack][At("c7")], 2 + 4 - 18);
    EXPECT_EQ(analysis.pawnTable[kBlack][At("h7")], 2 + 4 + 6);

    // Once set it stays, whatever the kings do later.
    Load("q3k5/10/10/10/10/10/QMR7/3K6 w - - 0 1", 1, 1);
    PrepareEvaluation();
    EXPECT_EQ(analysis.opposedWings, 1);
}

TEST_F(EvalTest, BlendedTablesTruncateTowardZero) {
    int16_t blended[kSquares];
    ev.phase = 1;
    BlendSquareTables(kingEarlyBase, kingLateBase, blended);
    EXPECT_EQ(blended[At("e1")], -7);   // (-90 + 18) / 10 = -7.2: toward zero, not -8
    EXPECT_EQ(blended[At("e4")], -18);  // (-216 + 36) / 10
    ev.phase = 5;
    BlendSquareTables(kingEarlyBase, kingLateBase, blended);
    EXPECT_EQ(blended[At("e4")], 6);
    EXPECT_EQ(blended[At("a8")], 0);
}

TEST_F(EvalTest, IsolatedFilesUseTheLowerFactor) {
    // Phase 10 (factor 20, bonus 10, no shelter); pawns on a2 and c2 only.
    Prepare("9k/10/10/10/10/10/P1P7/9K w - - 0 1");
    EXPECT_EQ(analysis.pawnTable[kWhite][At("b4")], 6 * 20 / 10 + 10);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("e4")], 16 * 7 / 10 + 10);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("a4")], 4 * 7 / 10 + 10);
}

TEST_F(EvalTest, KingShelterBeforeAndAfterTheKingMoves) {
    // Phase 0, shelter 10. The king has not left f1: half on the wings, ranks 1-3.
    Prepare(kStartFen, 0, 0);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("g2")], 4 + 5);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("b3")], 6 + 5);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("b4")], 6);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("e2")], 0);
    EXPECT_EQ(analysis.pawnTable[kBlack][At("g7")], 4 + 5);
    // Once it has moved: the full shelter within distance 2, off the d- and e-files.
    Prepare(kStartFen, 1, 0);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("g2")], 4 + 10);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("h3")], 8 + 10);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("b3")], 6);
    EXPECT_EQ(analysis.pawnTable[kWhite][At("d2")], 4);
    EXPECT_EQ(analysis.pawnTable[kBlack][At("g7")], 4 + 5);  // Black's king is still home
}

TEST_F(EvalTest, KingPullTowardPawns) {
    // Two kings: phase 10 tables are the ending table as it stands.
    Prepare("9k/10/10/10/10/10/10/K9 w - - 0 1");
    for (Square sq = 0; sq < kSquares; ++sq)
        EXPECT_EQ(analysis.kingTable[kWhite][sq], kingLateBase[sq]);

    // A free pawn on e4 pulls with five times the distance to e6.
    Prepare("9k/10/10/10/4P5/10/10/K9 w - - 0 1");
    EXPECT_EQ(analysis.kingTable[kWhite][At("a1")], 0 - 9 * 5);
    EXPECT_EQ(analysis.kingTable[kWhite][At("e5")], 36 - 1 * 5);
    EXPECT_EQ(analysis.kingTable[kBlack][At("j8")], 0 - 7 * 5);

    // With a Black pawn on e7 neither pawn is free: distances to e6 and e5 once.
    Prepare("9k/4p5/10/10/4P5/10/10/K9 w - - 0 1");
    EXPECT_EQ(analysis.kingTable[kWhite][At("a1")], 0 - (9 + 8));
}

TEST_F(EvalTest, BishopAndKnightPairs) {
    struct Case {
        const char* fen;
        int16_t e4;  // 22 base + 20 phase + 8 outpost (+ 8 for a pair)
    } cases[] = {
        {"9k/10/10/10/10/10/10/B8K w - - 0 1", 50},
        {"9k/10/10/10/10/10/10/BB7K w - - 0 1", 58},
        {"9k/10/10/10/10/10/10/BC7K w - - 0 1", 58},
    };
    for (const auto& c : cases) {
        Prepare(c.fen);
        EXPECT_EQ(analysis.bishopTable[kWhite][At("e4")], c.e4) << c.fen;
    }

    Prepare("9k/10/10/10/10/10/10/N8K w - - 0 1");
    int16_t single[kSquares];
    CopySquareTable(analysis.knightTable[kWhite], single);
    Prepare("9k/10/10/10/10/10/10/NM7K w - - 0 1");
    for (Square sq = 0; sq < kSquares; ++sq)
        EXPECT_EQ(analysis.knightTable[kWhite][sq] - single[sq], 5) << sq;
}

TEST_F(EvalTest, KnightTableNearKingsEnemiesAndOutposts) {
    // Phase 10: near-enemy 4, outpost 8. e5 is 5 from j8 and 4 from a1.
    Prepare("9k/10/10/10/4N5/10/10/K9 w - - 0 1");
    EXPECT_EQ(analysis.knightTable[kWhite][At("e5")], 32 + 0 + 1 + 8);
    EXPECT_EQ(analysis.knightTable[kBlack][At("e5")], 32 + 0 + 1 + 4 + 8);  // near White's knight

    // A Black pawn on d7 covers e6: e5 is no outpost for White, e7 still is.
    Prepare("9k/3p6/10/10/4N5/10/10/K9 w - - 0 1");
    EXPECT_EQ(analysis.knightTable[kWhite][At("e5")], 32 + 1 + 4);
    EXPECT_EQ(analysis.knightTable[kWhite][At("e7")], 20 + 0 - 1 + 4 + 8);
}

}  // namespace
