// SPDX-License-Identifier: GPL-3.0-or-later
// Positions of this board as FEN: 10 files, letters P N B R Q K C M
// (cardinal C, marshal M), lower case for Black, castling rights K Q k q and
// the en passant square. Used by tests and tools.
#pragma once

#include <string>

#include "board/board_model.h"

// Sets up the position from `fen` (4 to 6 fields; the halfmove clock and the
// move number are checked to be numbers and otherwise ignored). Castling
// rights become the move counters of the kings' and rooks' start squares: 0
// while the right is there, 1 where it is gone; every other counter is 0.
// squareValue and castled are cleared, the per-kind counts are taken from
// the board, lastMoveFrom/lastMoveTo become -1, and the derived data are
// rebuilt before epSquare is set. The game history (gameLength, gameRecord)
// is left alone.
//
// Refused, with a short reason in `error` and the position left exactly as
// it was: a malformed field, a side without a king or with two, more than 20
// men of a side, the side not to move in check (its king could be taken), a
// pawn on the first or last rank, a castling right without
// its king and rook on their start squares, and an en passant square that no
// double step of the side not to move can have left.
bool ReadFen(const std::string& fen, Side& sideToMove, std::string& error);

// The current position as FEN, with `sideToMove` to move. A castling right is
// written where the king and the rook stand on their start squares with move
// counters 0. The halfmove clock and the move number are written as "0 1".
std::string WriteFen(Side sideToMove);
