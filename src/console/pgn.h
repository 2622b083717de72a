// SPDX-License-Identifier: GPL-3.0-or-later
// The game in Portable Game Notation, for other chess programs: command
// "pgn". The file holds the Seven Tag Roster (the players as "Human" or
// "Computer", as the record shows each side played, the result once the game
// is over), the tags of XBoard's
// Capablanca variant with the start position as FEN, and the moves in
// standard algebraic notation. XBoard writes our cardinal as A and our
// marshal as C, so the FEN and the moves use those letters.
#pragma once

#include <string>

#include "board/board_model.h"

// "pgn": asks for a name (default "chess.pgn") and writes the game there.
void SaveGamePgn();

inline constexpr const char* kDefaultPgnFile = "chess.pgn";

// The whole text of the file for the game as it stands. The position, the
// game record and the search's counters are as they were afterwards.
std::string GamePgn();

// Writes GamePgn() to the file; false when it could not be written whole.
bool WritePgnFile(const char* name);

// The move (a legal move of `side` in the position as it stands) in SAN
// with XBoard's letters, check and mate marks included.
std::string MoveSan(Side side, const MoveNode& move);
