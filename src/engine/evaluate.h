// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's static evaluation: a tapered score between the
// middlegame and the endgame, in centipawns from the side to move. Every
// weight it reads is in the one table of weights.h.
#pragma once

#include "engine/position.h"
#include "engine/types.h"

namespace engine {

Score Evaluate(const Position& pos);

}  // namespace engine
