// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/game_reset.h"

#include "board/board_model.h"
#include "board/flags.h"
#include "board/hash_keys.h"
#include "board/search_memory.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "search/driver.h"
#include "search/front_end.h"
#include "search/search.h"
#include "search/trans_table.h"

// Writes starting values straight into the globals that the evaluation, the search and the board
// share, so it must not run while a search is still using them.
void ResetGameState() {
    // The next evaluation recomputes its weights.
    ev.phase = -1;
    ev.latePhase = -1;

    flags.bothSides = flags.reverse = flags.quit = flags.post = flags.gameOver = flags.force = 0;
    flags.beep = flags.easy = flags.hash = 1;

    nodeCount = 0;
    ev.randomSpread = 0;
    Awindow = 90;
    Bwindow = 90;
    ev.xwndw = 90;
    depthLimit = 6;
    contempt = 0;
    pos.gameLength = 0;
    // With 1 here, CountRepetitions returns 0 until gameLength exceeds 1 + 3, so the first ply at
    // which it looks back is 5.
    pos.lastIrreversible = 1;
    mateThreshold = 9000;
    hintMove = kOpeningHint;

    ClearRepetitionCounts();
    analysis.minorsDeveloped[kWhite] = analysis.minorsDeveloped[kBlack] = 0;
    pos.castled[kWhite] = pos.castled[kBlack] = 0;

    captureAtPly[0] = 0;
    // A node at ply 1 reads entry 0 as its parent's move; zero keeps ExtendDepth from granting a
    // pawn-to-seventh extension there.
    pawnSeventhAtPly[0] = 0;
    ev.positionalScore[0] = 12000;
    // When time runs out at ply 1, SearchMoves returns the negated entry 0, here -12000, lower
    // than any king-capture score.
    moveScoreAtPly[0] = 12000;

    computer = kBlack;

    for (int i = 0; i < kMoveBufferSize; ++i) moveBuffer[i].from = moveBuffer[i].to = 0;
    probeLimit = 6;
    ClearTransTable();
    InitHashKeys();

    for (int sq = 0; sq < kSquares; ++sq) {
        pos.board[sq] = initialBoard[sq];
        pos.color[sq] = initialColor[sq];
        pos.moveCount[sq] = 0;
    }
}
