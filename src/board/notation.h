// SPDX-License-Identifier: GPL-3.0-or-later
// Move texts. FormatMove writes a move in four forms: the coordinate form
// (moveText1, "g1f3"), which every display of a move uses, and three shorter
// algebraic forms that exist for matching what the human types.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern char moveText1[6];  // coordinate form, "g1f3", "e7e8q"
extern char moveText2[6];  // short form, "Nf3", "e4", "ed", "o-o"
extern char moveText3[6];  // with the from-rank, "N1f3", "ed5", "O-O"
extern char moveText4[6];  // with the from-file, "Ngf3"; empty for pawn moves

// Fills the four texts for the move from -> to with the given MoveNode flags.
// It reads the man on `from`, so after the move has been made it yields the
// coordinate form only (without a promotion letter).
void FormatMove(Square from, Square to, int16_t moveFlags);
