// Everything the search asks of the console, in one place: the status panel
// fields that show its progress, the clock check (which also polls the
// keyboard), the clock values the driver budgets with, who plays which side,
// and the announcement of the move chosen. The search reaches the console
// through this header only, so another front end could take its place.
#pragma once

#include "console/announce.h"      // AnnounceMove
#include "console/clock.h"         // CheckClock, StartControlPeriod, the budget and clocks
#include "console/players.h"       // computer, sideToMove
#include "console/status_panel.h"  // ShowSearchDepth, ShowVariation, ShowRootMove, ...
