// What the search remembers between nodes and searches and the move
// generators read to order their lists: the history table, the killer and
// preferred moves per ply, the expected reply, and the repetition counters
// that making and retracting moves keep.
#pragma once

#include <cstdint>

#include "board/board_model.h"

constexpr int kHistorySize = 8192;

extern uint8_t* history;  // [kHistorySize], one byte per move key
