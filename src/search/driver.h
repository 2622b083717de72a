// The move selection driver: iterative deepening over the root list.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern int16_t iterationDepth;  // nominal depth of the running search
extern int32_t nodeCount;       // nodes searched in the current search
extern Move hintMove;           // the reply the computer expects

// Settings of the search, changed by commands at the prompt.
extern int16_t Awindow;        // aspiration window below the expected score
extern int16_t Bwindow;        // aspiration window above it
extern int16_t depthLimit;     // deepest nominal depth an iteration is started with
extern int16_t contempt;       // score of a draw for the side to move
extern int16_t mateThreshold;  // scores beyond it count as mates

// Per-ply search state that a new game resets at ply 0.
extern int16_t captureAtPly[kMaxPly];
extern int16_t pawnSeventhAtPly[kMaxPly];
extern int16_t moveScoreAtPly[kMaxPly];
// The score change of the last move made (from the mover's point of view).
extern int16_t incrementalScore;

// Mode 1: choose and play a move for `side`. Mode 2: think on the opponent's
// time without playing.
void ChooseComputerMove(Side side, int16_t mode);
