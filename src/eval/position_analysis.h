// SPDX-License-Identifier: GPL-3.0-or-later
// The look at the root position before each search: per-square value tables
// of pawns, knights, bishops and kings for both sides, and the squares next to
// each king that the sliders value. Everything that depends on the pawn
// structure, the kings' places and the men at the root is folded into these
// tables, so the terms of the search's nodes only look them up.
#pragma once

#include <cstdint>

#include "board/board_model.h"

struct AnalysisState {
    int16_t pawnTable[2][kSquares];
    int16_t knightTable[2][kSquares];  // also the knight half of cardinal and marshal
    int16_t bishopTable[2][kSquares];  // also the bishop half of the cardinal
    int16_t kingTable[2][kSquares];
    int16_t nearKingTable[2][kSquares];  // value of a slider's square touching the enemy king
    // By side, diagonal (0) or straight (1) and square, laid out as the
    // square's entry of sliderLines (a count, then four lines of kFiles
    // squares, then places that are not read): at the place of a line's i-th
    // square, the near-king values of the line's first i + 1 squares added
    // up, plus kLineReachUnit times i.
    int16_t nearKingLineSums[2][2][kSquares][64];
    // 1 once the side's minor pieces have all left b, c, h and i of the home
    // rank; cleared only by a new game.
    int16_t minorsDeveloped[2];
    // 1 once the kings have stood on opposite wings before the ending; it is
    // never cleared while the program runs.
    int16_t opposedWings;
};

extern AnalysisState analysis;

// Constant base tables, square order (a1 first).
extern const int16_t kingEarlyBase[kSquares];
extern const int16_t kingLateBase[kSquares];
extern const int16_t knightBase[kSquares];
extern const int16_t bishopBase[kSquares];
extern const int16_t pawnBase[kSquares];

// Builds the attack map of both sides, the phase weights, the per-kind counts,
// the latches and every table above from the current position.
void PrepareEvaluation();

void CopySquareTable(const int16_t* source, int16_t* target);

// target = early and late blended by the current phase (0 all early, 10 all late).
void BlendSquareTables(const int16_t* early, const int16_t* late, int16_t* target);
