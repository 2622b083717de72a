// SPDX-License-Identifier: GPL-3.0-or-later
// The classic search's lines and scores as a GUI reads them, for both
// protocols: moves in coordinates with the GUIs' promotion letters, and mate
// scores as a number of moves.
#pragma once

#include <cstdint>
#include <string>

#include "board/board_model.h"

// The kind a classic move promotes to, kNone for no promotion.
PieceKind ClassicPromotionOf(const MoveNode& node);

// Whether a classic score is a mate, and then the moves to it in `moves`:
// N when the side to move mates in N moves, -N when it is mated in N.
bool ClassicMateMoves(int16_t score, int32_t& moves);

// A line of the classic search (line[1], line[2], ... up to the first 0),
// from the position at the root, in the GUIs' coordinates. The line keeps
// only the squares of its moves, so the letters of its promotions are found
// here: the men are followed along the line on a copy of the board, and a
// pawn that reaches its last rank becomes the kind the root list names for
// the first move (the one whose score is `score`), and further on the
// queen, which the search takes first among the promotions.
std::string ClassicLineText(int16_t score, const Move* line);
