// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up test positions from FEN.
#pragma once

#include <string>

#include "board/board_model.h"

// The start position of this game.
inline constexpr const char* kStartFen =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";

// Reads `fen` into the position and returns the side to move. A FEN the
// reader refuses fails the calling test (with the reader's reason) and
// leaves the position as it was.
Side SetFen(const std::string& fen);
