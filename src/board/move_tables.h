// SPDX-License-Identifier: GPL-3.0-or-later
// Precomputed move tables of the 10x8 board and the two square-distance
// tables. Built once at start-up, read-only afterwards.
//
// For a man of move class k on square s, nextSquare[k][s][q] goes on along
// the ray that holds q and nextRay[k][s][q] jumps to the first square of the
// next ray; s itself marks the end of the chain.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern uint8_t (*nextRay)[kSquares][kSquares];     // [10][80][80]
extern uint8_t (*nextSquare)[kSquares][kSquares];  // [10][80][80]
extern int16_t (*distance)[kSquares];              // [80][80] king-move distance
extern int16_t (*taxicab)[kSquares];               // [80][80] files + ranks apart

// The one-step rows (pawn captures, knight, king) once more as plain lists of
// their nextRay chains, in chain order: a loop over a list loads all its
// squares at once, where a walk along the chain waits for each square to
// find the next.
struct JumpRow {
    uint8_t count;
    uint8_t square[8];
};
extern JumpRow jumpRows[kKinds][kSquares];  // filled for classes 1, 2, 6 and 7

void InitDistanceTables();
// Fills nextSquare and nextRay, then jumpRows from them, then the square sets
// of board/square_sets.h.
void BuildMoveTables();
