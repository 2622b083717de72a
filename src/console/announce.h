// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's move on the screen: the squares it touched, the move text,
// the bell, and the verdict on the game drawn from the move's score and
// flags. With the analysis posted it also shows the node statistics and how
// far the move buffer has been filled.
#pragma once

#include <cstdint>

// Called once per computer move, after the move was played (or found not to
// be playable, when moveText1 is empty).
void AnnounceMove();

// The verdict for a chosen move with this score and these flags, or an
// empty text when there is none.
const char* MoveVerdict(int16_t score, int16_t moveFlags);

// Writes the last move announced and its verdict again (after the screen
// was cleared); EraseAnnouncement wipes them once the moves they speak of
// have been taken back.
void RedrawAnnouncement();
void EraseAnnouncement();
