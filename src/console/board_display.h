// SPDX-License-Identifier: GPL-3.0-or-later
// The board on the left of the screen: 80 cells of 5 columns by 3 rows,
// filled with a light or dark shade, each man shown as its letter in the
// middle of its cell, in reverse video for one side and normal video for the
// other.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern int16_t reverseVideo;     // exchanges the shades and which side is in reverse video
extern int16_t showCoordinates;  // rank digits and file letters on the edge cells

// The middle three characters of the square's cell.
void DrawPiece(Square sq);
// The whole 5 by 3 cell in its shade.
void PaintSquare(Square sq);
// The rank digits and file letters, always in reverse video.
void LabelBoard();
// The evaluation's value of the man on sq in the cell's edge row.
void PaintSquareValue(Square sq);
// With `whole` set, the whole board with the title, the roles and the labels;
// otherwise only the squares a move touched (the rook's squares of a
// castling, the squares beside an en passant target).
void RefreshBoard(Square from, Square to, int16_t whole, int16_t moveFlags);
// The whole board as RefreshBoard draws it, but with the men the cells
// showed last rather than those of the board now: the screen drawn again in
// the middle of a search shows the game's position, not the search's.
void RefreshShownBoard();
// What is typed behind a prompt is echoed by the terminal from `column` of
// the prompt's row on; past the right edge the echo, or the prompt itself,
// runs on into the next row, over the board. Draws the board again when the
// prompt or the line just read ran past the edge.
void RedrawBoardAfterLongEcho(int16_t column);
// Every man's value in its cell, and the score of the human's side.
void ShowBoardValues();
// Asks for a side and a piece and shows the value such a piece would have on
// every square.
void ShowPieceValues();
