// SPDX-License-Identifier: GPL-3.0-or-later
// Reaching many positions by play: one random legal move at a time.
#pragma once

#include <random>
#include <vector>

#include "board/board_model.h"

// Makes the first legal move of `moves` in a random order that does not take
// a king (the game goes on only with both kings on the board). False when
// there is none: the side to move is mated or stalemated.
bool MakeRandomLegalMove(Side side, std::vector<MoveNode> moves, std::mt19937& random);

// The same over all the moves of `side` in the position, generated at ply 1.
bool MakeRandomLegalMove(Side side, std::mt19937& random);

// The moves of `side` in the position, generated at ply 1.
std::vector<MoveNode> MovesOf(Side side);
