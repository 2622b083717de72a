// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/attacks.h"

#include "board/move_tables.h"

namespace {

// Walks a sliding row of `square` and reports whether the first man met on
// some ray belongs to `side` and is one of the two kinds (or the queen) that
// move along it.
inline bool SliderFound(const int16_t* board, const int16_t* color, const uint8_t* squares,
                        const uint8_t* jumps, Square square, Side side, PieceKind kind,
                        PieceKind compound) {
    int u = squares[square];
    while (u != square) {
        if (color[u] == kNeutral) {
            u = squares[u];
            continue;
        }
        if (color[u] == side) {
            const PieceKind k = board[u];
            if (k == kind || k == kQueen || k == compound) return true;
        }
        u = jumps[u];
    }
    return false;
}

// The attack test on any board, with the attacking side's king on `king`.
inline int16_t Attacked(const int16_t* board, const int16_t* color, Square king, Square square,
                        Side side) {
    // Pawns: the capture squares of a pawn of the other side on `square` are
    // exactly the squares from which a pawn of `side` captures there.
    const JumpRow& pawnJumps = jumpRows[moveClass[opposite[side]][kPawn]][square];
    for (int j = 0; j < pawnJumps.count; ++j) {
        const int u = pawnJumps.square[j];
        if (board[u] == kPawn && color[u] == side) return 1;
    }

    if (distance[square][king] == 1) return 1;

    if (SliderFound(board, color, nextSquare[kBishop][square], nextRay[kBishop][square], square,
                    side, kBishop, kCardinal))
        return 1;
    if (SliderFound(board, color, nextSquare[kRook][square], nextRay[kRook][square], square, side,
                    kRook, kMarshal))
        return 1;

    const JumpRow& knightJumps = jumpRows[kKnight][square];
    for (int j = 0; j < knightJumps.count; ++j) {
        const int u = knightJumps.square[j];
        if (color[u] == side) {
            const PieceKind k = board[u];
            if (k == kKnight || k == kCardinal || k == kMarshal) return 1;
        }
    }
    return 0;
}

}  // namespace

int16_t SquareAttacked(Square square, Side side) {
    return Attacked(pos.board, pos.color, pos.pieceList[side][0], square, side);
}

int16_t SquareAttackedOnBoard(const int16_t* board, const int16_t* color, Square square,
                              Side side) {
    // Without a king of `side` on the board the square itself stands in:
    // it is no king step away from itself.
    Square king = square;
    for (Square sq = 0; sq < kSquares; ++sq) {
        if (board[sq] == kKing && color[sq] == side) king = sq;
    }
    return Attacked(board, color, king, square, side);
}
