// SPDX-License-Identifier: GPL-3.0-or-later
// The screen stays whole whatever is typed: empty lines, long words at every
// prompt, a resize, and keys typed while the computer thinks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

namespace {

class ScreenWholeTest : public ::testing::Test {
  protected:
    void StartGame(const std::vector<std::string>& arguments = {"5"}) {
        ASSERT_TRUE(StartAtPrompt(session, arguments));
    }
    void Enter(const std::string& line) { ASSERT_TRUE(EnterAndWait(session, line)); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= TerminalSession::kRows; ++row) rows.push_back(session.Row(row));
        return rows;
    }
    std::vector<std::string> Board() const {
        std::vector<std::string> board;
        for (int row = 1; row <= 24; ++row) board.push_back(session.TextAt(1, row, 50));
        return board;
    }
    void ExpectBoard(const std::vector<std::string>& board, const std::string& what) {
        for (int row = 1; row <= 24; ++row)
            EXPECT_EQ(session.TextAt(1, row, 50), board[row - 1])
                << what << ", row " << row << "\n"
                << session.ScreenDump();
    }
    // What "bd" draws: the screen as a redraw makes it.
    std::vector<std::string> RedrawnRows() {
        Enter("bd");
        return Rows();
    }
    void Quit() {
        ASSERT_TRUE(session.TypeLine("quit n"));
        EXPECT_EQ(session.WaitForExit(), 0);
    }

    TerminalSession session;
};

// Eight empty lines once moved the whole screen up two rows.
TEST_F(ScreenWholeTest, EmptyEntersLeaveTheScreenAsARedrawMakesIt) {
    StartGame();
    const std::vector<std::string> redrawn = RedrawnRows();
    ASSERT_TRUE(session.Type(std::string(8, '\r')));
    ASSERT_TRUE(session.WaitForQuiet(300));
    EXPECT_EQ(Rows(), redrawn) << session.ScreenDump();
    EXPECT_EQ(session.Cursor(), std::make_pair(67, 19));
    // Later moves are drawn on their own rows.
    Enter("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(MiddleColumn("e4"), MiddleRow("e4"), 1), "P");
    EXPECT_EQ(session.TextAt(53, 19, 13), "Your move is?");
    Quit();
}

// A word longer than the room behind its prompt shows its end there; none
// of it reaches the board, at the move prompt, in the editor, at a file
// prompt and at the mate-search prompt.
TEST_F(ScreenWholeTest, LongWordsStayInTheirField) {
    StartGame();
    const std::vector<std::string> board = Board();
    const std::string longWord(60, 'q');

    ASSERT_TRUE(session.Type(longWord));
    ASSERT_TRUE(session.WaitForTextAt(67, 19, std::string(13, 'q')));
    ASSERT_TRUE(session.WaitForQuiet());
    ExpectBoard(board, "typing at the move prompt");
    EXPECT_EQ(session.Row(20), session.TextAt(1, 20, 50)) << session.ScreenDump();
    Enter("");  // neither a move nor a command
    ExpectBoard(board, "after the long word");

    ASSERT_TRUE(session.TypeLine("edit"));
    ASSERT_TRUE(session.WaitForTextAt(53, 7, "Enter piece & location:"));
    ASSERT_TRUE(session.WaitForQuiet());
    ASSERT_TRUE(session.Type(longWord));
    ASSERT_TRUE(session.WaitForTextAt(77, 7, "qqq"));
    ASSERT_TRUE(session.WaitForQuiet());
    ExpectBoard(board, "typing in the editor");
    ASSERT_TRUE(session.Type("\r"));
    Enter(".");
    ExpectBoard(board, "after the editor");

    ASSERT_TRUE(session.TypeLine("save"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name"));
    ASSERT_TRUE(session.WaitForQuiet());
    const std::string longName(40, 'n');
    ASSERT_TRUE(session.Type(longName));
    ASSERT_TRUE(session.WaitForQuiet());
    ExpectBoard(board, "typing a file name");
    ASSERT_TRUE(session.Type("\r"));
    ASSERT_TRUE(session.WaitForText("Save done.")) << session.ScreenDump();
    EXPECT_TRUE(session.FileExists(longName));
    ExpectBoard(board, "after saving");
    const std::size_t mark = session.RawOutput().size();
    ASSERT_TRUE(session.Type(" "));
    ASSERT_TRUE(WaitForPromptSince(session, mark));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.TextAt(53, 6, 28), std::string(28, ' ')) << "Save done. stays";

    ASSERT_TRUE(session.TypeLine("problem"));
    ASSERT_TRUE(session.WaitForTextAt(53, 7, "mate in:"));
    ASSERT_TRUE(session.WaitForQuiet());
    ASSERT_TRUE(session.Type(std::string(30, '7')));
    ASSERT_TRUE(session.WaitForQuiet());
    ExpectBoard(board, "typing behind the mate-search prompt");
    Enter("");
    ExpectBoard(board, "after the mate-search prompt");
    Quit();
}

// Below 80 x 25 the screen holds a notice; large enough again, the whole
// screen comes back, the line being typed with it.
TEST_F(ScreenWholeTest, AResizeBelowTheGamesSizeShowsANoticeAndBackRedrawsAll) {
    StartGame();
    Enter("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: "));
    ASSERT_TRUE(session.WaitForQuiet(300));
    ASSERT_TRUE(session.Type("Nh"));
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "Nh"));
    const std::vector<std::string> before = Rows();

    ASSERT_TRUE(session.Resize(40, 12));
    ASSERT_TRUE(session.WaitForTextAt(1, 1, "The game needs a terminal of 80x25."))
        << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    for (int row = 2; row <= 12; ++row) EXPECT_EQ(session.Row(row), "") << row;

    ASSERT_TRUE(session.Resize(80, 25));
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "Nh")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    // Everything is back but the search's depth line, whose rows show the
    // banner again, as after any whole-screen refresh.
    const std::vector<std::string> after = Rows();
    for (std::size_t row = 0; row < before.size(); ++row) {
        if (row + 1 >= 4 && row + 1 <= 13) {
            EXPECT_EQ(session.TextAt(1, static_cast<int>(row + 1), 50),
                      before[row].substr(0, session.TextAt(1, static_cast<int>(row + 1), 50).size()));
            continue;
        }
        EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
    }
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    // The line goes on where it stood.
    Enter("3");
    EXPECT_EQ(session.TextAt(MiddleColumn("h3"), MiddleRow("h3"), 1), "N") << session.ScreenDump();
    Quit();
}

