// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a person sees it: the real program in an 80 x 25 terminal,
// typed at and read back from the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

namespace {

class ConsolePlayTest : public ::testing::Test {
  protected:
    void StartGame(const std::vector<std::string>& arguments = {"5"}) {
        ASSERT_TRUE(StartAtPrompt(session, arguments));
    }
    void Enter(const std::string& line) { ASSERT_TRUE(EnterAndWait(session, line)); }
    // Any key leaves the command summary; waits for the board and the prompt.
    void DismissSummary() {
        const std::size_t mark = session.RawOutput().size();
        ASSERT_TRUE(session.Type(" "));
        ASSERT_TRUE(WaitForPromptSince(session, mark)) << session.ScreenDump();
        ASSERT_TRUE(session.WaitForQuiet(100));
    }
    // Types a line after which the program waits for something else than a
    // word at the prompt; the caller waits for what it shows.
    void Send(const std::string& line) { ASSERT_TRUE(session.TypeLine(line)); }
    void EnterAll(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Enter(line);
    }
    std::string Piece(const char* square) {
        return session.TextAt(MiddleColumn(square), MiddleRow(square), 1);
    }
    bool White(const char* square) {
        return session.IsReverse(MiddleColumn(square), MiddleRow(square));
    }
    // Waits until the command summary is shown whole, its last field included.
    bool WaitForSummary() {
        return session.WaitForTextAt(1, 1, "CHESS command summary") &&
               session.WaitForTextAt(40, 23, "Transposition table: ");
    }
    // Quits, declining the listing offered at the end.
    void Quit() {
        Send("quit");
        ASSERT_TRUE(session.WaitForTextAt(53, 6, "List file? (y/n):")) << session.ScreenDump();
        Send("n");
        EXPECT_EQ(session.WaitForExit(), 0);
    }

