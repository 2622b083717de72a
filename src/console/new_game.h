// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the whole program back to the start of a game: switches and search
// settings to their defaults, an empty game history and search memory, fresh
// hash keys, the start position, the time control settled (or a level asked
// for), the move timer restarted and the screen redrawn.
#pragma once

#include "board/board_model.h"
#include "search/game_reset.h"  // kOpeningHint

void StartNewGame();
