// SPDX-License-Identifier: GPL-3.0-or-later
// Take-back, the hint and the speed test of the move generators.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Takes the last ply of the game back, on the board and in the game record,
// and gives the human the side then to move. The caller makes sure
// there is a ply to take back.
void TakeBackPly();
// Shows "try " and the reply the computer expects from the human.
void ShowHint();
// Generate the human's moves (captures) 10000 times on the current position
// and show the count and the rate.
void TimeMoveList();
void TimeCaptureList();

// The en passant square of the position the game is at after `gameLength`
// plies: the square a pawn passed over with a double step as the last ply,
// or none.
Square EnPassantSquareAfter(const GameRecord* record, int16_t gameLength);

// The board side of a take-back, on any board: the game itself, or the
// scratch copy of a game file being checked. `record` holds the plies
// 1..ply; `promotions` the kinds promoted to at those plies, or nullptr when
// they are not known (a game read from a file).

// True when the recorded ply is a castling: the man on its to-square is a
// king that went more than one file from its start square.
bool IsRecordedCastling(const int16_t* board, const GameRecord& entry);
// Moves the king and the rook of a recorded castling back (board and color
// only; the game itself goes through CastleMove).
void RetractCastlingOnBoard(int16_t* board, int16_t* color, const GameRecord& entry);
// Any other ply: the man goes back to its from-square, as a pawn again when
// it was promoted by this move, and what it took is put back, a pawn taken
// en passant included. Returns true when a man was put back on the
// to-square itself (its move counter then goes down too).
bool RetractOrdinaryPly(int16_t* board, int16_t* color, const GameRecord* record,
                        const int16_t* promotions, int16_t ply);
