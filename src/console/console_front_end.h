// SPDX-License-Identifier: GPL-3.0-or-later
// The console as the search's front end: the status panel shows the search,
// the clock check polls the keyboard, the budget comes from the level or the
// time control, and the move is announced on the screen.
#pragma once

#include "search/front_end.h"

extern const FrontEnd consoleFrontEnd;
