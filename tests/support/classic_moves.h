// SPDX-License-Identifier: GPL-3.0-or-later
// The classic engine's legal moves, as text, for tests that hold the modern
// engine against it. Both work on the classic engine's one position.
#pragma once

#include <string>
#include <vector>

#include "board/board_model.h"

// The legal moves of `side` in the classic position, in coordinate form
// ("g1f3", "f1i1", "e7e8c"), sorted.
std::vector<std::string> ClassicLegalMoves(Side side);

// Plays the legal move of `side` that `text` names on the classic position.
// False (and nothing played) when there is none.
bool PlayClassicMove(Side side, const std::string& text);
