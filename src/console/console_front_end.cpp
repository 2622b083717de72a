// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_front_end.h"

#include "console/announce.h"
#include "console/clock.h"
#include "console/status_panel.h"
#include "search/driver.h"

namespace {

// Seconds for one move: the time control's share, or the fixed time per
// move; thinking on the human's time has no budget to speak of.
int32_t ConsoleMoveBudget(Side side, int16_t mode) {
    if (mode == 2) return 99999;
    if (timeControlOn) {
        return ControlMoveBudget(periodClock.movesLeft[side], periodClock.secondsLeft[side],
                                 moveOverhead, controlMoves);
    }
    if (level > kMaxMoveBudget) return kMaxMoveBudget;
    if (level < -kMaxMoveBudget) return -kMaxMoveBudget;
    return level;
}

// Under a time control the move's time comes off the side's period, and a
// period whose moves are all played starts anew. The overhead is kept off
// the budget only, as a margin: charged as well, it took a second of every
// move that nobody used.
void ChargeConsoleMove(Side side) {
    if (!timeControlOn) return;
    ChargeMeasuredMove(side);
    if (periodClock.movesLeft[side] == 0) StartControlPeriod();
}

}  // namespace

const FrontEnd consoleFrontEnd = {
    ConsoleMoveBudget, ShowMoveNumber, EraseAnalysis, ShowSearchDepth, ShowRootMove,
    ShowVariation,     CheckClock,     AnnounceMove,  ChargeConsoleMove,
};

const FrontEnd* frontEnd = &consoleFrontEnd;
