// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "board/playable.h"
#include "console/players.h"
#include "console_fixture.h"
#include "fen_fixture.h"

namespace {

class BoardEditorTest : public ConsoleTest {
  protected:
    void Edit(const std::string& input) {
        SetInputTextForTest(input);
        BoardEditor();
    }
};

struct WordCase {
    const char* word;
    Side sideBefore;
    const char* square;  // the square looked at afterwards
    PieceKind kind;
    Side side;
    Side sideAfter;
    bool leave;
};

TEST_F(BoardEditorTest, EachWordDoesItsThingsInOrder) {
    const WordCase cases[] = {
        {"Ke1", kWhite, "e1", kKing, kWhite, kWhite, false},
        {"ke1", kWhite, "e1", kKing, kWhite, kWhite, false},  // case never picks the side
        {"Ke1", kBlack, "e1", kKing, kBlack, kBlack, false},
        {"Cd4", kWhite, "d4", kCardinal, kWhite, kWhite, false},
        {"md5", kBlack, "d5", kMarshal, kBlack, kBlack, false},
        {"Pa1", kWhite, "a1", kPawn, kWhite, kWhite, false},    // nothing checks placements
        {"e4", kWhite, "e2", kPawn, kWhite, kWhite, false},     // no file letter: nothing changes
        {"Ze2", kWhite, "e2", kNone, kNeutral, kWhite, false},  // no piece letter: emptied
        {"Xe2", kWhite, "e2", kNone, kNeutral, kBlack, false},  // side changed and e2 emptied
        {"x", kBlack, "e2", kPawn, kWhite, kWhite, false},
        {".e2", kWhite, "e2", kNone, kNeutral, kWhite, true},  // emptied before leaving
        {".", kWhite, "e2", kPawn, kWhite, kWhite, true},
        {"Qk9", kWhite, "e2", kPawn, kWhite, kWhite, false},  // off the board
    };
    for (const WordCase& c : cases) {
        SetPosition(kStartFen);
        Side editSide = c.sideBefore;
        const EditorWordEffect effect = ApplyEditorWord(c.word, editSide);
        EXPECT_EQ(pos.board[Sq(c.square)], c.kind) << c.word;
        EXPECT_EQ(pos.color[Sq(c.square)], c.side) << c.word;
        EXPECT_EQ(editSide, c.sideAfter) << c.word;
        EXPECT_EQ(effect.leave, c.leave) << c.word;
    }
}

TEST_F(BoardEditorTest, AHashEmptiesEveryBoardSquareAndMayGoOnToASquare) {
    SetPosition(kStartFen);
    Side editSide = kWhite;
    EXPECT_TRUE(ApplyEditorWord("#", editSide).clearedBoard);
    for (Square sq = 0; sq < kSquares; ++sq) {
        EXPECT_EQ(pos.board[sq], kNone);
        EXPECT_EQ(pos.color[sq], kNeutral);
    }
    SetPosition(kStartFen);
    const EditorWordEffect effect = ApplyEditorWord("#a1", editSide);
    EXPECT_EQ(effect.square, Sq("a1"));
    EXPECT_EQ(pos.board[Sq("a1")], kNone);
    EXPECT_EQ(pos.board[Sq("f1")], kNone);
}

TEST_F(BoardEditorTest, LeavingStartsAFreshGameWithCastlingByKindOnStartSquares) {
    SetPosition(kStartFen);
    pos.gameLength = 7;
    pos.lastIrreversible = 5;
    pos.moveCount[Sq("a1")] = 3;
    iterationDepth = 4;
    Edit("# Kf1 Ra1 Rj1 Ne4 X kf8 ra8 pe7 Pe2 .\n");
    EXPECT_EQ(pos.board[Sq("e2")], kPawn);
    EXPECT_EQ(pos.color[Sq("e2")], kBlack);
    // Only the kind is compared with the start position.
    EXPECT_EQ(pos.moveCount[Sq("f1")], 0);
    EXPECT_EQ(pos.moveCount[Sq("a1")], 0);
    EXPECT_EQ(pos.moveCount[Sq("j1")], 0);
    EXPECT_EQ(pos.moveCount[Sq("a8")], 0);
    EXPECT_EQ(pos.moveCount[Sq("e2")], 0);  // a Black pawn on a pawn square
    EXPECT_EQ(pos.moveCount[Sq("e4")], 10);
    EXPECT_EQ(pos.moveCount[Sq("e7")], 0);
    EXPECT_EQ(pos.moveCount[Sq("b1")], 10);  // emptied: not the start kind
    EXPECT_EQ(pos.moveCount[Sq("c4")], 0);   // empty, and empty at the start
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(pos.lastIrreversible, 1);
    EXPECT_EQ(iterationDepth, 0);
    // The derived data is rebuilt from the new board.
    EXPECT_EQ(pos.pieceList[kWhite][0], Sq("f1"));
    EXPECT_EQ(pos.pieceList[kBlack][0], Sq("f8"));
    EXPECT_EQ(pos.lastPiece[kWhite], 3);
    EXPECT_EQ(pos.lastPiece[kBlack], 3);
    EXPECT_EQ(pos.material[kWhite], 1200 + 550 + 550 + 350);
    EXPECT_EQ(computer, kBlack);
    EXPECT_EQ(opponent, kWhite);
}

// The edited position is a game in progress with the human to move, and no
// en passant square is left from the game before.
TEST_F(BoardEditorTest, TheEditedPositionIsAGameInProgressWithTheHumanToMove) {
    SetPosition("rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq e3 0 1");
    ASSERT_EQ(pos.epSquare, Sq("e3"));
    flags.gameOver = 1;
    firstMover = kWhite;
    pos.gameLength = 3;
    Edit(".\n");
    EXPECT_EQ(pos.epSquare, kNoSquare);
    EXPECT_EQ(flags.gameOver, 0);
    EXPECT_EQ(GameSideToMove(), kBlack);  // the human plays Black here
}

TEST_F(BoardEditorTest, ShowsItsMenuAndTheSideBeingEdited) {
    SetPosition(kStartFen);
    Edit("X\n");  // the input then ends: the unchanged start position is kept
    const std::string shown = TakeCapturedOutput();
    EXPECT_NE(shown.find("\x1b[3;53H.   Exit to main"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[4;53H#   Clear board"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[5;53HX   Change sides"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[7;53HEnter piece & location: "), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HEditing: White\x1b[7;77H\x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HEditing: Black\x1b[7;77H\x1b[K"), std::string::npos);
    EXPECT_EQ(inputEnded, 1);
}

TEST_F(BoardEditorTest, LeavingIsRefusedUntilTheBoardCanBePlayedOn) {
    const struct {
        const char* name;
        const char* words;  // then "." is typed, refused, and the board mended
        const char* mend;
        const char* refusal;
    } cases[] = {
        {"no kings", "#", "Ke1 X Ke8", "One king each, max 20 men"},
        {"no Black king", "# Ke1", "X Ke8", "One king each, max 20 men"},
        {"two White kings", "# Ke1 Kd1 X Ke8", "X Zd1", "One king each, max 20 men"},
        {"21 White men", "Pe4", "Ze4", "One king each, max 20 men"},
        // The human (White) moves next: Black, the computer, must not be in check.
        {"Black in check", "# Ka1 Rf1 X Kf8", "Zf8 Ke8", "Side not to move in check"},
        {"kings side by side", ".f1 Kf7", "Kf1 Zf7", "Side not to move in check"},
    };
    for (const auto& c : cases) {
        SetPosition(kStartFen);
        TakeCapturedOutput();
        Edit(std::string(c.words) + " .\n" + c.mend + " .\n");
        const std::string shown = TakeCapturedOutput();
        EXPECT_NE(shown.find(std::string("\x1b[8;53H") + c.refusal), std::string::npos) << c.name;
        EXPECT_EQ(CheckPlayable(pos.board, pos.color, opponent), PlayableFault::kPlayable)
            << c.name;
        EXPECT_EQ(inputEnded, 0) << c.name;  // left by the second ".", not by the end of input
    }
}

TEST_F(BoardEditorTest, TheEndOfInputOnABoardThatCannotBePlayedKeepsTheOldBoard) {
    SetPosition(kStartFen);
    Edit("# Ke1\n");
    EXPECT_EQ(inputEnded, 1);
    EXPECT_EQ(pos.board[Sq("f1")], kKing);
    EXPECT_EQ(pos.board[Sq("e1")], kQueen);
    EXPECT_EQ(pos.board[Sq("f8")], kKing);
    EXPECT_EQ(pos.lastPiece[kWhite], 19);
}

}  // namespace
