// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-state check shared by the fuzz targets and the self-play soak:
// after any input the program accepted, the position and the game record
// must be what a sound game could hold.
//
// It uses no test framework, so the fuzz targets and the tools compile it as
// it is; each fault is described in one line of the returned text.
#pragma once

#include <string>

#include "board/board_model.h"

// Checks the position as it stands:
// - each side has exactly one king, at the head of its piece list;
// - every man on the board has a kind and a side, and every listed square
//   holds a man of that side; the lists hold each man of the board exactly
//   once and pieceIndex points back into them;
// - material, pawn-file counts, the list lengths and both hash keys are those
//   a rebuild from the board gives (the per-kind counts are not: the position
//   analysis recounts them before each search);
// - the game length and the last irreversible ply lie inside the record;
// - an en passant square is an empty square behind a pawn that just made a
//   double step.
// With `toMove` a side (0 or 1), the side not to move must not be in check
// and the en passant pawn must be the other side's; with kNeutral only
// "not both kings in check" is asked. Returns "" when all holds.
std::string CheckPosition(Side toMove);

// Takes the whole game record back ply by ply, checking the position after
// every take-back (with the game's side to move, GameSideToMove), and puts
// the game back exactly as it was afterwards.
// When `startBoard` and `startColor` are given, the board reached at ply 0
// must equal them. Returns "" when all holds.
std::string CheckTakeBackToStart(const int16_t* startBoard = nullptr,
                                 const int16_t* startColor = nullptr);

// Both of the above: the position now (with `toMove` as for CheckPosition)
// and the take-back to the start of the record.
std::string CheckGameState(Side toMove, const int16_t* startBoard = nullptr,
                           const int16_t* startColor = nullptr);

// The parts of the position a make and retract must leave exactly as they
// were, piece-list order included; "" when `before` and the position agree.
std::string ComparePositions(const Position& before, const Position& after, bool compareEpSquare);
