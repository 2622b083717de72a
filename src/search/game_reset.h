// SPDX-License-Identifier: GPL-3.0-or-later
// What every new game puts back, whichever front end starts it: the
// switches, the search settings, an empty game history and search memory,
// fresh hash keys, the computer playing Black, an empty transposition table and the start position
// (board, colours and move counters; the derived data are left for the
// caller to rebuild).
#pragma once

#include "board/board_model.h"

// The reply expected from White at the start of a game: e2-e4.
inline constexpr Move kOpeningHint = MakeMoveWord(14, 34);

void ResetGameState();
