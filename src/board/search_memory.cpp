// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/search_memory.h"

#include <cstring>

// Holds the search's shared tables and zeroes the repetition counters, nothing else, on request.
uint8_t* history = nullptr;
SearchMemory searchMemory;

void ClearRepetitionCounts() {
    std::memset(searchMemory.repetitionCount, 0, sizeof searchMemory.repetitionCount);
}
