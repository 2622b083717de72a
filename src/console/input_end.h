// SPDX-License-Identifier: GPL-3.0-or-later
// The end of standard input. Once no more input can come, the program ends
// as "quit" does: no further move is asked for. Questions on the way out,
// such as the listing's, are still put and find no answer.
#pragma once

#include <cstdint>

extern int16_t inputEnded;  // 1 once a read found the end of input

// Called by every read that finds the end of input: remembers it and asks
// the main loop to leave (flags.quit).
void NoteEndOfInput();
