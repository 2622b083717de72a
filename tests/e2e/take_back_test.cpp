// SPDX-License-Identifier: GPL-3.0-or-later
// Taking moves back, the hint and the speed test through the real program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

class TakeBackInTerminal : public GameInTerminal {};

// The panel rows a search fills: the analysis (4 to 13 but the banner's),
// the node line and the tree size.
bool SearchFieldsBlank(const TerminalSession& session) {
    for (int row : {4, 5, 7, 8, 9, 12, 13, 21, 22}) {
        if (session.TextAt(53, row, 28) != std::string(28, ' ')) return false;
    }
    return session.TextAt(53, 10, 22) == "Varno Chess (modified)" &&
           session.TextAt(53, 11, 20) == "Quendarosa Deviation";
}

// The analysis of a move taken back stayed on the panel after "undo" and
// "remove".
class SearchFieldsInTerminal : public GameInTerminal {
  protected:
    void TakeBackAfterAPostedSearch(const char* takeBack, const char* moveNumber) {
        StartGame();
        Enter("post depth 3 e4");
        ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
        ASSERT_TRUE(session.WaitForQuiet());
        ASSERT_EQ(session.TextAt(53, 4, 6), "Depth=") << session.ScreenDump();
        ASSERT_EQ(session.TextAt(53, 21, 3), "N =") << session.ScreenDump();
        Enter(takeBack);
        EXPECT_TRUE(SearchFieldsBlank(session)) << session.ScreenDump();
        EXPECT_EQ(session.TextAt(53, 17, 12), std::string(12, ' ')) << session.ScreenDump();
        EXPECT_EQ(session.TextAt(53, 14, 11), moveNumber) << session.ScreenDump();
        Quit();
    }
};

TEST_F(SearchFieldsInTerminal, UndoClearsThem) {
    TakeBackAfterAPostedSearch("undo", " 1:   Black");
}

TEST_F(SearchFieldsInTerminal, RemoveClearsThem) {
    TakeBackAfterAPostedSearch("remove", " 1:   White");
}

// After "new" the move number's row stood blank, and "undo" or "remove"
// with nothing to take back left it so.
TEST_F(TakeBackInTerminal, NothingToTakeBackLeavesThePanelAsAFreshGameHasIt) {
    StartGame();
    std::vector<std::string> fresh;
    std::vector<std::string> board;
    for (int row = 1; row <= 25; ++row) fresh.push_back(session.Row(row));
    for (int row = 1; row <= 24; ++row) board.push_back(session.TextAt(1, row, 50));
    Enter("undo remove");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.Row(row), fresh[row - 1]) << row;
    Enter("e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    Enter("new");
    Enter("undo");
    Enter("remove");
    EXPECT_EQ(session.TextAt(53, 14, 11), " 1:   White") << session.ScreenDump();
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(session.TextAt(1, row, 50), board[row - 1]) << row;
    Quit();
}

TEST_F(TakeBackInTerminal, ACaptureComesBackWithItsSide) {
    StartGame();
    Enter("force e4 d5 ed");
    ASSERT_EQ(Piece("d5"), "P");
    ASSERT_TRUE(White("d5"));
    Enter("undo");
    EXPECT_EQ(Piece("d5"), "P");
    EXPECT_FALSE(White("d5"));
    EXPECT_EQ(Piece("e4"), "P");
    EXPECT_TRUE(White("e4"));
    // White is to move again, and can take again.
    Enter("ed");
    EXPECT_TRUE(White("d5"));
    Quit();
}

TEST_F(TakeBackInTerminal, ACastlingPutsKingAndRookBackAndMayBePlayedAgain) {
    StartGame();
    Enter("force Mh3 Mh6 i3 i6");
    Enter("Bi2 Bi7 Nj3 Nj6 o-o");
    ASSERT_EQ(Piece("i1"), "K");
    Enter("undo");
    EXPECT_EQ(Piece("f1"), "K");
    EXPECT_EQ(Piece("j1"), "R");
    EXPECT_EQ(Piece("i1"), kLightShade);
    EXPECT_EQ(Piece("h1"), kDarkShade);
    Enter("O-O");  // the castling is allowed again
    EXPECT_EQ(Piece("i1"), "K");
    EXPECT_EQ(Piece("h1"), "R");
    Quit();
}

