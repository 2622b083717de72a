// SPDX-License-Identifier: GPL-3.0-or-later
// Common set-up of the console tests: the whole program state reset, the
// console's own settings back to their start-up values, output captured,
// typed input and the clock replaced by the platform's test seams.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/flags.h"
#include "board/hash_keys.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/typed_moves.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "program_state.h"
#include "screen_model.h"
#include "search/driver.h"

inline Square Sq(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        InitHashKeys();
        ResetConsoleSettings();
        ResetKeyboardForTest();
        SetInputTextForTest("");
        SetClockForTest(1000);
        SetShadeCharsetForTest(true);
        StartOutputCapture();
        screen_ = ScreenModel{};
        flags.easy = 1;
        flags.hash = 1;
        flags.beep = 1;
    }
    void TearDown() override {
        StopOutputCapture();
        ResetKeyboardForTest();
        UseRealClock();
    }

    // Sets up a position; White is the human's side unless the FEN says Black
    // is to move, in which case the human plays Black.
    void SetPosition(const std::string& fen) {
        Side toMove = kWhite;
        std::string error;
        ASSERT_TRUE(ReadFen(fen, toMove, error)) << error;
        opponent = toMove;
        computer = opposite[toMove];
        sideToMove = toMove;
        firstMover = toMove;
    }

    // Everything written since the last call, played onto the screen model.
    ScreenModel& Screen() {
        screen_.Play(TakeCapturedOutput());
        return screen_;
    }
    // The text of a panel row from column 53 on, trailing blanks removed.
    std::string Panel(int row) {
        std::string s = Screen().Text(53, row, 28);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string Message() { return Panel(6); }

    ScreenModel screen_;
};
