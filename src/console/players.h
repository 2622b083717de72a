// Who plays which side, and whose turn the panel shows.
#pragma once

#include "board/board_model.h"
#include "search/front_end.h"  // computer, sideToMove

extern Side opponent;    // the side the human plays

inline constexpr const char* sideName[2] = {"White", "Black"};
