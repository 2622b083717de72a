// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/input_end.h"

#include "board/flags.h"

// Lets callers tell ended input from an overlong name.
int16_t inputEnded = 0;

// Repeated calls change nothing further.
void NoteEndOfInput() {
    inputEnded = 1;
    flags.quit = 1;
}
