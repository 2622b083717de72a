// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_session.h"

#include "board/flags.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/input_end.h"
#include "console/new_game.h"
#include "console/players.h"
#include "console/typed_moves.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "program_state.h"
#include "search/driver.h"
#include "search/search.h"

void StartFreshGame(const std::string& input) {
    ResetProgramState();
    ResetConsoleSettings();
    // Neither reset above touches these search values, so a second game in the same process would
    // otherwise start with those of the first.
    rootScore = rootAlpha = rootBeta = averageScore = rootRepetitions = 0;
    scoreMargin = 20;
    rootMove = &moveBuffer[0];
    for (int ply = 0; ply < kMaxPly; ++ply) {
        principalLine[ply] = 0;
        captureAtPly[ply] = pawnSeventhAtPly[ply] = moveScoreAtPly[ply] = 0;
    }
    incrementalScore = 0;

    // Input, clock and output are all replaced before StartNewGame, so whatever it reads, times or
    // prints already goes through the test versions.
    ResetKeyboardForTest();
    SetInputTextForTest(input);
    // A clock that stands still: a search ends by its depth, never by time.
    SetClockForTest(1000);
    SetShadeCharsetForTest(true);
    StartOutputCapture();
    // Empties the capture, so that what is read later begins with the output of StartNewGame.
    TakeCapturedOutput();
    StartNewGame();
}

void DiscardScreenOutput() {
    TakeCapturedOutput();
}

// Needed after StartFreshGame, since the replacements are global and outlive the test.
void EndGameSession() {
    StopOutputCapture();
    ResetKeyboardForTest();
    UseRealClock();
}
