// SPDX-License-Identifier: GPL-3.0-or-later
// Who plays which side, and whose turn the panel shows.
#pragma once

#include "board/board_model.h"
#include "search/front_end.h"  // computer, sideToMove

extern Side opponent;    // the side the human plays

// The side to move when the game record is empty: White at a new game; after
// editing or loading, the side then to move. Each ply played or taken back
// hands the move over, so the game's side to move follows from the length
// of the record.
extern Side firstMover;
Side GameSideToMove();

inline constexpr const char* sideName[2] = {"White", "Black"};
