// The end of standard input. Once no more input can come, the program ends
// as "quit" does, and questions that could no longer be answered are not
// asked.
#pragma once

#include <cstdint>

extern int16_t inputEnded;  // 1 once a read found the end of input

// Called by every read that finds the end of input: remembers it and asks
// the main loop to leave (flags.quit).
void NoteEndOfInput();
