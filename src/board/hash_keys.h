// Random keys of every side, kind and square, and the program's one
// pseudo-random generator. positionKey and positionCheck (in the position)
// are the XOR of these keys over every man on the board.
#pragma once

#include <cstdint>

#include "board/board_model.h"

struct HashKey {
    uint32_t key;    // goes into positionKey
    uint32_t check;  // goes into positionCheck
};
static_assert(sizeof(HashKey) == 8);

extern HashKey (*hashKeys)[kKinds][kSquares];  // [2][10][80]
