// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/program.h"

#include "board/flags.h"
#include "board/move_tables.h"
#include "console/clock.h"
#include "console/command_interpreter.h"
#include "console/computer_move.h"
#include "console/game_files.h"
#include "console/new_game.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "eval/evaluate.h"
#include "frame/command_line.h"
#include "frame/tables.h"
#include "platform/keyboard.h"
#include "protocol/uci.h"
#include "protocol/xboard.h"
#include "search/driver.h"
#include "search/trans_file.h"

namespace {

// Leaves the program: the listing is offered, the cursor goes below the
// board and the terminal gets its own mode back.
int ExitProgram() {
    WriteGameListing();
    PlaceCursor(1, 24);
    RestoreTerminal();
    return 0;
}

}  // namespace

int RunProgram(int argc, char** argv) {
    if (AnswerInfoRequest(argc, argv)) return 0;
    if (!AllocateTables()) return 1;

    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.refused) return kUsageStatus;
    if (line.maintainFile) {
        MaintainTransFile();
        return 0;
    }

    // A chess GUI or match runner announces itself with "xboard" or "uci" on
    // the first line of a pipe; then that protocol runs instead of the
    // console, and nothing is drawn or written to files. Any other first line
    // stays whole as the console's first input.
    if (!InputIsTerminal()) {
        if (TakeFirstLineIf("xboard")) {
            InitDistanceTables();
            BuildMoveTables();
            SetXboardModernResources(line.threads, line.hashMegabytes);
            return RunXboardProtocol(line.search != SearchOption::kClassic);
        }
        if (TakeFirstLineIf("uci")) {
            InitDistanceTables();
            BuildMoveTables();
            return RunUciProtocol();
        }
    }

    level = 0;
    timeControlOn = 0;
    moveOverhead = 0;
    if (line.numberCount == 1) {
        level = line.numbers[0];
    } else if (line.numberCount == 2) {
        controlMoves = line.numbers[0];
        controlMinutes = line.numbers[1];
        timeControlOn = 1;
    }

    InitDistanceTables();
    BuildMoveTables();
    StartNewGame();
    flags.easy = line.easy;
    flags.hash = line.hash;
    if (line.xGiven) ev.xwndw = line.xValue;
    consoleSearch =
        line.search == SearchOption::kModern ? ConsoleSearch::kModern : ConsoleSearch::kClassic;
    SetModernResources(line.threads, line.hashMegabytes);
    OpenTransFile();

    // The human's turn, or the computer's move for the human's side in a
    // computer match; then the computer's reply. The computer moves only for
    // the side to move: after "black" at the start of a game, or "white"
    // with Black to move, the human moves first.
    do {
        if (flags.bothSides && !flags.gameOver) {
            PlayMatchMove();
        } else {
            AwaitCommand();
        }
        if (!flags.quit && !flags.gameOver && !flags.force && GameSideToMove() == computer)
            PlayComputerMove(computer);
    } while (!flags.quit);
    CloseTransFile();
    return ExitProgram();
}