    TerminalSession session;
};

TEST_F(ConsolePlayTest, TheLevelMenuAsksForALevelAndStartsItsClock) {
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitForTextAt(20, 17, "Enter Level:")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(32, 2, 5), "CHESS");
    const char* lines[] = {
        " 1.   60 moves in   5 minutes", " 2.   60 moves in  15 minutes",
        " 3.   60 moves in  30 minutes", " 4.   40 moves in  30 minutes",
        " 5.   40 moves in  60 minutes", " 6.   40 moves in 120 minutes",
        " 7.   40 moves in 240 minutes", " 8.    1 move  in  15 minutes",
        " 9.    1 move  in  60 minutes", "10.    1 move  in 600 minutes",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(session.TextAt(20, 4 + i, 29), lines[i]);
    Enter("4");
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
    // 40 moves in 30 minutes: White's clock shows the time left.
    EXPECT_TRUE(session.WaitForTextAt(65, 23, "30: 0")) << session.ScreenDump();
    Quit();
}

TEST_F(ConsolePlayTest, TheBoardAtTheStartAndAfterReverseRvAndCoords) {
    StartGame();
    EXPECT_EQ(Piece("a1"), "R");
    EXPECT_TRUE(White("a1"));
    EXPECT_EQ(Piece("d1"), "C");
    EXPECT_EQ(Piece("g1"), "M");
    EXPECT_EQ(Piece("f8"), "K");
    EXPECT_FALSE(White("f8"));
    EXPECT_EQ(session.TextAt(2, 22, 4),
              std::string(kLightShade) + kLightShade + kLightShade + kLightShade);
    EXPECT_EQ(session.TextAt(6, 22, 5),
              std::string(kDarkShade) + kDarkShade + kDarkShade + kDarkShade + kDarkShade);
    EXPECT_EQ(session.TextAt(1, 22, 1), "1");
    EXPECT_TRUE(session.IsReverse(1, 22));
    EXPECT_EQ(session.TextAt(5, 24, 1), "a");
    EXPECT_EQ(session.TextAt(50, 24, 1), "j");
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    EXPECT_EQ(session.TextAt(53, 11, 20), "Quendarosa Deviation");
    EXPECT_EQ(session.TextAt(53, 2, 8), "Computer");
    EXPECT_EQ(session.TextAt(53, 23, 5), "Human");
    EXPECT_EQ(session.TextAt(53, 14, 11), " 1:   White");

    Enter("reverse");
    EXPECT_EQ(session.TextAt(48, 2, 1), "R");  // a1 now top right
    EXPECT_TRUE(session.IsReverse(48, 2));
    EXPECT_EQ(session.TextAt(23, 2, 1), "K");  // f1
    EXPECT_EQ(session.TextAt(50, 3, 1), "1");
    EXPECT_EQ(session.TextAt(46, 1, 1), "a");
    EXPECT_EQ(session.TextAt(53, 2, 5), "Human");
    EXPECT_EQ(session.TextAt(53, 23, 8), "Computer");

    Enter("reverse");
    Enter("rv");
    EXPECT_FALSE(White("a1"));  // White's men in normal video now
    EXPECT_TRUE(session.IsReverse(MiddleColumn("f8"), MiddleRow("f8")));
    EXPECT_EQ(session.TextAt(2, 22, 1), kDarkShade);
    EXPECT_TRUE(session.IsReverse(1, 22));  // labels stay in reverse video

    Enter("rv");
    Enter("coords");
    EXPECT_EQ(session.TextAt(1, 22, 1), kLightShade);
    EXPECT_EQ(session.TextAt(5, 24, 1), kLightShade);
    Quit();
}

TEST_F(ConsolePlayTest, ForceModeEntersMovesInEveryFormForBothSides) {
    StartGame();
    EnterAll({"force", "b2b4", "j6", "b5", "j6j5"});
    EXPECT_EQ(Piece("b5"), "P");
    EXPECT_TRUE(White("b5"));
    EXPECT_EQ(Piece("j5"), "P");
    EXPECT_FALSE(White("j5"));
    EXPECT_EQ(Piece("b2"), kLightShade);
    EXPECT_EQ(session.TextAt(53, 14, 11), " 3:   White");
    EnterAll({"b6", "Nh6", "bc", "Nbc6"});  // a pawn capture, knights by square and by file
    EXPECT_EQ(Piece("c7"), "P");
    EXPECT_TRUE(White("c7"));
    EXPECT_EQ(Piece("h6"), "N");
    EXPECT_EQ(Piece("c6"), "N");
    EXPECT_FALSE(White("c6"));
    EXPECT_EQ(Piece("i8"), kDarkShade);
    EXPECT_EQ(session.TextAt(53, 14, 11), " 5:   White");
    Quit();
}

TEST_F(ConsolePlayTest, APromotionTakesEachLetterInEachForm) {
    const struct {
        const char* text;
        const char* square;
        const char* letter;
    } cases[] = {
        {"c7b8q", "b8", "Q"}, {"cbc", "b8", "C"},   {"cb8m", "b8", "M"},
        {"cd8n", "d8", "N"},  {"c7d8r", "d8", "R"}, {"cdb", "d8", "B"},
    };
    for (const auto& c : cases) {
        TerminalSession game;
        ASSERT_TRUE(game.Start({"5"}));
        ASSERT_TRUE(game.WaitForTextAt(53, 19, "Your move is?"));
        ASSERT_TRUE(game.TypeLine("force b4 j6 b5 j5 b6 j4 bc Nh6"));
        ASSERT_TRUE(game.WaitForTextAt(53, 14, " 5:   White")) << game.ScreenDump();
        ASSERT_TRUE(WaitUntilAsked(game)) << game.ScreenDump();
        ASSERT_TRUE(game.TypeLine(c.text));
        ASSERT_TRUE(game.WaitForTextAt(53, 14, " 5:   Black")) << c.text << game.ScreenDump();
        ASSERT_TRUE(WaitUntilAsked(game)) << c.text << game.ScreenDump();
        EXPECT_EQ(game.TextAt(MiddleColumn(c.square), MiddleRow(c.square), 1), c.letter) << c.text;
        EXPECT_TRUE(game.IsReverse(MiddleColumn(c.square), MiddleRow(c.square))) << c.text;
        EXPECT_EQ(game.TextAt(MiddleColumn("c7"), MiddleRow("c7"), 1), kLightShade)
            << c.text << game.ScreenDump();
        ASSERT_TRUE(game.TypeLine("quit n"));
        EXPECT_EQ(game.WaitForExit(), 0) << c.text << game.ScreenDump();
    }
}

TEST_F(ConsolePlayTest, CastlingBothWaysInBothSpellings) {
    StartGame();
    EnterAll({"force", "Mh3", "Mh6", "i3", "i6", "Bi2", "Bi7", "Nj3", "Nj6", "o-o", "O-O"});
    EXPECT_EQ(Piece("i1"), "K");
    EXPECT_EQ(Piece("h1"), "R");
    EXPECT_EQ(Piece("j1"), kDarkShade);
    EXPECT_EQ(Piece("f1"), kDarkShade);
    EXPECT_EQ(Piece("i8"), "K");
    EXPECT_EQ(Piece("h8"), "R");
    EXPECT_EQ(Piece("j8"), kLightShade);
    Quit();

    TerminalSession queenSide;
    ASSERT_TRUE(queenSide.Start({"5"}));
    ASSERT_TRUE(queenSide.WaitForTextAt(53, 19, "Your move is?"));
    ASSERT_TRUE(
        queenSide.TypeLine("force Nc3 Nc6 b3 b6 Bb2 Bb7 Ce3 Ce6 d3 d6 Qd2 Qd7 o-o-o O-O-O"));
    ASSERT_TRUE(queenSide.WaitForTextAt(53, 14, " 8:   White")) << queenSide.ScreenDump();
    ASSERT_TRUE(WaitUntilAsked(queenSide)) << queenSide.ScreenDump();
    auto piece = [&](const char* sq) {
        return queenSide.TextAt(MiddleColumn(sq), MiddleRow(sq), 1);
    };
    EXPECT_EQ(piece("c1"), "K");
    EXPECT_EQ(piece("d1"), "R");
    EXPECT_EQ(piece("a1"), kLightShade);
    EXPECT_EQ(piece("c8"), "K");
    EXPECT_EQ(piece("d8"), "R");
    EXPECT_EQ(piece("a8"), kDarkShade);
    ASSERT_TRUE(queenSide.TypeLine("quit n"));
    EXPECT_EQ(queenSide.WaitForExit(), 0);
}

TEST_F(ConsolePlayTest, IllegalAndAmbiguousMovesLeaveTheBoardAsItWas) {
    StartGame();
    EnterAll({"force", "e4", "Ce6", "Nh3", "Cf4", "Ke2"});
    EXPECT_EQ(session.TextAt(53, 6, 14), "Illegal Move!!");
    EXPECT_EQ(Piece("f1"), "K");
    EXPECT_EQ(Piece("e2"), kDarkShade);
    EXPECT_EQ(session.TextAt(53, 14, 11), " 3:   White");

    // Both knights can take the cardinal on f4.
    EnterAll({"Nc3", "j6", "Nd5", "j5", "Nf4"});
    EXPECT_EQ(session.TextAt(53, 6, 15), "Ambiguous Move!");
    EXPECT_EQ(Piece("d5"), "N");
    EXPECT_EQ(Piece("h3"), "N");
    EXPECT_EQ(Piece("f4"), "C");
    EXPECT_FALSE(White("f4"));
    Enter("Ndf4");
    EXPECT_EQ(Piece("f4"), "N");
    EXPECT_TRUE(White("f4"));
    EXPECT_EQ(Piece("d5"), kDarkShade);
    Quit();
}

TEST_F(ConsolePlayTest, TheCommandSummaryShowsTheSettings) {
    StartGame();
    Send("help");
    ASSERT_TRUE(WaitForSummary()) << session.ScreenDump();
    EXPECT_EQ(session.Row(2), "g1f3     move from g1 to f3      quit      Exit Chess");
    EXPECT_EQ(session.Row(7), "list     game to chess.lst       test      test speed");
    EXPECT_EQ(session.Row(17), "p        show coordinate values");
    EXPECT_EQ(session.TextAt(10, 21, 15), "Computer: Black");
    EXPECT_EQ(session.TextAt(10, 22, 15), "Opponent: White");
    EXPECT_EQ(session.TextAt(10, 23, 8), "Level: 5");
    EXPECT_EQ(session.TextAt(10, 24, 13), "Easy mode: ON");
    EXPECT_EQ(session.TextAt(40, 21, 8), "Depth: 6");
    EXPECT_EQ(session.TextAt(40, 22, 11), "Random: OFF");
    EXPECT_EQ(session.TextAt(40, 23, 23), "Transposition table: ON");
    // Any key brings the board back.
    DismissSummary();
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    EXPECT_EQ(Piece("a1"), "R");

    Send("random hash easy help");
    ASSERT_TRUE(WaitForSummary());
    EXPECT_EQ(session.TextAt(40, 22, 10), "Random: ON");
    EXPECT_EQ(session.TextAt(40, 23, 24), "Transposition table: OFF");
    EXPECT_EQ(session.TextAt(10, 24, 14), "Easy mode: OFF");
    DismissSummary();
    Enter("easy");  // back on before the turn ends, so nothing thinks ahead
    Quit();
}

TEST_F(ConsolePlayTest, EverySettingsPromptReadsItsNumber) {
    StartGame();
    const char* prompts[][2] = {
        {"Awindow", "Awindow= "},
        {"Bwindow", "Bwindow= "},
        {"problem", "Enter moves Cmptr should mate in: "},
        {"contempt", "contempt= "},
        {"xwndw", "xwndw= "},
        {"depth", "depth= "},
    };
    for (const auto& p : prompts) {
        Send(p[0]);
        // The panel ends at column 80: a longer prompt goes on in the row
        // below, from its last blank that fits.
        const std::string prompt = p[1];
        if (prompt.size() < 28) {
            EXPECT_TRUE(session.WaitForTextAt(53, 6, prompt.substr(0, prompt.size() - 1))) << p[0];
        } else {
            EXPECT_TRUE(session.WaitForTextAt(53, 6, "Enter moves Cmptr should")) << p[0];
            EXPECT_TRUE(session.WaitForTextAt(53, 7, "mate in:")) << session.ScreenDump();
        }
        Enter("12");
        // The answer does not stay behind.
        EXPECT_EQ(session.TextAt(53, 6, 28), std::string(28, ' ')) << p[0] << session.ScreenDump();
        EXPECT_EQ(session.TextAt(53, 7, 28), std::string(28, ' ')) << p[0] << session.ScreenDump();
    }
    // A non-number answer leaves the depth as it was and is read as a command.
    Send("depth");
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "depth="));
    Send("help");
    ASSERT_TRUE(WaitForSummary()) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(40, 21, 9), "Depth: 12");
    DismissSummary();
    // A number on the same line as its command answers it too.
    Send("depth 3 help");
    ASSERT_TRUE(session.WaitForTextAt(40, 21, "Depth: 3 ")) << session.ScreenDump();
    DismissSummary();
    Quit();
}

