// SPDX-License-Identifier: GPL-3.0-or-later
// The game as the protocol keeps it: the position it started from, every
// move played since, and the side to move. A take-back sets the start
// position up again and plays the moves that remain, so the position, the
// game record and the repetition counters come out exactly as play left
// them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/board_model.h"

struct ProtocolGame {
    std::string startFen;  // this program's letters
    std::vector<MoveNode> moves;
    Side toMove = kWhite;
};

extern ProtocolGame protocolGame;

// The start arrays of the variants, as FENs in this program's letters.
extern const char* const kVarnoStartFen;
extern const char* const kCapablancaStartFen;
extern const char* const kGothicStartFen;

// Sets up a new game from `fen` (this program's letters). Refused, with the
// position and the game left exactly as they were, when the FEN reader
// refuses it.
bool StartGameFrom(const std::string& fen, std::string& error);

// The legal move of `side` from -> to (promoting to `promotion`, which must
// be given exactly when the move promotes), in `node`. False when there is
// none.
bool FindLegalMove(Side side, Square from, Square to, PieceKind promotion, MoveNode& node);

// Whether the game record has room for one more move and the search path
// above it.
bool GameHasRoom();

// Plays a legal move for the side to move and records it.
void PlayGameMove(const MoveNode& node);
// Records a move that the search has already played and recorded for the
// side to move.
void NoteGameMove(const MoveNode& node);

// Takes back the last `plies` moves (no more than were played).
void TakeBackMoves(std::size_t plies);

// The end of the game by rule, for the side to move.
enum class GameEnd { kNotOver, kWhiteMates, kBlackMates, kStalemate, kRepetition, kFiftyMoves };
GameEnd JudgeGame();
// "1-0 {White mates}" and the others; empty for kNotOver.
const char* ResultText(GameEnd end);

// The number of moves `side` has made in this game.
int CountMovesOf(Side side);