TEST_F(TakeBackInTerminal, APromotionGoesBackAsAPawnAndTheManItTookReturns) {
    StartGame();
    Enter("force b4 j6 b5 j5");
    Enter("b6 j4 bc Nh6 c7b8q");
    ASSERT_EQ(Piece("b8"), "Q");
    Enter("undo");
    EXPECT_EQ(Piece("c7"), "P");
    EXPECT_TRUE(White("c7"));
    EXPECT_EQ(Piece("b8"), "N");
    EXPECT_FALSE(White("b8"));
    // Once promoted, the queen stays a queen when its own step from c7 to
    // b8 is taken back, though its path leads back to b2.
    Enter("c7b8q a6 Qc7 a5 Qb8");
    ASSERT_EQ(Piece("b8"), "Q");
    Enter("undo");
    EXPECT_EQ(Piece("c7"), "Q");
    EXPECT_TRUE(White("c7"));
    Quit();
}

TEST_F(TakeBackInTerminal, AnEnPassantCaptureGivesThePawnBack) {
    StartGame();
    Enter("force e4 a6 e5 d5 ed");
    ASSERT_EQ(Piece("d6"), "P");
    ASSERT_EQ(Piece("d5"), kDarkShade);
    Enter("undo");
    EXPECT_EQ(Piece("d5"), "P");
    EXPECT_FALSE(White("d5"));
    EXPECT_EQ(Piece("e5"), "P");
    EXPECT_TRUE(White("e5"));
    EXPECT_EQ(Piece("d6"), kLightShade);
    Quit();
}

TEST_F(TakeBackInTerminal, AnEnPassantCaptureTakenBackCanBePlayedAgain) {
    StartGame();
    Enter("force h2h4 b7b6 h4h5 g7g5 h5g6");
    ASSERT_EQ(Piece("g6"), "P");
    Enter("undo");
    ASSERT_EQ(Piece("g5"), "P");
    Enter("h5g6");
    EXPECT_EQ(Piece("g6"), "P");
    EXPECT_TRUE(White("g6"));
    EXPECT_TRUE(Empty("g5"));
    EXPECT_TRUE(Empty("h5"));
    Quit();
}

TEST_F(TakeBackInTerminal, UndoExchangesTheRolesAndRemoveKeepsThem) {
    StartGame();
    // Two plies entered for both sides, then back to playing one side.
    Enter("force e4 e5 force");
    Enter("undo bd");
    // The human now plays Black (drawn at the top), the computer White.
    EXPECT_EQ(session.TextAt(53, 2, 8), "Human   ");
    EXPECT_EQ(session.TextAt(53, 23, 8), "Computer");
    EXPECT_EQ(Piece("e7"), "P");
    Enter("force a6");  // a move for Black
    EXPECT_EQ(Piece("a6"), "P");
    EXPECT_FALSE(White("a6"));
    Quit();

    TerminalSession removing;
    ASSERT_TRUE(removing.Start({"5"}));
    ASSERT_TRUE(removing.WaitForTextAt(53, 19, "Your move is?"));
    ASSERT_TRUE(removing.TypeLine("force e4 e5 force remove bd"));
    ASSERT_TRUE(removing.WaitForQuiet());
    EXPECT_EQ(removing.TextAt(53, 2, 8), "Computer");
    EXPECT_EQ(removing.TextAt(53, 23, 8), "Human   ");
    EXPECT_EQ(removing.TextAt(MiddleColumn("e2"), MiddleRow("e2"), 1), "P");
    EXPECT_EQ(removing.TextAt(MiddleColumn("e7"), MiddleRow("e7"), 1), "P");
    ASSERT_TRUE(removing.TypeLine("quit n"));
    EXPECT_EQ(removing.WaitForExit(), 0);
}

