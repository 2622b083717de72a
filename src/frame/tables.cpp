// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/tables.h"

#include <cstring>
#include <new>

#include "board/board_model.h"
#include "board/hash_keys.h"
#include "board/move_tables.h"
#include "board/search_memory.h"
#include "search/trans_table.h"

namespace {

// Obtains the program's nine shared tables and points the global table pointers at them.
// AllocateTables takes the blocks from the given allocator, or from this heap one, which reports
// failure as null instead of throwing. It clears them and only then sets the pointers.
// SetUpTablesOnce adds the building of the distance and move tables.
void* HeapAllocate(std::size_t bytes) {
    return ::operator new(bytes, std::nothrow);
}

// These tie the byte counts to the element types, so a changed type or dimension stops the build.
// For example, 10 * 80 * 80 one-byte entries make the 64000 of kTableBytes[2].
static_assert(sizeof(uint8_t) * kHistorySize == kTableBytes[0]);
static_assert(sizeof(GameRecord) * kGameRecordSize == kTableBytes[1]);
static_assert(sizeof(uint8_t) * 10 * kSquares * kSquares == kTableBytes[2]);
static_assert(sizeof(int16_t) * kSquares * kSquares == kTableBytes[4]);
static_assert(sizeof(HashKey) * 2 * kKinds * kSquares == kTableBytes[6]);
static_assert(sizeof(TableEntry) * 2 * kTableHalf == kTableBytes[7]);
static_assert(sizeof(MoveNode) * kMoveBufferSize == kTableBytes[8]);

}  // namespace

bool AllocateTables(TableAllocator allocate) {
    if (allocate == nullptr) allocate = HeapAllocate;
    void* block[9];
    for (int i = 0; i < 9; ++i) {
        block[i] = allocate(kTableBytes[i]);
        if (block[i] == nullptr) return false;
    }
    // Start every table from zeros so that nothing ever reads stale memory.
    for (int i = 0; i < 9; ++i) std::memset(block[i], 0, kTableBytes[i]);
    history = static_cast<uint8_t*>(block[0]);
    gameRecord = static_cast<GameRecord*>(block[1]);
    nextRay = static_cast<uint8_t(*)[kSquares][kSquares]>(block[2]);
    nextSquare = static_cast<uint8_t(*)[kSquares][kSquares]>(block[3]);
    distance = static_cast<int16_t(*)[kSquares]>(block[4]);
    taxicab = static_cast<int16_t(*)[kSquares]>(block[5]);
    hashKeys = static_cast<HashKey(*)[kKinds][kSquares]>(block[6]);
    transTable = static_cast<TableEntry(*)[kTableHalf]>(block[7]);
    moveBuffer = static_cast<MoveNode*>(block[8]);
    return true;
}

bool SetUpTablesOnce() {
    static bool ready = false;
    if (ready) return true;
    if (!AllocateTables()) return false;
    InitDistanceTables();
    BuildMoveTables();
    // Set last, so after a failed allocation the next call tries again.
    ready = true;
    return true;
}
