// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of the attack map. The knight's jumps and the king's steps as
// whole-board masks, so that FillAttackMap adds such a man with a few 16-byte
// operations instead of one store per square; the sliders' lines as plain
// lists of squares, each ray closed by a square off the board. (The pawns
// need no table: their captures are the pawns' own squares moved by a step.)
#pragma once

#include <cstdint>

#include "board/board_model.h"

// The squares a knight or a king on a given square attacks: 0xFF (-1) in
// `count` on each target, subtracted from the counts (the pawns' sums keep
// them negated), and the high byte of the man's controlWeight in `bits`,
// ORed in. Both are zero everywhere else.
struct alignas(16) StepMask {
    uint8_t count[kSquares];
    uint8_t bits[kSquares];
};

enum StepMaskRow : int {
    kKnightSteps = 0,
    kKingSteps = 1,
    kStepMaskRows = 2,
};

struct StepMaskTable {
    StepMask row[kStepMaskRows][kSquares];
};

// Indexed by StepMaskRow and square; built at compile time from the board's
// geometry (the tests hold it against the move tables' one-step rows).
extern const StepMaskTable stepMasks;

// The king's row once more with its counts as they are, 1 on each target
// square (0 elsewhere): the map starts its sums from them.
struct alignas(16) StepCounts {
    uint8_t count[kSquares];
};
struct KingCountTable {
    StepCounts row[kSquares];
};
extern const KingCountTable kingCounts;

// The lines of a slider of line kind bishop, rook or queen on a square: its
// rays one after another, nearest square first, each closed by kLineEnd; rays
// of no square are left out. resume[p] is where the walk goes on after
// stopping at place p: the first place of the next ray, or `length` after
// the last. square[length] is kLineEnd as well: no ray starts with it, so a
// walk that resumes on it has come to the end. `bits` is the high byte of
// the line kind's controlWeight.
constexpr uint8_t kLineEnd = kSquares;
constexpr int kLineListSize = 40;
// 128 bytes, so that a square's entry is found with one shift (and never
// spans more than two cache lines).
struct alignas(128) AttackLines {
    uint8_t square[kLineListSize];
    uint8_t resume[kLineListSize];
    uint8_t length;
    uint8_t bits;
};
static_assert(sizeof(AttackLines) == 128);

enum AttackLineRow : int {
    kBishopLines = 0,
    kRookLines = 1,
    kQueenLines = 2,
    kAttackLineRows = 3,
};

struct AttackLineTable {
    AttackLines row[kAttackLineRows][kSquares];
};

extern const AttackLineTable attackLines;
