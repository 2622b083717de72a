#include "board/attacks.h"

#include "board/move_tables.h"

namespace {

// Walks a sliding row of `square` and reports whether the first man met on
// some ray belongs to `side` and is one of the two kinds (or the queen) that
// move along it.
inline bool SliderFound(const uint8_t* squares, const uint8_t* jumps, Square square, Side side,
                        PieceKind kind, PieceKind compound) {
    const int16_t* board = pos.board;
    const int16_t* color = pos.color;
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

}  // namespace

int16_t SquareAttacked(Square square, Side side) {
    const int16_t* board = pos.board;
    const int16_t* color = pos.color;

    // Pawns: the capture squares of a pawn of the other side on `square` are
    // exactly the squares from which a pawn of `side` captures there.
    const JumpRow& pawnJumps = jumpRows[moveClass[opposite[side]][kPawn]][square];
    for (int j = 0; j < pawnJumps.count; ++j) {
        const int u = pawnJumps.square[j];
        if (board[u] == kPawn && color[u] == side) return 1;
    }

    if (distance[square][pos.pieceList[side][0]] == 1) return 1;

    if (SliderFound(nextSquare[kBishop][square], nextRay[kBishop][square], square, side, kBishop,
                    kCardinal))
        return 1;
    if (SliderFound(nextSquare[kRook][square], nextRay[kRook][square], square, side, kRook,
                    kMarshal))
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
