// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's game as the modern engine sees it, and the modern engine's
// moves and scores as XBoard sees them. The game itself stays on the classic
// board (protocol_game.h), which judges the moves and the end of the game;
// the modern engine gets a position of its own, replayed from the game's
// start, so that its repetition rules see the whole game.
#pragma once

#include <string>

#include "board/board_model.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/types.h"

// The game's position for the modern engine: the start FEN set up, then
// every move of the game made, so its history holds the whole game. False
// when the engine refuses the FEN or a move (which the classic board took),
// with `position` then as far as it got.
bool ReplayGame(engine::Position& position);

// The kind a modern promotion makes, on the classic board (kNone when `move`
// promotes to nothing), and back.
PieceKind ClassicKindOf(engine::PieceType type);
engine::PieceType ModernTypeOf(PieceKind kind);

// The classic board's legal move that is the modern engine's `move` for the
// side to move of the game. False when there is none.
bool ClassicMoveFor(engine::Move move, MoveNode& node);

// A modern move as XBoard writes it ("g1f3", castling as the king's move,
// "e7e8a" for a promotion to the cardinal).
std::string ModernMoveToXboard(engine::Move move);
// The legal move of `position` that XBoard's text names; kNoMove if none.
engine::Move ModernMoveFromXboard(const engine::Position& position, const std::string& text);

// A modern score in XBoard's terms: centipawns, or 100000 + N for a mate in
// N moves, -100000 - N when the side to move is mated in N.
long XboardScoreOf(engine::Score score);

// A thinking line: depth, score, centiseconds, nodes and the principal line
// in XBoard's letters. `prefix` (the reply a search on the opponent's time
// assumes) goes before the line when not empty.
std::string ThinkingLineOf(const engine::SearchReport& report, const std::string& prefix);
