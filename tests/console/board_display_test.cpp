// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "console/new_game.h"
#include "console_fixture.h"

namespace {

constexpr const char* kLight = "░";
constexpr const char* kDark = "▓";
constexpr const char* kStart =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";

class BoardDisplayTest : public ConsoleTest {
  protected:
    // Column and row of the middle of a square's cell as drawn now.
    static int MiddleColumn(Square sq) {
        const int f = flags.reverse ? 9 - FileOf(sq) : FileOf(sq);
        return 5 * f + 3;
    }
    static int MiddleRow(Square sq) {
        const int r = flags.reverse ? 7 - RankOf(sq) : RankOf(sq);
        return 3 * (7 - r) + 2;
    }
};

TEST_F(BoardDisplayTest, WholeBoardShowsMenShadesLabelsTitleAndRoles) {
    SetPosition(kStart);
    RefreshBoard(0, 0, 1, 0);
    ScreenModel& s = Screen();
    // a1 is the bottom-left block, j8 the top-right one.
    EXPECT_EQ(s.At(3, 23), "R");
    EXPECT_TRUE(s.InverseAt(3, 23));  // White in reverse video
    EXPECT_EQ(s.At(48, 2), "R");
    EXPECT_FALSE(s.InverseAt(48, 2));     // Black in normal video
    EXPECT_EQ(s.At(18, 2), "C");          // d8: the Black cardinal, upper case too
    EXPECT_EQ(s.At(33, 23), "M");         // g1: the White marshal
    EXPECT_EQ(s.Text(2, 22, 1), kLight);  // a1 has parity 0: light
    EXPECT_EQ(s.Text(6, 22, 5), std::string(kDark) + kDark + kDark + kDark + kDark);  // b1
    EXPECT_EQ(s.Text(21, 13, 1) + s.Text(23, 14, 1), std::string(kDark) + kDark);     // e5 empty
    // Labels in reverse video on the edge cells' corners.
    EXPECT_EQ(s.At(1, 22), "1");
    EXPECT_TRUE(s.InverseAt(1, 22));
    EXPECT_EQ(s.At(1, 1), "8");
    EXPECT_EQ(s.At(5, 24), "a");
    EXPECT_TRUE(s.InverseAt(5, 24));
    EXPECT_EQ(s.At(50, 24), "j");
    EXPECT_EQ(s.Text(53, 10, 22), "Varno Chess (modified)");
    EXPECT_EQ(s.Text(53, 11, 20), "Quendarosa Deviation");
    EXPECT_EQ(s.Text(53, 2, 8), "Computer");
    EXPECT_EQ(s.Text(53, 23, 8), "Human   ");
}

TEST_F(BoardDisplayTest, ReversedBoardTurnsAboutItsCentre) {
    SetPosition(kStart);
    flags.reverse = 1;
    RefreshBoard(0, 0, 1, 0);
    ScreenModel& s = Screen();
    EXPECT_EQ(s.At(48, 2), "R");  // a1 at columns 46-50, rows 1-3
    EXPECT_TRUE(s.InverseAt(48, 2));
    EXPECT_EQ(s.At(3, 23), "R");  // j8
    EXPECT_FALSE(s.InverseAt(3, 23));
    EXPECT_EQ(s.At(23, 2), "K");  // f1
    EXPECT_EQ(s.At(50, 3), "1");  // bottom-right corner of a1's cell
    EXPECT_EQ(s.At(46, 1), "a");  // top-left corner of a1's cell
    EXPECT_EQ(s.At(1, 1), "j");
    EXPECT_EQ(s.At(50, 24), "8");
    EXPECT_EQ(s.Text(49, 1, 1), kLight);  // a1 keeps its light shade
    EXPECT_EQ(s.Text(53, 2, 8), "Human   ");
    EXPECT_EQ(s.Text(53, 23, 8), "Computer");
}

TEST_F(BoardDisplayTest, ReverseVideoSwapsShadesAndSidesButNotLabels) {
    SetPosition(kStart);
    reverseVideo = 1;
    RefreshBoard(0, 0, 1, 0);
    ScreenModel& s = Screen();
    EXPECT_FALSE(s.InverseAt(3, 23));  // White now in normal video
    EXPECT_TRUE(s.InverseAt(48, 2));   // Black in reverse video
    EXPECT_EQ(s.Text(2, 22, 1), kDark);
    EXPECT_EQ(s.Text(7, 22, 1), kLight);
    EXPECT_TRUE(s.InverseAt(1, 22));
    EXPECT_TRUE(s.InverseAt(5, 24));
}

TEST_F(BoardDisplayTest, WithoutCoordinatesTheCornersKeepTheirShade) {
    SetPosition(kStart);
    showCoordinates = 0;
    RefreshBoard(0, 0, 1, 0);
    ScreenModel& s = Screen();
    EXPECT_EQ(s.Text(1, 22, 1), kLight);
    EXPECT_EQ(s.Text(5, 24, 1), kLight);
}

TEST_F(BoardDisplayTest, AMoveRedrawsOnlyTheSquaresItTouched) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        int16_t moveFlags;
        std::set<std::string> redrawn;
    } cases[] = {
        {"plain", "e2", "e4", 0, {"e2", "e4"}},
        {"king-side castling", "f1", "i1", kCastleFlag, {"f1", "i1", "j1", "h1"}},
        {"queen-side castling", "f1", "c1", kCastleFlag, {"f1", "c1", "a1", "d1"}},
        {"Black castling", "f8", "i8", kCastleFlag, {"f8", "i8", "j8", "h8"}},
        {"en passant", "d5", "e6", kEnPassantFlag | kCaptureFlag, {"d5", "e6", "e5", "e7"}},
    };
    for (const auto& c : cases) {
        for (const int16_t reversed : {0, 1}) {
            SetUp();
            SetPosition(kStart);
            flags.reverse = reversed;
            RefreshBoard(Sq(c.from), Sq(c.to), 0, c.moveFlags);
            ScreenModel& s = Screen();
            for (Square sq = 0; sq < kSquares; ++sq) {
                const std::string name{kFileLetters[FileOf(sq)], kRankDigits[RankOf(sq)]};
                const bool drawn = s.At(MiddleColumn(sq), MiddleRow(sq)) != " ";
                EXPECT_EQ(drawn, c.redrawn.count(name) == 1) << c.what << " " << name;
            }
        }
    }
}

