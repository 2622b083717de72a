// The move selection driver: iterative deepening over the root list.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern int16_t iterationDepth;  // nominal depth of the running search
extern int32_t nodeCount;       // nodes searched in the current search
extern Move hintMove;           // the reply the computer expects
