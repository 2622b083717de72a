// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/position_bookkeeping.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/hash_keys.h"
#include "fen_fixture.h"
#include "position_compare.h"
#include "program_state.h"

namespace {

// Checks the data derived from the board and color arrays: piece lists and their index, material,
// pawn counts and hash keys. The first tests fill the arrays or load a FEN and look at the derived
// values; the last edits a list through AdjustPieceList. In the lists checked here the king comes
// first, lastPiece is the index of the last entry rather than a count, and pieceIndex maps a
// square back to its place in the list.
class BookkeepingTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// Fills only the two arrays, so RebuildPosition has to run before anything derived from them is
// read.
void PlaceStartPosition() {
    std::memcpy(pos.board, initialBoard, sizeof pos.board);
    std::memcpy(pos.color, initialColor, sizeof pos.color);
}

TEST_F(BookkeepingTest, StartPositionLists) {
    PlaceStartPosition();
    // A leftover en passant square, which the rebuild must clear.
    pos.epSquare = 33;
    RebuildPosition();
    EXPECT_EQ(pos.epSquare, kNoSquare);
    const int16_t whiteList[20] = {5,  0,  1,  2,  3,  4,  6,  7,  8,  9,
                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(pos.lastPiece[side], 19);
        // The sum is 7415. It includes 1200 for the king and 1000 for the ten pawns, so
        // pawnMaterial is a part of material and not an addition to it.
        EXPECT_EQ(pos.material[side], 2 * 550 + 2 * 350 + 2 * 355 + 705 + 1100 + 1200 + 900 + 1000);
        EXPECT_EQ(pos.pawnMaterial[side], 1000);
        for (int file = 0; file < kFiles; ++file) EXPECT_EQ(pos.pawnCount[side][file], 1);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(pos.pieceIndex[pos.pieceList[side][i]], i);
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pos.pieceList[0][i], whiteList[i]) << i;
    const int16_t blackList[20] = {75, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                   69, 70, 71, 72, 73, 74, 76, 77, 78, 79};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pos.pieceList[1][i], blackList[i]) << i;
}

TEST_F(BookkeepingTest, HashesAreTheXorOverTheMenAndRebuildIsRepeatable) {
    SetFen("r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 4 4");
    uint32_t key = 0;
    uint32_t check = 0;
    // The FEN grants castling rights, yet the expected keys combine nothing but the side, kind and
    // square of each man.
    for (int sq = 0; sq < kSquares; ++sq) {
        if (pos.color[sq] == kNeutral) continue;
        key ^= hashKeys[pos.color[sq]][pos.board[sq]][sq].key;
        check ^= hashKeys[pos.color[sq]][pos.board[sq]][sq].check;
    }
    EXPECT_EQ(pos.positionKey, key);
    EXPECT_EQ(pos.positionCheck, check);
    // With a key table of zeros the two comparisons above would hold for any board.
    EXPECT_NE(key, 0u);
    const Position once = pos;
    RebuildPosition();
    ExpectSamePosition(once, pos, ListOrder::kExact);
}

TEST_F(BookkeepingTest, BareKingHasAnEmptyList) {
    SetFen("5k4/10/10/10/10/10/PP8/5K4 w - - 0 1");
    EXPECT_EQ(pos.lastPiece[kBlack], 0);
    EXPECT_EQ(pos.pieceList[kBlack][0], 75);
    EXPECT_EQ(pos.material[kBlack], 1200);
    EXPECT_EQ(pos.lastPiece[kWhite], 2);
    EXPECT_EQ(pos.pawnCount[kWhite][0], 1);
    EXPECT_EQ(pos.pawnCount[kWhite][1], 1);
    EXPECT_EQ(pos.pawnCount[kWhite][2], 0);
}

TEST_F(BookkeepingTest, RemoveShiftsTheLaterMenDownAndAppendGoesLast) {
    // White: king and nine pawns, so lastPiece is 9.
    SetFen("5k4/10/10/10/10/10/PPPPPPPPP1/5K4 w - - 0 1");
    ASSERT_EQ(pos.lastPiece[kWhite], 9);
    // The list begins 5, 10, 11, 12, so index 3 holds the pawn on c2.
    const Square removed = pos.pieceList[kWhite][3];
    ASSERT_EQ(removed, 12);
    AdjustPieceList(kWhite, removed, kRemoveFromList);
    EXPECT_EQ(pos.lastPiece[kWhite], 8);
    const int16_t expected[9] = {5, 10, 11, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(pos.pieceList[kWhite][i], expected[i]);
        EXPECT_EQ(pos.pieceIndex[expected[i]], i);
    }
    AdjustPieceList(kWhite, removed, kAppendToList);
    EXPECT_EQ(pos.lastPiece[kWhite], 9);
    // The pawn comes back at index 9, not at its old index 3, so removing and appending does not
    // restore the order.
    EXPECT_EQ(pos.pieceList[kWhite][9], removed);
    EXPECT_EQ(pos.pieceIndex[removed], 9);
}

}  // namespace
