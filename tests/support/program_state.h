// SPDX-License-Identifier: GPL-3.0-or-later
// One helper that puts the whole program state back to a known start, so
// that every test begins from the same place whatever ran before it.
#pragma once

// Obtains the shared tables (once per test program), builds the move and
// distance tables and clears the position, the switches, the game record,
// the move buffer, the search's memories and the ordering words; empties the
// transposition table (every field) and closes the transposition file. The
// hash keys are drawn afresh from the starting seed, as for the first game of a
// run, so randomSeed is left where those draws leave it; a test of the
// generator itself sets randomSeed first.
void ResetProgramState();

// The console's own settings and the game's roles back to their start-up
// values, with a fixed time per move so that a new game asks for no level.
void ResetConsoleSettings();
