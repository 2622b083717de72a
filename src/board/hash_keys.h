// SPDX-License-Identifier: GPL-3.0-or-later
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

// State of the generator, in 1 .. 2^31 - 2. It starts at kInitialRandomSeed
// and is never reseeded, so the keys of the first game of a run are always
// the same.
constexpr uint32_t kInitialRandomSeed = 7613941;
extern uint32_t randomSeed;

// Park and Miller's minimal standard generator. The result is the low 16 bits
// of the new seed read as a signed number and made non-negative, so it lies
// in 0..32768 (32768 when the low half is 0x8000).
int32_t NextRandom();

// Refills hashKeys for sides 0 and 1, kinds 1..9 and squares 0..79, in that
// nesting order, with four draws per entry. Kind 0 is left alone.
void InitHashKeys();

// XORs key(side, kind, square) into both position hashes.
inline void ToggleHashKey(Side side, PieceKind kind, Square square) {
    const HashKey& k = hashKeys[side][kind][square];
    pos.positionKey ^= k.key;
    pos.positionCheck ^= k.check;
}
