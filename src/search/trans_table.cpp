// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/trans_table.h"

#include "board/flags.h"
#include "board/search_memory.h"

TableEntry (*transTable)[kTableHalf] = nullptr;
int16_t probeLimit = 6;

namespace {

uint32_t HomeSlot() {
    return pos.positionKey & kTableSlotMask;
}

uint32_t SlotAfter(uint32_t home, int16_t step) {
    return (home + static_cast<uint32_t>(step)) & kTableSlotMask;
}

}  // namespace

int16_t ProbeTable(Side side, int16_t depth, int16_t& alpha, int16_t& beta, int16_t& score) {
    TableEntry* half = transTable[side];
    const uint32_t home = HomeSlot();
    // The walk stops on the first slot with the position; a slot with the
    // position but too little depth is a miss, the later ones are not read.
    const uint32_t check = pos.positionCheck;
    TableEntry* slot = &half[home];
    if (home + probeLimit < kTableHalf) {
        // No wrap past the end of the half: the slots follow in memory.
        TableEntry* const lastSlot = slot + (probeLimit > 0 ? probeLimit : 0);
        while (slot->check != check && slot != lastSlot) ++slot;
    } else {
        for (int16_t step = 0; step <= probeLimit; ++step) {
            slot = &half[SlotAfter(home, step)];
            if (slot->check == check) break;
        }
    }
    if (slot->check != check || slot->depth < depth) return 0;

    searchMemory.expectedReply = slot->move;
    if (slot->bounds & kExactBound) {
        score = slot->score;
        beta = kExactHitBeta;
    } else if ((slot->bounds & kLowerBound) && slot->score > alpha) {
        alpha = static_cast<int16_t>(slot->score - 1);
    }
    return 1;
}

void StoreInTable(Side side, int16_t score, int16_t depth, int16_t alpha, int16_t beta, Move move) {
    TableEntry* half = transTable[side];
    const uint32_t home = HomeSlot();
    // Passes over slots that hold other positions searched deeper; the same
    // position is always overwritten, whatever its depth.
    const uint32_t check = pos.positionCheck;
    TableEntry* slot = &half[home];
    if (home + probeLimit < kTableHalf) {
        // No wrap past the end of the half: the slots follow in memory.
        TableEntry* const lastSlot = slot + (probeLimit > 0 ? probeLimit : 0);
        while (slot->check != check && slot->depth > depth && slot != lastSlot) ++slot;
    } else {
        for (int16_t step = 0; step <= probeLimit; ++step) {
            slot = &half[SlotAfter(home, step)];
            if (slot->check == check || slot->depth <= depth) break;
        }
    }
    if (slot->check != check && slot->depth > depth) return;

    slot->check = check;
    slot->depth = static_cast<uint8_t>(depth);
    slot->score = score;
    slot->move = move;
    slot->bounds = score < alpha ? kUpperBound : score > beta ? kLowerBound : kExactBound;
}

void ClearTransTable() {
    if (!flags.hash) return;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kTableHalf; ++i) transTable[side][i].depth = 0;
    }
}
