// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory transposition table: one half per side to move, addressed by
// the low bits of positionKey and verified by positionCheck.
#pragma once

#include <cstdint>

#include "board/board_model.h"

struct [[gnu::packed]] TableEntry {
    uint32_t check;  // positionCheck of the position stored
    uint16_t move;   // best move found, 0 if none
    uint8_t bounds;  // 1 exact, 2 lower bound, 4 upper bound
    uint8_t depth;   // remaining depth searched; 0 marks a free slot
    int16_t score;   // from the point of view of the side to move
};
static_assert(sizeof(TableEntry) == 10);

constexpr int kTableHalf = 2048;
constexpr uint32_t kTableSlotMask = kTableHalf - 1;

constexpr uint8_t kExactBound = 1;
constexpr uint8_t kLowerBound = 2;
constexpr uint8_t kUpperBound = 4;

// What a probe puts into beta to tell the search that the score it returns
// is exact and the node is done.
constexpr int16_t kExactHitBeta = -20000;

extern TableEntry (*transTable)[kTableHalf];  // [2][2048]

// How many slots after the home slot a position may have moved to (6, set by
// every new game): a position is looked for in at most probeLimit + 1 slots.
extern int16_t probeLimit;

// Looks the current position up for `side` to move at a node with `depth`
// (>= 1) plies left. On a hit returns 1 and sets expectedReply to the stored
// move; an exact score goes into `score` with beta set to kExactHitBeta, a
// lower bound above alpha raises alpha to one below it. Returns 0 otherwise,
// changing nothing.
int16_t ProbeTable(Side side, int16_t depth, int16_t& alpha, int16_t& beta, int16_t& score);

// Remembers the result of a node for `side` to move: its score, the depth it
// was searched with, the window it was searched in (which gives the kind of
// bound) and its best move. A slot holding a different position searched
// deeper is never overwritten.
void StoreInTable(Side side, int16_t score, int16_t depth, int16_t alpha, int16_t beta, Move move);

// Frees every slot, when the table is in use (flags.hash).
void ClearTransTable();
