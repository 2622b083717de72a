// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/position_bookkeeping.h"

#include "board/hash_keys.h"

// Derives piece lists, pawn counts, material and hashes from board and color, either all at once
// or, for the lists, one man at a time. pieceList and pieceIndex are inverses of each other, so a
// change to one needs the matching change to the other. The pending removal starts at kNeutral, so
// there is nothing to settle.
PendingRemoval pendingRemoval = {kNeutral, 0};

void RebuildPosition() {
    Position& p = pos;
    p.epSquare = kNoSquare;
    for (int side = 0; side < 2; ++side) {
        for (int file = 0; file < kFiles; ++file) p.pawnCount[side][file] = 0;
        p.material[side] = 0;
        p.pawnMaterial[side] = 0;
        p.lastPiece[side] = 0;
    }
    p.positionKey = 0;
    p.positionCheck = 0;
    for (Square q = 0; q < kSquares; ++q) {
        const Side c = p.color[q];
        if (c == kNeutral) continue;
        const PieceKind kind = p.board[q];
        p.material[c] = static_cast<int16_t>(p.material[c] + pieceValue[kind]);
        if (kind == kPawn) {
            p.pawnMaterial[c] = static_cast<int16_t>(p.pawnMaterial[c] + 100);
            ++p.pawnCount[c][FileOf(q)];
        }
        if (kind == kKing) {
            // Slot 0 is the king's wherever the scan meets him; lastPiece starts at 0 and is
            // raised before use, so the others fill slots from 1.
            p.pieceIndex[q] = 0;
        } else {
            ++p.lastPiece[c];
            p.pieceIndex[q] = p.lastPiece[c];
        }
        p.pieceList[c][p.pieceIndex[q]] = q;
        ToggleHashKey(c, kind, q);
    }
}

void AdjustPieceList(Side side, Square square, int16_t mode) {
    Position& p = pos;
    if (mode == kRemoveFromList) {
        RemoveFromListAt(side, p.pieceIndex[square]);
    } else {
        const int16_t last = ++p.lastPiece[side];
        p.pieceList[side][last] = square;
        p.pieceIndex[square] = last;
    }
}
