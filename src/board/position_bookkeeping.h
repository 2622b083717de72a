// SPDX-License-Identifier: GPL-3.0-or-later
// The data derived from board and color: piece lists, pawn-file counts,
// material and the two position hashes.
#pragma once

#include "board/board_model.h"

// Recomputes the derived data from the board after a wholesale change and
// clears epSquare. Each list comes out as the king followed by the other men
// in increasing square order. Leaves castled, moveCount, squareValue, the
// per-kind counts and the game history alone.
void RebuildPosition();

constexpr int16_t kRemoveFromList = 1;
constexpr int16_t kAppendToList = 2;

// Mode 1 removes `square` from the list of `side`, moving the men after it
// down one place in order (pieceIndex[square] is left for the caller to
// overwrite); any other mode appends it at the end.
void AdjustPieceList(Side side, Square square, int16_t mode);

// Puts `square` back into the list of `side` at `index`, moving the men from
// there on up one place in order: the undoing of a removal.
inline void InsertInPieceList(Side side, Square square, int16_t index) {
    Position& p = pos;
    int16_t* list = p.pieceList[side];
    const int last = ++p.lastPiece[side];
    for (int i = last; i > index; --i) {
        const int16_t moved = list[i - 1];
        list[i] = moved;
        p.pieceIndex[moved] = static_cast<int16_t>(i);
    }
    list[index] = square;
    p.pieceIndex[square] = index;
}

// A removal from a piece list put off by the search's own make: the man the
// last move took still stands in the list of `side` at `index` (side is
// kNeutral when nothing is put off). A node that returns on its estimate never
// reads the lists, and its take-back then has nothing to put back; anything
// that reads a list during the search settles the removal first.
struct PendingRemoval {
    int16_t side;
    int16_t index;
};
extern PendingRemoval pendingRemoval;

// Removes entry `index` from the list of `side`, the men after it moving down
// one place in order.
inline void RemoveFromListAt(Side side, int16_t index) {
    Position& p = pos;
    int16_t* list = p.pieceList[side];
    const int last = --p.lastPiece[side];
#pragma GCC unroll 2
    for (int i = index; i <= last; ++i) {
        const int16_t square = list[i + 1];
        list[i] = square;
        p.pieceIndex[square] = static_cast<int16_t>(i);
    }
}

// Carries out the removal put off, if any: the lists are then exact.
inline void SettlePieceLists() {
    if (pendingRemoval.side != kNeutral) {
        RemoveFromListAt(pendingRemoval.side, pendingRemoval.index);
        pendingRemoval.side = kNeutral;
    }
}
