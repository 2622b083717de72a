// Making and retracting moves on the one position, last in first out, with
// every bookkeeping array, both hashes and the repetition counters kept exact
// in both directions.
#pragma once

#include "board/board_model.h"

// Plays `node` for `side`. The out-values are what RetractMove needs back:
// the kind and side that stood on the to-square (side 2 when it was empty),
// squareValue of the from- and to-squares before the move, and the change of
// the incremental score. A castling writes only scoreChange (0).
// No legality test: a move that leaves the own king attacked is made too.
void ApplyMove(Side side, MoveNode& node, int16_t& capturedKind, int16_t& capturedSide,
               int16_t& fromValue, int16_t& toValue, int16_t& scoreChange);

// Takes back the move last made with the same node and the values ApplyMove
// returned. Leaves epSquare at -1 and lastMoveFrom/lastMoveTo as they were.
void RetractMove(Side side, MoveNode& node, int16_t capturedKind, int16_t capturedSide,
                 int16_t fromValue, int16_t toValue);

constexpr int16_t kCastleTest = 0;
constexpr int16_t kCastleMake = 1;
constexpr int16_t kCastleRetract = 2;

// Castling of the king from kingFrom to kingTo (three files either way).
// Mode 0 tests whether it is allowed (1 = allowed), mode 1 makes it, mode 2
// retracts it; both of these return 1.
int16_t CastleMove(Side side, Square kingFrom, Square kingTo, int16_t mode);

constexpr int16_t kEnPassantRemove = 1;
constexpr int16_t kEnPassantRestore = 2;

// Removes (mode 1) or puts back (mode 2) the pawn of `takenSide` taken en
// passant by the move from-to, keeping the derived data as the other
// captures do: the pawn leaves its list and comes back to its place there,
// and the pawn counts, material and hashes follow both pawns.
void EnPassantCapture(Side takenSide, Square from, Square to, int16_t mode);
