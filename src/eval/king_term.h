// The positional term of a king: its square value, the safety scan of its
// approaches while an attack is possible, castling, open files near it and
// the attacked test.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern const int16_t kingThreat[36];

// The king of ev.evalSide on sq.
int16_t KingTerm(Square sq);

// Adds the safety terms of the king of ev.evalSide on sq to value.
void KingExposure(Square sq, int16_t& value);
