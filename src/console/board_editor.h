// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up a position by hand: a piece letter and a square put a man of
// the side being edited there, "#" empties the board, "X" changes the side
// being edited and "." returns to play.
#pragma once

#include <cstdint>

#include "board/board_model.h"

void BoardEditor();

// What one word of the editor did. A word can do several things, in this
// order: empty the board ("#"), change the side ("x" or "X"), set the square
// named by its second and third characters, and ask to leave (".").
struct EditorWordEffect {
    bool clearedBoard = false;
    bool changedSide = false;
    Square square = kNoSquare;  // the square set, if any
    bool leave = false;
};

// Applies one word to the board (kinds and colours only) and to the side
// being edited.
EditorWordEffect ApplyEditorWord(const char* word, Side& editSide);

