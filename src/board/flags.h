// SPDX-License-Identifier: GPL-3.0-or-later
// The game switches that the search, the command interpreter and the display
// all read. Each is 0 (off) or 1 (on). They are the game's shared state beside
// the position and the game record, so they live with the board model: below
// the search, the console and the protocol that read them, and above the
// platform, which knows nothing of a game.
#pragma once

#include <cstdint>

struct Flags {
    int16_t gameOver;   // the game has ended; the computer no longer moves by itself
    int16_t post;       // show the search analysis while the computer thinks
    int16_t quit;       // leave the program
    int16_t reverse;    // board drawn from Black's side
    int16_t bothSides;  // the computer plays both sides
    int16_t hash;       // the transposition table is in use
    int16_t force;      // moves are entered for both sides; the computer does not answer
    int16_t easy;       // the computer does not think on the human's time
    int16_t beep;       // ring the bell after the computer's move
    int16_t timeUp;     // the running search must stop now
};

extern Flags flags;