// The mate-search prompt is wider than the panel: it goes on in the row
// below, and neither it nor its answer reaches the board.
TEST_F(ConsolePlayTest, TheWidePromptLeavesTheBoardWhole) {
    for (const bool reversed : {false, true}) {
        TerminalSession game;
        ASSERT_TRUE(game.Start({"5"}));
        ASSERT_TRUE(game.WaitForTextAt(53, 19, "Your move is?"));
        if (reversed) {
            ASSERT_TRUE(game.TypeLine("reverse"));
            ASSERT_TRUE(game.WaitForTextAt(50, 3, "1")) << game.ScreenDump();
        }
        ASSERT_TRUE(game.WaitForQuiet());
        std::vector<std::string> board;
        for (int row = 1; row <= 24; ++row) board.push_back(game.TextAt(1, row, 50));
        ASSERT_TRUE(game.TypeLine("problem"));
        ASSERT_TRUE(game.WaitForTextAt(53, 7, "mate in:")) << game.ScreenDump();
        EXPECT_EQ(game.TextAt(53, 6, 28), "Enter moves Cmptr should    ");
        ASSERT_TRUE(game.WaitForQuiet());
        for (int row = 1; row <= 24; ++row)
            EXPECT_EQ(game.TextAt(1, row, 50), board[row - 1]) << "row " << row << game.ScreenDump();
        const std::size_t mark = game.RawOutput().size();
        ASSERT_TRUE(game.TypeLine("4"));
        ASSERT_TRUE(WaitForPromptSince(game, mark)) << game.ScreenDump();
        ASSERT_TRUE(game.WaitForQuiet());
        for (int row = 1; row <= 24; ++row)
            EXPECT_EQ(game.TextAt(1, row, 50), board[row - 1])
                << "row " << row << (reversed ? " reversed" : "") << game.ScreenDump();
        ASSERT_TRUE(game.TypeLine("quit n"));  // "n": no game listing on the way out
        EXPECT_EQ(game.WaitForExit(), 0);
    }
}

