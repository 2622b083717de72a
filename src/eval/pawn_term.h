// The positional term of a pawn: its square value, structure penalties, the
// bonus of a pawn with no enemy pawn on its file, and the attacked test.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern const int16_t isolatedPawn[kFiles];
extern const int16_t backwardPawn[16];
extern const int16_t passedNoPieces[8];
extern const int16_t passedClear[8];
extern const int16_t passedHindered[8];
extern const int16_t passedBlocked[8];

// The pawn of ev.evalSide on sq, in a position with sideToMove to move.
int16_t PawnTerm(Square sq, Side sideToMove);
