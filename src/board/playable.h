// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a board can be played on: the rules every position of a game keeps,
// which the editor, the game-file loader and the FEN reader test before a
// board they were given becomes the position.
#pragma once

#include <cstdint>

#include "board/board_model.h"

enum class PlayableFault : int16_t {
    kPlayable = 0,
    kKingCount,         // a side without a king, or with more than one
    kTooManyMen,        // more than 20 men of a side, king included
    kManWithoutKind,    // a square with a side but no kind, a kind but no side, or neither known
    kNotToMoveInCheck,  // the side not to move is in check: its king could be taken
};

// The first fault of `board` and `color` with `sideToMove` to move, or
// kPlayable. Reads only the two arrays (and the move tables, for the check).
PlayableFault CheckPlayable(const int16_t* board, const int16_t* color, Side sideToMove);
