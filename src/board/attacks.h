// The attack test: does any man of a side reach a square? It is the
// program's legality test (the mover's king after a move) and the castling
// path test.
#pragma once

#include "board/board_model.h"

// 1 if a man of `side` (0 or 1) attacks `square`, else 0. What stands on the
// square makes no difference: a man defending it counts as attacking it.
// The king of `side` is found at pieceList[side][0].
int16_t SquareAttacked(Square square, Side side);

// The same test on any board and colours (a board being checked before it
// becomes the position): the king of `side` is looked for on the board.
int16_t SquareAttackedOnBoard(const int16_t* board, const int16_t* color, Square square, Side side);
