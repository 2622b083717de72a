// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/board_model.h"

#include <gtest/gtest.h>

namespace {

// Pins the constant tables of the board model that the start position and move handling build on:
// the initial men and colours, the castling squares, the per-side move classes, the packing of a
// move into one word, and a few weights and values. The tests only read these tables, so no state
// has to be reset between them and their order does not matter.
TEST(BoardModelTest, StartPositionHoldsTheVariantsBackRank) {
    const int16_t backRank[10] = {kRook, kKnight,  kBishop, kCardinal, kQueen,
                                  kKing, kMarshal, kBishop, kKnight,   kRook};
    for (int file = 0; file < kFiles; ++file) {
        EXPECT_EQ(initialBoard[file], backRank[file]);
        EXPECT_EQ(initialBoard[70 + file], backRank[file]);
        EXPECT_EQ(initialBoard[10 + file], kPawn);
        EXPECT_EQ(initialBoard[60 + file], kPawn);
    }
    // Squares count by ranks of ten: 0..19 are White's two ranks, 20..59 are empty, 60..79 are
    // Black's.
    for (int sq = 0; sq < kSquares; ++sq) {
        const int16_t expectedSide = sq < 20 ? kWhite : sq < 60 ? kNeutral : kBlack;
        EXPECT_EQ(initialColor[sq], expectedSide) << sq;
        EXPECT_EQ(initialBoard[sq] == kNone, initialColor[sq] == kNeutral) << sq;
    }
    EXPECT_EQ(initialBoard[kingStart[kWhite]], kKing);
    EXPECT_EQ(initialBoard[kingStart[kBlack]], kKing);
    for (Side side : {kWhite, kBlack}) {
        EXPECT_EQ(initialBoard[kingRookStart[side]], kRook);
        EXPECT_EQ(initialBoard[queenRookStart[side]], kRook);
    }
}

TEST(BoardModelTest, SidesAndMoveClasses) {
    EXPECT_EQ(opposite[kWhite], kBlack);
    EXPECT_EQ(opposite[kBlack], kWhite);
    EXPECT_EQ(opposite[kNeutral], kNeutral);
    EXPECT_EQ(moveClass[kWhite][kPawn], kPawn);
    EXPECT_EQ(moveClass[kBlack][kPawn], kBlackPawnClass);
    EXPECT_EQ(moveClass[kBlack][kBlackPawnClass], 0);
    // The black pawn class is skipped because it is no real kind; every other kind from 2 up moves
    // alike for both sides.
    for (int kind = 2; kind < kKinds; ++kind) {
        if (kind == kBlackPawnClass) continue;
        EXPECT_EQ(moveClass[kWhite][kind], kind);
        EXPECT_EQ(moveClass[kBlack][kind], kind);
    }
}

TEST(BoardModelTest, MoveWordTakesAWholeBytePerSquare) {
    // i1-h3: i1 is square 8, h3 is square 27.
    EXPECT_EQ(MakeMoveWord(8, 27), (8 << 8) | 27);
    // Square 79 is 0x4F, so the highest from-square fits the high byte.
    EXPECT_EQ(MakeMoveWord(79, 0), 0x4F00);
}

TEST(BoardModelTest, ControlWeightsOrderTheAttackersByTheirBits) {
    EXPECT_EQ(controlWeight[kPawn], 0x4000);
    EXPECT_EQ(controlWeight[kKnight] & 0x0800, 0x0800);
    EXPECT_EQ(controlWeight[kBishop] & 0x0800, 0x0800);
    EXPECT_EQ(controlWeight[kCardinal], controlWeight[kMarshal]);
    EXPECT_EQ(pieceValue[kCardinal], 705);
    EXPECT_EQ(pieceValue[kMarshal], 900);
    EXPECT_EQ(sliding[kCardinal] + sliding[kMarshal], 0);
}

}  // namespace