// The terminal echoes a typed line from column 67 on; a line of several words
// runs past the right edge onto the board's next row. The board is the same
// as when the words come one per line.
TEST_F(ConsolePlayTest, ALongTypedLineLeavesTheBoardAsShortLinesDo) {
    const std::vector<std::string> words = {"force", "b4", "j6", "b5", "j5",
                                            "b6",    "j4", "bc", "Nh6"};
    auto boardAfter = [&](const std::vector<std::string>& lines) {
        TerminalSession game;
        std::vector<std::string> board;
        EXPECT_TRUE(game.Start({"5"}));
        EXPECT_TRUE(game.WaitForTextAt(53, 19, "Your move is?"));
        for (const std::string& line : lines) {
            const std::size_t mark = game.RawOutput().size();
            EXPECT_TRUE(game.TypeLine(line));
            EXPECT_TRUE(WaitForPromptSince(game, mark)) << line;
        }
        EXPECT_TRUE(game.WaitForTextAt(53, 14, " 5:   White")) << game.ScreenDump();
        EXPECT_TRUE(game.WaitForQuiet());
        for (int row = 1; row <= 24; ++row) board.push_back(game.TextAt(1, row, 50));
        EXPECT_TRUE(game.TypeLine("quit n"));  // "n": no game listing on the way out
        EXPECT_EQ(game.WaitForExit(), 0);
        return board;
    };
    std::string oneLine;
    for (const std::string& word : words) oneLine += (oneLine.empty() ? "" : " ") + word;
    ASSERT_GT(oneLine.size(), 14u);  // wider than the room behind the prompt
    const std::vector<std::string> expected = boardAfter(words);
    const std::vector<std::string> typed = boardAfter({oneLine});
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(typed[row - 1], expected[row - 1]) << row;
}

