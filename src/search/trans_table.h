// The in-memory transposition table: one half per side to move, addressed by
// the low bits of positionKey and verified by positionCheck.
#pragma once

#include <cstdint>

struct [[gnu::packed]] TableEntry {
    uint32_t check;  // positionCheck of the position stored
    uint16_t move;   // best move found, 0 if none
    uint8_t bounds;  // 1 exact, 2 lower bound, 4 upper bound
    uint8_t depth;   // remaining depth searched; 0 marks a free slot
    int16_t score;   // from the point of view of the side to move
};
static_assert(sizeof(TableEntry) == 10);

constexpr int kTableHalf = 2048;

extern TableEntry (*transTable)[kTableHalf];  // [2][2048]

extern int16_t probeLimit;  // slots looked at beyond a position's home slot

// Frees every slot (only while the table is in use, flags.hash).
void ClearTransTable();
