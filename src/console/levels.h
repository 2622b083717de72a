// SPDX-License-Identifier: GPL-3.0-or-later
// The level menu: ten time controls or fixed times per move to choose from.
#pragma once

#include <cstdint>

struct LevelChoice {
    const char* menuLine;  // the line shown in the menu
    int16_t controlMoves;
    int16_t controlMinutes;
};

inline constexpr int kLevels = 10;
extern const LevelChoice levelTable[kLevels];

// Shows the menu, reads the level and starts its control period, then
// redraws the board. An answer outside 1..10 (or no number) keeps 60 moves
// in 5 minutes.
void ChooseLevel();
