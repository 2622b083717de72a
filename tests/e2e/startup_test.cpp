// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it: the command line, the panel on the
// screen, and leaving with "quit" or at the end of input.
#include <gtest/gtest.h>

#include "terminal_harness.h"

namespace {

// A fixed time per move on the command line, so that no level is asked for.
const std::vector<std::string> kFixedLevel = {"30"};

// Types the word and declines the game listing offered on the way out.
void Leave(TerminalSession& session, const std::string& word) {
    ASSERT_TRUE(session.TypeLine(word));
    if (session.WaitForText("List file?", 2000)) {
        ASSERT_TRUE(session.TypeLine("n"));
    }
}

TEST(StartupTest, PanelTextsStandAtTheirPlaces) {
    TerminalSession session;
    ASSERT_TRUE(session.Start(kFixedLevel));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 2, 8), "Computer") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 23, 8), "Human   ");
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    EXPECT_EQ(session.TextAt(53, 11, 20), "Quendarosa Deviation");
    EXPECT_EQ(session.TextAt(53, 14, 11), " 1:   White");
    // The typed answer echoes right after the prompt.
    EXPECT_EQ(session.Cursor(), std::make_pair(67, 19));

    Leave(session, "quit");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// A bad command line went to the level menu without a word: the usage line
// it wrote was wiped by the screen. Now it is the only thing written, and
// the program leaves with status 2 before drawing anything.
TEST(StartupTest, ABadCommandLineGivesTheUsageLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"-q"}, {"-", "30"}, {"abc"}, {"99999999999"}, {"99999"}, {"1", "2", "3"}, {"40", "-a"},
    };
    for (const auto& args : cases) {
        TerminalSession session;
        SessionOptions options;
        options.captureStandardError = true;
        ASSERT_TRUE(session.Start(args, options));
        EXPECT_EQ(session.WaitForExit(), 2) << args[0];
        EXPECT_EQ(session.StandardError(), "Usage: varnochess [-a] [-t] [-x xwndw]\n") << args[0];
        EXPECT_EQ(session.RawOutput(), "") << args[0];
    }
}

TEST(StartupTest, EndOfInputEndsTheProgramWithStatusZero) {
    TerminalSession session;
    SessionOptions options;
    options.pipedInput = "";
    ASSERT_TRUE(session.Start(kFixedLevel, options));
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)")) << session.ScreenDump();
}

TEST(StartupTest, LeavingPutsTheCursorBelowTheBoard) {
    TerminalSession session;
    ASSERT_TRUE(session.Start(kFixedLevel));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    Leave(session, "quit");
    ASSERT_EQ(session.WaitForExit(), 0);
    // Whatever is asked on the way out, the last thing is the cursor at (1, 24).
    const std::string& raw = session.RawOutput();
    const std::string place = "\x1b[24;1H";
    ASSERT_GE(raw.size(), place.size());
    EXPECT_EQ(raw.substr(raw.size() - place.size()), place);
}

}  // namespace
