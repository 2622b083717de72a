// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up positions with "edit" through the real program.

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace {

class EditorInTerminal : public GameInTerminal {
  protected:
    void StartEditing() {
        Enter("edit");
        ASSERT_TRUE(session.WaitForTextAt(53, 7, "Enter piece & location:"))
            << session.ScreenDump();
    }
};

TEST_F(EditorInTerminal, TheMenuAndTheSideBeingEdited) {
    StartGame();
    StartEditing();
    EXPECT_EQ(session.TextAt(53, 3, 16), ".   Exit to main");
    EXPECT_EQ(session.TextAt(53, 4, 15), "#   Clear board");
    EXPECT_EQ(session.TextAt(53, 5, 16), "X   Change sides");
    EXPECT_EQ(session.TextAt(53, 6, 14), "Editing: White");
    Enter("X");
    EXPECT_EQ(session.TextAt(53, 6, 14), "Editing: Black");
    // The answer is erased before the next one is read.
    EXPECT_EQ(session.TextAt(77, 7, 4), "    ");
    Enter("x");
    EXPECT_EQ(session.TextAt(53, 6, 14), "Editing: White");
    Enter(".");
    EXPECT_EQ(session.TextAt(53, 3, 16), std::string(16, ' '));  // back to play, no menu
    EXPECT_EQ(Piece("f1"), "K");
    Quit();
}

TEST_F(EditorInTerminal, PiecesAreSetByLetterAndSideAndTheGameStartsAfresh) {
    StartGame();
    Enter("force e4 e5");
    StartEditing();
    Enter("# Kf1 Rj1 ke3 Cd4 Xe2");
    // "Xe2" changed the side and emptied e2; ke3 is White's all the same.
    EXPECT_EQ(Piece("e3"), "K");
    EXPECT_TRUE(White("e3"));
    EXPECT_EQ(Piece("d4"), "C");
    EXPECT_EQ(Piece("e4"), kDarkShade);
    EXPECT_EQ(session.TextAt(53, 6, 14), "Editing: Black");
    Enter("Ze3 kf8 md5 e4");  // Z is no piece: e3 emptied; "e4" alone changes nothing
    EXPECT_EQ(Piece("e3"), kLightShade);
    EXPECT_EQ(Piece("d5"), "M");
    EXPECT_FALSE(White("d5"));
    Enter(".");
    ASSERT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)")) << session.ScreenDump();
    EXPECT_EQ(Piece("f8"), "K");
    // A fresh game record: undo does nothing; the king and rook on their
    // start squares may castle.
    Enter("undo");
    EXPECT_EQ(Piece("d4"), "C");
    Enter("force o-o");
    EXPECT_EQ(Piece("i1"), "K");
    EXPECT_EQ(Piece("h1"), "R");
    Quit();
}

TEST_F(EditorInTerminal, LeavingIsRefusedUntilEachSideHasOneKingAndAtMostTwentyMen) {
    StartGame();
    StartEditing();
    Enter("# .");
    EXPECT_EQ(session.TextAt(53, 8, 25), "One king each, max 20 men");
    EXPECT_EQ(session.TextAt(53, 3, 16), ".   Exit to main");  // still editing
    Enter("Kf1 Ke1 X Kf8 .");
    EXPECT_EQ(session.TextAt(53, 8, 25), "One king each, max 20 men");  // two White kings
    Enter("X .e1");  // the word "." with a square empties it, then leaves
    ASSERT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)")) << session.ScreenDump();
    EXPECT_EQ(Piece("f1"), "K");
    EXPECT_EQ(Piece("e1"), kLightShade);

    Enter("new");
    StartEditing();
    Enter("Pe4 .");  // the start position and one man more for White
    EXPECT_EQ(session.TextAt(53, 8, 25), "One king each, max 20 men");
    Enter(".e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)"));
    EXPECT_EQ(Piece("e4"), kDarkShade);
    Quit();
}

TEST_F(EditorInTerminal, LeavingIsRefusedWhileTheSideNotToMoveIsInCheck) {
    StartGame();
    StartEditing();
    // The human (White) moves next, and the rook could take the king on f8.
    Enter("# Ka1 Rf1 x Kf8 .");
    EXPECT_EQ(session.TextAt(53, 8, 25), "Side not to move in check") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 3, 16), ".   Exit to main");  // still editing
    Enter("Zf8 Ke8 .");
    ASSERT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)")) << session.ScreenDump();
    EXPECT_EQ(Piece("e8"), "K");

    // ".f1" empties f1 as it leaves; a king put on f7 then stands beside the other.
    Enter("new");
    StartEditing();
    Enter(".f1");
    EXPECT_EQ(session.TextAt(53, 8, 25), "One king each, max 20 men");
    Enter("Kf7 .");
    EXPECT_EQ(session.TextAt(53, 8, 25), "Side not to move in check") << session.ScreenDump();
    Enter("Zf7 Kf1 .");
    ASSERT_TRUE(session.WaitForTextAt(53, 10, "Varno Chess (modified)")) << session.ScreenDump();
    // The typed king move that took the king before is now just a move
    // refused: f8 holds Black's king, out of reach.
    Enter("Kf8");
    EXPECT_EQ(Piece("f8"), "K");
    EXPECT_FALSE(White("f8"));
    EXPECT_EQ(Piece("f1"), "K");
    Quit();
}

}  // namespace
