// Positional terms of the knight, bishop, rook and queen (the cardinal and the
// marshal are scored as a bishop or a rook plus a knight), the attacked or
// hanging test that each term ends with, and the escape test for a hanging man.
// Every term scores the man on one square for ev.evalSide.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern const int16_t bishopMobility[16];
extern const int16_t rookMobility[17];

int16_t KnightTerm(Square sq);
int16_t BishopTerm(Square sq);
int16_t RookTerm(Square sq);
int16_t QueenTerm(Square sq);

// The attacked/hanging reading for a man of ev.evalSide on sq whose own
// attack bit is ownBit (0x0800 minor, 0x0400 rook, 0x0200 queen): adds the
// penalty to value and counts hanging men.
void ApplyAttackedTest(Square sq, int16_t ownBit, int16_t& value);

// 1 when the man of ev.evalSide on sq has no square to go to that is safe.
int16_t HasNoSafeMove(Square sq);
