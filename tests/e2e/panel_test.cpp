// SPDX-License-Identifier: GPL-3.0-or-later
// The panel tells the truth after the commands that change what it shows,
// numbers that do not fit are refused, and an empty line at a file prompt
// takes the default.

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace {

class PanelInTerminal : public GameInTerminal {
  protected:
    // Types a line and waits until the program asks for the next word.
    void Turn(const std::string& line) {
        const std::size_t mark = session.RawOutput().size();
        ASSERT_TRUE(session.TypeLine(line));
        ASSERT_TRUE(WaitForPromptSince(session, mark)) << line << session.ScreenDump();
        ASSERT_TRUE(session.WaitForQuiet(150)) << line;
    }
    std::string Field(int column, int row, int length) const {
        return session.TextAt(column, row, length);
    }
    bool Blank(int row) const { return Field(53, row, 28) == std::string(28, ' '); }
};

TEST_F(PanelInTerminal, RolesFollowWhiteBlackAndSwitch) {
    StartGame();
    Turn("white");  // the computer moves for White at once
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    EXPECT_EQ(Field(53, 23, 8), "Computer") << session.ScreenDump();
    EXPECT_EQ(Field(53, 2, 8), "Human   ");
    EXPECT_EQ(Field(53, 14, 11), " 1:   Black");
    Turn("switch");  // the computer now plays Black, the side to move
    EXPECT_EQ(Field(53, 2, 8), "Computer") << session.ScreenDump();
    EXPECT_EQ(Field(53, 23, 8), "Human   ");
    EXPECT_EQ(Field(53, 14, 11), " 2:   White");
    Turn("black");
    EXPECT_EQ(Field(53, 2, 8), "Computer");
    EXPECT_EQ(Field(53, 23, 8), "Human   ");
    Quit();
}

// The move number and the side to move were wrong after a take-back, and
// the computer's move and verdict stayed on the panel.
TEST_F(PanelInTerminal, UndoAndRemoveShowTheMoveNumberAndEraseTheMoveTakenBack) {
    StartGame();
    Turn("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 14, " 2:   White")) << session.ScreenDump();
    ASSERT_EQ(Field(53, 17, 12), "My move is: ");
    Turn("remove");
    EXPECT_EQ(Field(53, 14, 11), " 1:   White") << session.ScreenDump();
    EXPECT_TRUE(Blank(17)) << session.ScreenDump();
    EXPECT_TRUE(Blank(24));
    EXPECT_TRUE(Empty("e4"));

    Turn("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 14, " 2:   White")) << session.ScreenDump();
    Turn("undo");  // the reply goes; the human now moves for Black
    EXPECT_EQ(Field(53, 14, 11), " 1:   Black") << session.ScreenDump();
    EXPECT_TRUE(Blank(17)) << session.ScreenDump();
    EXPECT_EQ(Field(53, 2, 8), "Human   ");
    EXPECT_EQ(Field(53, 23, 8), "Computer");
    Quit();
}

TEST_F(PanelInTerminal, MoveNumberAndClocksComeBackAfterHelpReverseRvAndGet) {
    StartGame();
    Turn("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 14, " 2:   White")) << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("save"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name: "));
    ASSERT_TRUE(session.TypeLine(""));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "Save done.")) << session.ScreenDump();
    Turn(" ");
    const std::string topClock = Field(65, 2, 6);
    const std::string bottomClock = Field(65, 23, 6);
    for (const char* command : {"help", "reverse", "rv", "get"}) {
        ASSERT_TRUE(session.TypeLine(command));
        if (std::string(command) == "help") {
            ASSERT_TRUE(session.WaitForTextAt(40, 23, "Transposition table: "));
            ASSERT_TRUE(session.Type(" "));
        }
        if (std::string(command) == "get") {
            ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name: ")) << session.ScreenDump();
            ASSERT_TRUE(session.TypeLine(""));
            ASSERT_TRUE(session.WaitForTextAt(53, 6, "Load done.")) << session.ScreenDump();
            ASSERT_TRUE(session.Type(" "));
        }
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
        ASSERT_TRUE(session.WaitForQuiet(200));
        EXPECT_EQ(Field(53, 14, 11), " 2:   White") << command << session.ScreenDump();
        // From "reverse" on the board stays turned, and White's clock stands
        // on row 2; "rv" and "get" keep the board's orientation.
        const bool reversed = std::string(command) != "help";
        EXPECT_EQ(Field(65, 2, 6), reversed ? bottomClock : topClock) << command << session.ScreenDump();
        EXPECT_EQ(Field(65, 23, 6), reversed ? topClock : bottomClock) << command;
    }
    Quit();
}

// "try ..." and a settings prompt's answer stayed on the message line after
// they no longer applied.
TEST_F(PanelInTerminal, SpentMessagesGoWhenTheNextWordIsTyped) {
    StartGame();
    ASSERT_TRUE(session.TypeLine("hint"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "try ")) << session.ScreenDump();
    Turn("post");
    EXPECT_TRUE(Blank(6)) << session.ScreenDump();
    Turn("depth 5");
    EXPECT_TRUE(Blank(6)) << session.ScreenDump();
    Quit();
}

TEST_F(PanelInTerminal, EnterAtTheFilePromptSavesUnderTheDefaultItShows) {
    StartGame();
    ASSERT_TRUE(session.TypeLine("save"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name: ")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForTextAt(53, 7, "Enter alone: chess.000")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.Cursor(), std::make_pair(64, 6));
    ASSERT_TRUE(session.TypeLine(""));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "Save done.  Press <Ret>")) << session.ScreenDump();
    EXPECT_TRUE(session.FileExists("chess.000"));
    EXPECT_TRUE(Blank(7)) << session.ScreenDump();
    ASSERT_TRUE(session.Type("\r"));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_TRUE(Blank(6)) << "Save done. does not stay" << session.ScreenDump();
    Quit();
}

// Numbers too large for their field were wrapped into 16 bits: 99999 on the
// command line became level -31073 (it is refused now, see the start-up
// tests), level 11 at the menu played level 1.
TEST(WrappedNumbers, AreRefusedAtTheMenuAndAtTheSettingsPrompts) {
    TerminalSession session;
    SessionOptions options;
    options.captureStandardError = true;
    ASSERT_TRUE(session.Start({}, options));
    ASSERT_TRUE(session.WaitForTextAt(20, 17, "Enter Level:")) << session.ScreenDump();
    EXPECT_EQ(session.StandardError(), "");
    ASSERT_TRUE(session.TypeLine("11"));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.TextAt(20, 17, 15), "Enter Level:   ") << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("65540"));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.TextAt(20, 17, 15), "Enter Level:   ") << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("9"));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    ASSERT_TRUE(session.TypeLine("depth 99999999999 help"));
    ASSERT_TRUE(session.WaitForTextAt(40, 23, "Transposition table: ")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(40, 21, 9), "Depth: 6 ") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(10, 23, 10), "Level: 360") << session.ScreenDump();
    ASSERT_TRUE(session.Type(" "));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    ASSERT_TRUE(session.TypeLine("quit n"));
    EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
