// SPDX-License-Identifier: GPL-3.0-or-later
// Scores for positions where one side has only its king: pawns racing a bare
// king, the bishop-and-knight mate, and driving the bare king to the edge.
// They read the board and the material of the men other than pawns and kings,
// which the evaluation works out and hands in; the evaluation calls them, and
// they know nothing of it.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern const int16_t bareKingTable[kSquares];
extern const int16_t bishopKnightMate[kSquares];

// The score for `side` to move; `pieceMaterial` is each side's material less
// its pawns and its king.
void BareKingScore(Side side, const int16_t pieceMaterial[2], int16_t& score);

// Value of the winner's pawn on p racing the loser's bare king.
int16_t PawnRaceScore(Side side, Side winner, Side loser, Square winnerKing, Square loserKing,
                      Square p);

// Value for the winner of king, bishop and knight (or king and cardinal)
// against the bare king; `winnerPieces` is the winner's material less pawns
// and king.
int16_t BishopKnightMateScore(Side winner, int16_t winnerPieces, Square winnerKing,
                              Square loserKing);
