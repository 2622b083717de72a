// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_state.h"

#include <cstdlib>
#include <cstring>

#include "board/board_model.h"
#include "board/flags.h"
#include "board/hash_keys.h"
#include "board/movegen.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/typed_moves.h"
#include "eval_state.h"
#include "frame/tables.h"
#include "search/driver.h"
#include "search/trans_file.h"
#include "search/trans_table.h"

void ResetProgramState() {
    // Has to come first, because the lines below write into the shared tables it obtains. Without
    // them no test could run, so the program ends at once.
    if (!SetUpTablesOnce()) std::abort();
    pos = Position{};
    flags = Flags{};
    std::memset(gameRecord, 0, sizeof(GameRecord) * kGameRecordSize);
    std::memset(promotionAtPly, 0, sizeof promotionAtPly);
    std::memset(capturedIndexAtPly, 0, sizeof capturedIndexAtPly);
    std::memset(moveBuffer, 0, sizeof(MoveNode) * kMoveBufferSize);
    std::memset(plyStart, 0, sizeof plyStart);
    std::memset(history, 0, kHistorySize);
    searchMemory = SearchMemory{};
    // The table has two halves of kTableHalf entries each, hence the factor 2.
    std::memset(transTable, 0, sizeof(TableEntry) * 2 * kTableHalf);
    probeLimit = 6;
    CloseTransFile();
    orderPvMove = orderKiller1 = orderKiller2 = orderKiller3 = orderKiller4 = 0;
    // The keys of the first game of a run: drawn from the starting seed.
    randomSeed = kInitialRandomSeed;
    // Must follow the seed. Starting from the same seed, each reset draws the same keys, so hash
    // values do not depend on which tests ran before.
    InitHashKeys();
    // Square 0 is a real square, so a cleared field would not mean "none". These lines must stay
    // below the assignment of Position{}, which would overwrite them.
    pos.epSquare = kNoSquare;
    pos.lastMoveFrom = kNoSquare;
    pos.lastMoveTo = kNoSquare;
    ResetEvalState();
}

void ResetConsoleSettings() {
    periodClock = PeriodClock{};
    timeControlOn = controlMoves = controlMinutes = moveOverhead = 0;
    level = 5;
    moveStart = moveElapsed = lastElapsed = moveBudget = budgetExtension = 0;
    ponderCredit = nextClockCheck = nodeRate = 0;
    reverseVideo = 0;
    showCoordinates = 1;
    inputEnded = 0;
    computer = kBlack;
    // The two roles must name opposite sides.
    opponent = kWhite;
    sideToMove = kWhite;
    firstMover = kWhite;
    iterationDepth = 0;
    nodeCount = 0;
    hintMove = 0;
    parsedMove = ParsedMove{};
}
