// One helper that puts the whole program state back to a known start, so
// that every test begins from the same place whatever ran before it.
#pragma once

// Obtains the shared tables (once per test program), builds the move and
// distance tables and clears the position, the switches and the game record.
void ResetProgramState();
