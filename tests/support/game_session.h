// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh game for the fuzz targets and the self-play soak: the whole
// program state back to its start, the clock standing still, the keyboard
// replaced by a text, and the screen output captured instead of written.
#pragma once

#include <string>

// Resets the whole program state (tables built once), sets a fixed time per
// move so that no level is asked for, freezes the clock, makes `input` the
// only keyboard input (as from a pipe: no key poll ever finds a key), starts
// capturing the screen output and sets up a new game.
void StartFreshGame(const std::string& input);

// Throws away the screen output captured so far.
void DiscardScreenOutput();

// Puts the keyboard, the clock and the screen output back to the real ones.
void EndGameSession();
