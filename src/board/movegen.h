// SPDX-License-Identifier: GPL-3.0-or-later
// The move generators: every pseudo-legal move of a side (castling and en
// passant included) with its ordering value, or only the captures and queen
// promotions for the capture search. They append to moveBuffer as the list
// of one ply: entries plyStart[ply] .. plyStart[ply+1]-1.
//
// Neither tests whether the mover's king is left attacked; only castling is
// tested for legality here.
#pragma once

#include "board/board_model.h"

// The ordering references of the list being generated: MoveList sets them
// from the search's memory and AddMove compares each move against them.
extern Move orderPvMove;
extern Move orderKiller1;
extern Move orderKiller2;
extern Move orderKiller3;
extern Move orderKiller4;

// All moves of `side` at `ply`: the men from the end of the piece list down
// to the king, then king-side and queen-side castling. Does nothing for a
// ply >= kMaxPly - 1, where plyStart has no room for the end of the list.
void MoveList(Side side, int16_t ply);

// Captures and queen promotions of `side` at `ply`, king first, scored by
// the value of what is taken. Same ply guard as MoveList.
void CaptureList(Side side, int16_t ply);

// Appends the moves of the man on `square` (used by MoveList).
void GenerateMovesFrom(int16_t ply, Square square, Side side, Side otherSide);

// Scores one move and appends it; a promotion becomes six entries (queen,
// cardinal, marshal, knight, rook, bishop). An entry that would land at or
// beyond the end of moveBuffer is dropped.
void AddMove(int16_t ply, Square from, Square to, int16_t flags, Side otherSide);
