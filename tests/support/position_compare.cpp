// SPDX-License-Identifier: GPL-3.0-or-later
#include "position_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// N is deduced from both arrays, so arrays of different length do not compile. EXPECT_EQ carries
// on after a mismatch, so every differing element is reported with its index.
template <typename T, size_t N>
void ExpectSameArray(const T (&expected)[N], const T (&actual)[N], const char* name) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(expected[i], actual[i]) << name << "[" << i << "]";
}

// The men of a side without the king, in square order. Slot 0 is skipped and the end is one past
// lastPiece: with lastPiece 3 the slots 1 to 3 are taken, with 0 the result is empty. lastPiece
// must be a valid index.
std::vector<int16_t> Men(const Position& p, int side) {
    std::vector<int16_t> men(p.pieceList[side] + 1, p.pieceList[side] + p.lastPiece[side] + 1);
    std::sort(men.begin(), men.end());
    return men;
}

}  // namespace

void ExpectSamePosition(const Position& expected, const Position& actual, ListOrder order,
                        bool compareEpSquare) {
    ExpectSameArray(expected.board, actual.board, "board");
    ExpectSameArray(expected.color, actual.color, "color");
    ExpectSameArray(expected.lastPiece, actual.lastPiece, "lastPiece");
    for (int side = 0; side < 2; ++side) {
        // Compared in both modes, because Men leaves the king out.
        EXPECT_EQ(expected.pieceList[side][0], actual.pieceList[side][0]) << "king of " << side;
        if (order == ListOrder::kExact) {
            for (int i = 0; i <= expected.lastPiece[side]; ++i)
                EXPECT_EQ(expected.pieceList[side][i], actual.pieceList[side][i])
                    << "pieceList[" << side << "][" << i << "]";
        } else if (expected.lastPiece[side] == actual.lastPiece[side]) {
            // Skipped for lists of different length, which the lastPiece comparison above has
            // already reported.
            EXPECT_EQ(Men(expected, side), Men(actual, side)) << "men of side " << side;
        }
        ExpectSameArray(expected.pawnCount[side], actual.pawnCount[side], "pawnCount");
        // Keeps the loop within the list when the length itself is wrong.
        if (actual.lastPiece[side] >= 0 && actual.lastPiece[side] < kPieceListSize) {
            for (int i = 0; i <= actual.lastPiece[side]; ++i)
                EXPECT_EQ(actual.pieceIndex[actual.pieceList[side][i]], i)
                    << "pieceIndex of " << actual.pieceList[side][i];
        }
    }
    ExpectSameArray(expected.material, actual.material, "material");
    ExpectSameArray(expected.pawnMaterial, actual.pawnMaterial, "pawnMaterial");
    ExpectSameArray(expected.knightCount, actual.knightCount, "knightCount");
    ExpectSameArray(expected.bishopCount, actual.bishopCount, "bishopCount");
    ExpectSameArray(expected.rookCount, actual.rookCount, "rookCount");
    ExpectSameArray(expected.queenCount, actual.queenCount, "queenCount");
    ExpectSameArray(expected.cardinalCount, actual.cardinalCount, "cardinalCount");
    ExpectSameArray(expected.marshalCount, actual.marshalCount, "marshalCount");
    ExpectSameArray(expected.castled, actual.castled, "castled");
    ExpectSameArray(expected.moveCount, actual.moveCount, "moveCount");
    ExpectSameArray(expected.squareValue, actual.squareValue, "squareValue");
    if (compareEpSquare) {
        EXPECT_EQ(expected.epSquare, actual.epSquare) << "epSquare";
    }
    EXPECT_EQ(expected.positionKey, actual.positionKey) << "positionKey";
    EXPECT_EQ(expected.positionCheck, actual.positionCheck) << "positionCheck";
}
