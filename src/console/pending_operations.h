// INTERIM: the evaluation's operations and state that the console reads,
// until the evaluation is merged here. Delete with pending_operations.cpp.
#pragma once

#include <cstdint>

#include "board/board_model.h"

extern int16_t phase;
extern int16_t latePhase;
extern int16_t randomSpread;
extern int16_t xwndw;
extern int16_t minorsDeveloped[2];
extern int16_t positionalScore[kMaxPly];

void PrepareEvaluation();
void FullScore(Side side, int16_t& score);
