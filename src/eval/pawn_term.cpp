// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/pawn_term.h"

// Supplies the pawn weight tables and turns a side known only at run time into a call of the
// matching colour's template, which reads those tables.
const int16_t isolatedPawn[kFiles] = {
    pawn_term_detail::isolatedPawnLanes[0], pawn_term_detail::isolatedPawnLanes[1],
    pawn_term_detail::isolatedPawnLanes[2], pawn_term_detail::isolatedPawnLanes[3],
    pawn_term_detail::isolatedPawnLanes[4], pawn_term_detail::isolatedPawnLanes[5],
    pawn_term_detail::isolatedPawnLanes[6], pawn_term_detail::isolatedPawnLanes[7],
    pawn_term_detail::isolatedPawnLanes[8], pawn_term_detail::isolatedPawnLanes[9]};
// By the number of the opponent's attacks on the pawn's square.
const int16_t backwardPawn[16] = {-6,  -10, -15, -21, -28, -28, -28, -28,
                                  -28, -28, -28, -28, -28, -28, -28, -28};
// By the pawn's advancement (its rank seen from its own side).
const int16_t passedNoPieces[8] = {0, 60, 80, 120, 200, 360, 600, 800};
// Used when the enemy king is outside the square, the path is clear and the opponent still has
// pieces; scaled by ev.phase / 10, so advancement 5 at phase 5 gives 180 * 5 / 10 = 90.
const int16_t passedClear[8] = {0, 30, 40, 60, 100, 180, 300, 800};
const int16_t passedHindered[8] = {0, 15, 25, 35, 50, 90, 140, 800};
// One square ahead with an enemy attack value of at least kPawnBit selects this row; a man
// standing in the way only selects passedHindered.
const int16_t passedBlocked[8] = {0, 5, 10, 15, 20, 30, 140, 800};

int16_t PawnTerm(Square sq, Side sideToMove) {
    // Both sides' ev.attacks must be filled before this, and a hanging pawn also raises
    // ev.hangingCount.
    return ev.evalSide == kWhite ? PawnTermOf<kWhite>(sq, sideToMove)
                                 : PawnTermOf<kBlack>(sq, sideToMove);
}

void PawnFileTerms(Side side, int16_t* fileTerms) {
    PawnFileTermsOf(pos.pawnCount[side], ev.pawnDoubled, fileTerms);
}
