// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's move at the console, by the search the command line chose:
// the classic search (the default), or the modern engine. Either way the
// move comes out as the classic driver's does: played on the board, recorded
// in the game record, announced on the panel with its verdict, and charged
// to the clock.
#pragma once

#include <cstddef>

#include "board/board_model.h"

enum class ConsoleSearch { kClassic, kModern };

extern ConsoleSearch consoleSearch;

// Chooses and plays the computer's move for `side` (the classic driver's
// mode 1).
void PlayComputerMove(Side side);

// The modern engine's threads and table size (the command line's --threads
// and --hash; 0 keeps the default), in force when it is made.
void SetModernResources(int threads, std::size_t hashMegabytes);

// A new game: the modern engine forgets the last one's table.
void ForgetComputerGame();

// The modern engine's search of the position on the board, for `side` to
// move: its time from the console's level or time control, its thinking on
// the panel while it is posted, a key press stopping it. Plays the move found
// as the classic driver plays its own.
void PlayModernComputerMove(Side side);
