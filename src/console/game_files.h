// SPDX-License-Identifier: GPL-3.0-or-later
// Game files and listings in the current directory.
//
// A game file holds everything needed to resume a game: who plays which
// side, the castling and clock state, the board with its move counters and
// the whole game record, as lines of decimal numbers. A listing shows the
// moves with the computer's scores, depths, node counts and times, for
// reading only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board_model.h"

// "save": asks for a name (default "chess.000") and writes the game there.
void SaveGameFile();
// "get": asks for a name (default "chess.000") and resumes the game saved
// there. A file that cannot be read, or whose contents the program could
// not hold, leaves the game exactly as it was ("Load failed").
void LoadGameFile();
// "list", and at the end of the program: asks whether to write a listing
// and under which name (default "chess.lst").
void WriteGameListing();

inline constexpr const char* kDefaultGameFile = "chess.000";
inline constexpr const char* kDefaultListingFile = "chess.lst";
// The game record has room for 511 plies: entry 0 is never used.
inline constexpr int16_t kMaxLoadedPlies = kGameRecordSize - 1;

// The game file's contents, read whole and checked before anything of the
// running game is changed.
struct GameFileImage {
    Side computer;
    Side opponent;
    int16_t lastIrreversible;
    int16_t castled[2];
    int16_t timeControlOn;
    int16_t moveOverhead;
    int32_t secondsLeft[2];
    int16_t movesLeft[2];
    int16_t board[kSquares];
    int16_t color[kSquares];
    int16_t moveCount[kSquares];
    int16_t gameLength;
    GameRecord record[kGameRecordSize];  // entries 1..gameLength
};

// Asks "File name: " for a file to write or read, naming the default that
// an empty line gives; false at the end of input (and for a name longer
// than `size` - 1), when nothing is to be done.
bool AskGameFileName(char* name, std::size_t size, const char* fallback);
// A message followed by a file name, cut to the panel's width.
void PutMessageWithFileName(const char* message, const char* name);

// Writes the running game to the file; false when the file could not be
// created or written whole.
bool WriteGameFile(const char* name);
// Reads and checks the file into `image`; false when it cannot be opened or
// fails a check (then `image` may hold part of the file).
bool ReadGameFile(const char* name, GameFileImage& image);
// Makes a checked image the running game.
void InstallGameImage(const GameFileImage& image);
// Writes the listing of the running game; false when the file could not be
// created or written whole.
bool WriteListingFile(const char* name);
