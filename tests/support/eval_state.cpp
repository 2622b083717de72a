// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval_state.h"

#include "eval/evaluate.h"
#include "eval/position_analysis.h"

void ResetEvalState() {
    ev = EvalState{};
    analysis = AnalysisState{};
    iterationDepth = 0;
    // The values a new game starts with: the first evaluation recomputes
    // every weight.
    ev.phase = -1;
    ev.latePhase = -1;
    ev.xwndw = 90;
    ev.positionalScore[0] = 12000;
}
