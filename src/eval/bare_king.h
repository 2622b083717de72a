// Scores for positions where one side has only its king: pawns racing a bare
// king, the bishop-and-knight mate, and driving the bare king to the edge.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern const int16_t bareKingTable[kSquares];
extern const int16_t bishopKnightMate[kSquares];

// The score for `side` to move.
void BareKingScore(Side side, int16_t& score);

// Value of the winner's pawn on p racing the loser's bare king.
int16_t PawnRaceScore(Side side, Side winner, Side loser, Square winnerKing, Square loserKing,
                      Square p);

// Value for the winner of king, bishop and knight (or king and cardinal)
// against the bare king.
int16_t BishopKnightMateScore(Side winner, Square winnerKing, Square loserKing);