// The human plays White against the computer, which answers within a
// second at a small depth; returns the computer's move as shown.
std::string PlayAgainstTheComputer(TerminalSession& game, const std::string& move) {
    EXPECT_TRUE(game.TypeLine(move));
    EXPECT_TRUE(game.WaitForTextAt(53, 17, "My move is: ", 20000)) << game.ScreenDump();
    EXPECT_TRUE(game.WaitForTextAt(53, 19, "Your move is?")) << game.ScreenDump();
    EXPECT_TRUE(game.WaitForQuiet());
    return game.TextAt(65, 17, 4);
}

TEST_F(TakeBackInTerminal, UndoAfterTheComputersReplyLetsTheHumanPlayBlack) {
    ASSERT_TRUE(session.Start({"1"}));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    Enter("depth 2");
    const std::string reply = PlayAgainstTheComputer(session, "e2e4");
    ASSERT_EQ(reply.size(), 4u) << session.ScreenDump();
    const std::string from = reply.substr(0, 2);
    const std::string to = reply.substr(2, 2);
    ASSERT_FALSE(Empty(to.c_str()));
    Enter("undo bd");
    EXPECT_EQ(Piece(to.c_str()).substr(0, 1) == "\xE2", true);  // its square is empty again
    EXPECT_NE(Piece(from.c_str()).substr(0, 1), "\xE2");        // and the man is back
    EXPECT_EQ(Piece("e4"), "P");
    // The human now plays Black, drawn at the top; the computer White.
    EXPECT_EQ(session.TextAt(53, 2, 8), "Human   ");
    EXPECT_EQ(session.TextAt(53, 23, 8), "Computer");
    // Black's move from the human, and the computer answers for White.
    const std::string whiteReply = PlayAgainstTheComputer(session, "a7a6");
    EXPECT_EQ(Piece("a6"), "P");
    EXPECT_FALSE(White("a6"));
    const std::string moved = whiteReply.substr(2, 2);
    EXPECT_TRUE(White(moved.c_str())) << whiteReply;
    Quit();
}

TEST_F(TakeBackInTerminal, RemoveAfterTheComputersReplyKeepsTheRoles) {
    ASSERT_TRUE(session.Start({"1"}));
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
    Enter("depth 2");
    PlayAgainstTheComputer(session, "e2e4");
    Enter("remove bd");
    EXPECT_EQ(Piece("e2"), "P");
    EXPECT_EQ(Piece("e4"), kDarkShade);
    EXPECT_EQ(session.TextAt(53, 2, 8), "Computer");
    EXPECT_EQ(session.TextAt(53, 23, 8), "Human   ");
    // White's move again, answered by the computer for Black.
    const std::string reply = PlayAgainstTheComputer(session, "d2d4");
    EXPECT_EQ(Piece("d4"), "P");
    EXPECT_FALSE(White(reply.substr(2, 2).c_str())) << reply;
    Quit();
}

TEST_F(TakeBackInTerminal, UndoWithoutAPlyAndRemoveWithOneDoNothing) {
    StartGame();
    Enter("undo force e4 remove");
    EXPECT_EQ(Piece("e4"), "P");
    EXPECT_EQ(Piece("e2"), kDarkShade);
    Enter("e5 d4");  // Black, then White: the turns went on as before
    EXPECT_EQ(Piece("e5"), "P");
    EXPECT_EQ(Piece("d4"), "P");
    Quit();
}

TEST_F(TakeBackInTerminal, HintAndSpeedTest) {
    StartGame();
    EnterAndExpectMessage("hint", "try e2e4");
    Enter("test");
    EXPECT_EQ(Message(), "Testing CaptureList Speed");
    // White has no capture at the start: 10000 empty lists.
    EXPECT_EQ(session.TextAt(53, 21, 22), "N =      0, N/Sec=   0");
    Quit();
}

}  // namespace