TEST_F(ConsolePlayTest, NewPutsTheGameBackAndKeepsTheDisplaySwitches) {
    StartGame();
    EnterAll({"force", "e4", "e5", "reverse", "rv", "random", "easy", "depth 9", "new"});
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    EXPECT_EQ(Piece("e2"), "P");          // White at the bottom again, the start position
    EXPECT_EQ(Piece("e4"), kLightShade);  // reverse video kept: a dark square drawn light
    EXPECT_FALSE(White("e2"));            // and White's men in normal video
    EXPECT_EQ(session.TextAt(53, 23, 5), "Human");
    Send("help");
    ASSERT_TRUE(WaitForSummary());
    EXPECT_EQ(session.TextAt(40, 21, 8), "Depth: 6");
    EXPECT_EQ(session.TextAt(40, 22, 11), "Random: OFF");
    EXPECT_EQ(session.TextAt(10, 24, 13), "Easy mode: ON");
    DismissSummary();
    Quit();
}

TEST_F(ConsolePlayTest, AFileOfWordsPipedInPlaysAsTyped) {
    SessionOptions options;
    options.pipedInput = "force e2e4\ne7e5 Nh3\nreverse\n";
    ASSERT_TRUE(session.Start({"5"}, options));
    // The input ends without "quit": the program ends as quit does.
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenDump();
    // Reversed: e4 is drawn where e5 would be unreversed, and so on.
    auto reversedMiddle = [&](const char* sq) {
        const int f = 9 - (sq[0] - 'a');
        const int r = 7 - (sq[1] - '1');
        return session.TextAt(5 * f + 3, 3 * (7 - r) + 2, 1);
    };
    EXPECT_EQ(reversedMiddle("e4"), "P");
    EXPECT_EQ(reversedMiddle("e5"), "P");
    EXPECT_EQ(reversedMiddle("h3"), "N");
    EXPECT_EQ(reversedMiddle("e2"), kDarkShade);
}

TEST_F(ConsolePlayTest, TheEndOfInputAtTheLevelMenuEndsTheProgram) {
    SessionOptions options;
    options.pipedInput = "";
    ASSERT_TRUE(session.Start({}, options));
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenDump();
}

}  // namespace
