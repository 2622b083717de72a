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
void InsertInPieceList(Side side, Square square, int16_t index);
