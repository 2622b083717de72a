// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/new_game.h"

#include "board/board_model.h"
#include "board/flags.h"
#include "board/hash_keys.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console/announce.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/computer_move.h"
#include "console/levels.h"
#include "console/players.h"
#include "console/screen_redraw.h"
#include "console/status_panel.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "search/game_reset.h"

// Resets in a fixed order: the game state first, then the sides and clocks, then the time control,
// and last the position, the move timer and the board, drawn over any level menu.
void StartNewGame() {
    ResetGameState();
    ForgetComputerGame();
    opponent = kWhite;
    firstMover = kWhite;
    lastElapsed = 0;
    InstallScreenRedraw();
    ForgetClocks();
    ClearScreen();
    EraseAnnouncement();
    // A level already chosen with a fixed time per move, such as 8, takes neither branch.
    if (timeControlOn) {
        StartControlPeriod();
    } else if (level == 0) {
        ChooseLevel();
    }
    RebuildPosition();
    StartMoveTimer();
    CheckClock(1);
    RefreshBoard(0, 0, 1, 0);
}
