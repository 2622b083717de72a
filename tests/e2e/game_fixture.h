// SPDX-License-Identifier: GPL-3.0-or-later
// A game in the terminal for the end-to-end tests of the game files, the
// take-back and the board editor: started with a fixed time per move (so no
// level is asked for), typed at line by line, read back square by square.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

class GameInTerminal : public ::testing::Test {
  protected:
    void StartGame() {
        ASSERT_TRUE(session.Start({"5"}));
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
        ASSERT_TRUE(session.WaitForQuiet());
    }
    // Types one line and waits until the program has dealt with it.
    void Enter(const std::string& line) {
        ASSERT_TRUE(session.TypeLine(line));
        ASSERT_TRUE(session.WaitForQuiet(150)) << line;
    }
    // Types a line and waits for a text on the message line.
    void EnterAndExpectMessage(const std::string& line, const std::string& message) {
        ASSERT_TRUE(session.TypeLine(line));
        ASSERT_TRUE(session.WaitForTextAt(53, 6, message)) << line << "\n" << session.ScreenDump();
    }
    std::string Piece(const char* square) const {
        return session.TextAt(MiddleColumn(square), MiddleRow(square), 1);
    }
    bool Empty(const char* square) const {
        const std::string shown = Piece(square);
        return shown == kLightShade || shown == kDarkShade;
    }
    bool White(const char* square) const {
        return session.IsReverse(MiddleColumn(square), MiddleRow(square));
    }
    // The message line, trailing blanks removed.
    std::string Message() const {
        std::string text = session.TextAt(53, 6, 28);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // Quits, declining the listing offered at the end.
    void Quit() {
        ASSERT_TRUE(session.TypeLine("quit"));
        ASSERT_TRUE(session.WaitForTextAt(53, 6, "List file? (y/n):")) << session.ScreenDump();
        ASSERT_TRUE(session.TypeLine("n"));
        EXPECT_EQ(session.WaitForExit(), 0);
    }

    TerminalSession session;
};
