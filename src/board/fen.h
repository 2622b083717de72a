// Positions of this board as FEN: 10 files, letters P N B R Q K C M
// (cardinal C, marshal M), lower case for Black, castling rights K Q k q and
// the en passant square. Used by tests and tools.
#pragma once

#include <string>

#include "board/board_model.h"

// Sets up the position from `fen`. Castling rights become the move counters
// of the kings' and rooks' start squares (0 when the right is there). On a
// malformed FEN or a board the model cannot hold, returns false with a short
// reason in `error` and leaves the position exactly as it was.
bool ReadFen(const std::string& fen, Side& sideToMove, std::string& error);

// The current position as FEN, with `sideToMove` to move.
std::string WriteFen(Side sideToMove);
