// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange evaluation: what a move wins or loses on its target square
// when both sides go on capturing there, least valuable man first, and each
// may stop when going on would lose. The attackers are found afresh after
// every capture, so a slider behind a man that has captured joins in, and
// the cardinal and the marshal take part with both their leaps and their
// slides.
#pragma once

#include "engine/position.h"
#include "engine/types.h"

namespace engine {

// The worth of each kind in the exchange, in centipawns; the king's is there
// only to order it last.
constexpr int kSeeValue[kPieceTypes] = {0, 100, 325, 350, 500, 950, 20000, 875, 900};

// Whether the exchange that `m` starts wins at least `threshold` for the
// side that makes it. `m` must be a move the generators give in `pos`.
// Pins are not looked at; castling counts as winning nothing.
bool SeeAtLeast(const Position& pos, Move m, int threshold);

// The exchange's outcome itself, found by bisecting on SeeAtLeast; for
// tests and for reports, not for the search's hot paths.
int SeeValue(const Position& pos, Move m);

}  // namespace engine
