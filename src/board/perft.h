// SPDX-License-Identifier: GPL-3.0-or-later
// Counting legal move sequences (perft): every move the generator lists is
// made, kept when the mover's king is not attacked afterwards, and retracted;
// at the last ply the legal moves are counted, most of them without making
// them.
// Used by the perft tool and by the tests that hold the generators against
// counts from another engine.
#pragma once

#include <cstdint>
#include <string>

#include "board/board_model.h"

// What ApplyMove hands back and RetractMove needs.
struct MoveUndo {
    int16_t capturedKind;
    int16_t capturedSide;
    int16_t fromValue;
    int16_t toValue;
    int16_t scoreChange;
};

// Makes `node` for `side`, keeping in `undo` what taking it back needs.
void MakeMove(Side side, MoveNode& node, MoveUndo& undo);

// Makes `node` for `side`; if that leaves the mover's king attacked the move
// is retracted at once and false returned.
bool MakeLegalMove(Side side, MoveNode& node, MoveUndo& undo);
void UnmakeMove(Side side, MoveNode& node, const MoveUndo& undo);

// Whether `node` leaves the mover's king unattacked. The move is made and
// taken back; the en passant square and the last move's squares, which
// taking back does not restore, are put back too.
bool IsLegalMove(Side side, MoveNode node);

// The legal moves of `side`, generated at `ply` like a perft list, counted
// without making most of them: when the king is not in check, a move of a
// man that shields no line to its king (and is not an en passant capture)
// cannot leave the king attacked. King moves, castling, en passant, pinned
// men and every move out of check are made and tested. Equal to the number
// of moves MakeLegalMove accepts.
uint64_t CountLegalMoves(Side side, int16_t ply);

// The deepest perft the per-ply arrays allow from ply 1.
constexpr int kMaxPerftDepth = kMaxPly - 2;

// Legal move sequences of `depth` plies from the current position with
// `side` to move, generating the first of them at `ply` (plyStart[ply] must
// hold where that list begins). 64-bit: deep counts pass 2^31. The position
// comes back as it was, up to the order of the piece lists and epSquare,
// which retracting clears.
uint64_t Perft(Side side, int depth, int16_t ply);

// A move in coordinate form: from-square, to-square and the lower-case
// letter of the promotion kind, e.g. "g1f3", "e7e8q", "c7c8m".
std::string CoordinateText(const MoveNode& node);

// One root move and the count below it, for the divide listing.
struct PerftDivideLine {
    MoveNode move;
    uint64_t count;
};

// Perft split by root move, in generation order: the legal root moves go into
// lines (at most kMoveBufferSize of them) and their number is returned.
int PerftDivide(Side side, int depth, PerftDivideLine* lines);
