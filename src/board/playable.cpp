// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/playable.h"

#include "board/attacks.h"

namespace {

bool IsKind(int16_t kind) {
    return (kind >= kPawn && kind <= kKing) || kind == kCardinal || kind == kMarshal;
}

}  // namespace

PlayableFault CheckPlayable(const int16_t* board, const int16_t* color, Side sideToMove) {
    int kings[2] = {0, 0};
    int men[2] = {0, 0};
    Square king[2] = {kNoSquare, kNoSquare};
    for (Square sq = 0; sq < kSquares; ++sq) {
        const Side side = color[sq];
        if (side == kNeutral && board[sq] == kNone) continue;
        if ((side != kWhite && side != kBlack) || !IsKind(board[sq]))
            return PlayableFault::kManWithoutKind;
        ++men[side];
        if (board[sq] == kKing) {
            ++kings[side];
            king[side] = sq;
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (kings[side] != 1) return PlayableFault::kKingCount;
    }
    for (int side = 0; side < 2; ++side) {
        if (men[side] > kPieceListSize) return PlayableFault::kTooManyMen;
    }
    // The side to move could take the other king: no game reaches this, and
    // the search and the move parser never take a king.
    const Side waiting = opposite[sideToMove];
    if (SquareAttackedOnBoard(board, color, king[waiting], sideToMove))
        return PlayableFault::kNotToMoveInCheck;
    return PlayableFault::kPlayable;
}
