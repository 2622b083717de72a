// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the whole screen again as it should stand at that moment: after
// the terminal was resized, after the program was stopped and resumed, and
// on Ctrl-L. A terminal smaller than the game's 80 x 25 gets a one-line
// notice instead, until it is large enough again.
//
// The game's screen is the board, the panel's roles, clocks, move number,
// last move and message, and the prompt. A full-screen view (the command
// summary, the level menu, the board editor) names its own painter while it
// is shown.
#pragma once

// Makes the keyboard call RedrawWholeScreen where it waits for keys.
void InstallScreenRedraw();
void RedrawWholeScreen();

// The painter of the view now shown; nullptr for the game's screen.
void SetViewPainter(void (*painter)());

// The panel's fields that a whole-board refresh leaves out: the roles, both
// clocks and the move number.
void RedrawPanel();

// The notice shown while the terminal is too small.
inline constexpr const char* kTooSmallNotice = "The game needs a terminal of 80x25.";
