// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/players.h"

// Works out the turn by parity: White first, three plies played, Black moves.
Side opponent = kWhite;
Side firstMover = kWhite;

Side GameSideToMove() {
    return pos.gameLength % 2 == 0 ? firstMover : opposite[firstMover];
}