// Made small while the computer thought, the window showed the notice and
// then, over it, the clock, the depth line and the computer's move. Only the
// notice shows until the window is large again, and then the whole game,
// the move made meanwhile with it.
TEST_F(ScreenWholeTest, AWindowMadeSmallWhileTheComputerThinksShowsOnlyTheNotice) {
    StartGame({"2"});
    Enter("depth 16");
    const std::vector<std::string> start = Board();
    ASSERT_TRUE(session.TypeLine("e4"));
    ASSERT_TRUE(session.WaitForTextAt(53, 4, "Depth=")) << session.ScreenDump();

    ASSERT_TRUE(session.Resize(60, 20));
    ASSERT_TRUE(session.WaitForTextAt(1, 1, "The game needs a terminal of 80x25."))
        << session.ScreenDump();
    // The search goes on for its two seconds and its move is played; the
    // clock would be written every second.
    ASSERT_TRUE(session.WaitForQuiet(3500, 15000));
    EXPECT_EQ(session.Row(1), "The game needs a terminal of 80x25.");
    for (int row = 2; row <= 20; ++row) EXPECT_EQ(session.Row(row), "") << row << "\n" << session.ScreenDump();

    ASSERT_TRUE(session.Resize(80, 25));
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.TextAt(53, 19, 13), "Your move is?") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(MiddleColumn("e4"), MiddleRow("e4"), 1), "P") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 14, 11), " 2:   White");
    EXPECT_EQ(session.Cursor(), std::make_pair(67, 19));
    // Exactly one black man has left its square of the start.
    int moved = 0;
    for (int row = 1; row <= 12; ++row) moved += session.TextAt(1, row, 50) != start[row - 1];
    EXPECT_GE(moved, 1) << session.ScreenDump();
    Quit();
}

// A game started in a window too small for it shows the notice at once,
// not the board cut up by the window's edges.
TEST_F(ScreenWholeTest, AGameStartedInASmallWindowShowsTheNotice) {
    ASSERT_TRUE(session.StartProgram("/bin/sh", {"-c", "stty cols 50 rows 20; exec \"$0\" 5",
                                                 VARNOCHESS_BINARY}));
    ASSERT_TRUE(session.WaitForTextAt(1, 1, "The game needs a terminal of 80x25."))
        << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(session.Row(row), "") << session.ScreenDump();
    ASSERT_TRUE(session.Resize(80, 25));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    Quit();
}

// With thinking on the human's time the key that stopped it was thrown away,
// so "a3" typed then played nothing. It now begins the word, echoed in place.
TEST_F(ScreenWholeTest, AKeyTypedWhileTheComputerThinksBeginsTheNextWord) {
    StartGame({"-a", "30"});
    Enter("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    // It now thinks on the human's time, with the prompt shown.
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    ASSERT_TRUE(session.WaitForQuiet(300));
    ASSERT_TRUE(session.Type("a"));
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "a")) << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("3"));
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.TextAt(MiddleColumn("a3"), MiddleRow("a3"), 1) == "P";
    })) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 6, 28), std::string(28, ' ')) << session.ScreenDump();
    Quit();
}

}  // namespace
