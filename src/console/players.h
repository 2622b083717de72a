// Who plays which side, and whose turn the panel shows.
#pragma once

#include "board/board_model.h"

extern Side computer;    // the side the program plays
extern Side opponent;    // the side the human plays
extern Side sideToMove;  // the side whose turn is shown

inline constexpr const char* sideName[2] = {"White", "Black"};