TEST_F(BoardDisplayTest, ASquareWithABadColourIsReportedAndNotDrawn) {
    SetPosition(kStart);
    pos.color[Sq("e4")] = 7;
    DrawPiece(Sq("e4"));
    EXPECT_EQ(Message(), "DrawPiece:  color[sq] err");
    EXPECT_EQ(Screen().At(23, 14), " ");
}

TEST_F(BoardDisplayTest, CodePage437ShadesWhenTheTerminalIsNotUtf8) {
    SetShadeCharsetForTest(false);
    SetPosition(kStart);
    PaintSquare(Sq("a1"));
    PaintSquare(Sq("b1"));
    const std::string bytes = TakeCapturedOutput();
    EXPECT_NE(bytes.find("\xb0\xb0\xb0\xb0\xb0"), std::string::npos);
    EXPECT_NE(bytes.find("\xb2\xb2\xb2\xb2\xb2"), std::string::npos);
}

// The value row of a square's cell: the top row, or the bottom one when the
// board is reversed.
std::string ValueText(ScreenModel& s, Square sq) {
    const int f = flags.reverse ? 9 - FileOf(sq) : FileOf(sq);
    const int r = flags.reverse ? 7 - RankOf(sq) : RankOf(sq);
    return s.Text(5 * f + 2, 3 * (7 - r) + 1 + (flags.reverse ? 2 : 0), 3);
}

TEST_F(BoardDisplayTest, BoardValuesShowEachMansValueInItsCell) {
    for (const int16_t reversed : {0, 1}) {
        SetUp();
        SetPosition("r4k3r/ppp3pppp/2n7/3Pp5/10/2N7/PP3PPPPP/R2Q1K3R w KQkq e6 0 1");
        flags.reverse = reversed;
        RefreshBoard(0, 0, 1, 0);
        ShowBoardValues();
        ScreenModel& s = Screen();
        for (Square sq = 0; sq < kSquares; ++sq) {
            if (pos.color[sq] == kNeutral) {
                EXPECT_EQ(ValueText(s, sq).find(' '), std::string::npos) << sq;  // its shade
            } else {
                char text[8];
                std::snprintf(text, sizeof text, "%3d", pos.squareValue[sq]);
                EXPECT_EQ(ValueText(s, sq), text) << sq;
            }
        }
        // The score line is the human's full score.
        int16_t score = 0;
        PrepareEvaluation();
        FullScore(opponent, score);
        EXPECT_EQ(Panel(5), "Score= " + std::to_string(score));
    }
}

TEST_F(BoardDisplayTest, PieceValuesTryTheChosenPieceOnEverySquare) {
    SetPosition(kStart);
    const std::string before = WriteFen(kWhite);
    const int16_t whiteKing = pos.pieceList[kWhite][0];
    RefreshBoard(0, 0, 1, 0);
    SetInputTextForTest("wq\n");
    ShowPieceValues();
    ScreenModel& s = Screen();
    EXPECT_EQ(s.Text(53, 6, 12), "Enter piece:");
    int differentValues = 0;
    for (Square sq = 0; sq < kSquares; ++sq) {
        const std::string text = ValueText(s, sq);
        EXPECT_EQ(text.find("░"), std::string::npos) << sq;
        EXPECT_EQ(text.find("▓"), std::string::npos) << sq;
        EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << sq;
        if (text != ValueText(s, 0)) ++differentValues;
    }
    EXPECT_GT(differentValues, 0);  // the value depends on the square
    // Everything is put back.
    EXPECT_EQ(WriteFen(kWhite), before);
    EXPECT_EQ(pos.pieceList[kWhite][0], whiteKing);

    // A letter outside P N B R Q K gives kind 0, worth nothing anywhere; a
    // side letter other than w or b scores nothing and leaves the shades.
    SetInputTextForTest("bc\nxq\n");
    ShowPieceValues();
    for (Square sq = 0; sq < kSquares; ++sq) EXPECT_EQ(ValueText(Screen(), sq), "  0") << sq;
    ShowPieceValues();
    for (Square sq = 0; sq < kSquares; ++sq) {
        EXPECT_EQ(ValueText(Screen(), sq).find_first_of("0123456789"), std::string::npos) << sq;
    }
    EXPECT_EQ(WriteFen(kWhite), before);
}

}  // namespace
