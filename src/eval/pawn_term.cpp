#include "eval/pawn_term.h"

const int16_t isolatedPawn[kFiles] = {-8, -12, -16, -20, -24, -24, -20, -16, -12, -8};
// By the number of the opponent's attacks on the pawn's square.
const int16_t backwardPawn[16] = {-6,  -10, -15, -21, -28, -28, -28, -28,
                                  -28, -28, -28, -28, -28, -28, -28, -28};
// By the pawn's advancement (its rank seen from its own side).
const int16_t passedNoPieces[8] = {0, 60, 80, 120, 200, 360, 600, 800};
const int16_t passedClear[8] = {0, 30, 40, 60, 100, 180, 300, 800};
const int16_t passedHindered[8] = {0, 15, 25, 35, 50, 90, 140, 800};
const int16_t passedBlocked[8] = {0, 5, 10, 15, 20, 30, 140, 800};

int16_t PawnTerm(Square sq, Side sideToMove) {
    return ev.evalSide == kWhite ? PawnTermOf<kWhite>(sq, sideToMove)
                                 : PawnTermOf<kBlack>(sq, sideToMove);
}
