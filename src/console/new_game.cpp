#include "console/new_game.h"

#include "board/board_model.h"
#include "board/hash_keys.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/levels.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "frame/flags.h"
#include "search/driver.h"
#include "search/trans_table.h"

void StartNewGame() {
    // The next evaluation recomputes its weights.
    ev.phase = -1;
    ev.latePhase = -1;

    flags.bothSides = flags.reverse = flags.quit = flags.post = flags.gameOver = flags.force = 0;
    flags.beep = flags.easy = flags.hash = 1;

    lastElapsed = 0;
    nodeCount = 0;
    ev.randomSpread = 0;
    Awindow = 90;
    Bwindow = 90;
    ev.xwndw = 90;
    depthLimit = 6;
    contempt = 0;
    pos.gameLength = 0;
    pos.lastIrreversible = 1;
    mateThreshold = 9000;
    hintMove = kOpeningHint;

    ClearRepetitionCounts();
    analysis.minorsDeveloped[kWhite] = analysis.minorsDeveloped[kBlack] = 0;
    pos.castled[kWhite] = pos.castled[kBlack] = 0;

    captureAtPly[0] = 0;
    pawnSeventhAtPly[0] = 0;
    ev.positionalScore[0] = 12000;
    moveScoreAtPly[0] = 12000;

    opponent = kWhite;
    computer = kBlack;
    firstMover = kWhite;

    for (int i = 0; i < kMoveBufferSize; ++i) moveBuffer[i].from = moveBuffer[i].to = 0;
    probeLimit = 6;
    ClearTransTable();
    InitHashKeys();

    for (int sq = 0; sq < kSquares; ++sq) {
        pos.board[sq] = initialBoard[sq];
        pos.color[sq] = initialColor[sq];
        pos.moveCount[sq] = 0;
    }
    ClearScreen();
    if (timeControlOn) {
        StartControlPeriod();
    } else if (level == 0) {
        ChooseLevel();
    }
    RebuildPosition();
    moveStart = ClockSeconds();
    CheckClock(1);
    RefreshBoard(0, 0, 1, 0);
}
