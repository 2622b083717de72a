// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "program_state.h"

namespace {

// Places one man at a time, calls FormatMove and compares moveText1 to moveText4 with a table,
// then covers two special calls: one made after the man has left its square, and one whose two
// squares are equal. Squares are given by name and become rank times ten plus file, so g1 is 6 and
// f3 is 25.
Square Sq(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

struct FormatCase {
    const char* what;
    PieceKind kind;
    const char* from;
    const char* to;
    int16_t flags;
    // In the order moveText1 to moveText4. For a knight from g1 the third adds the origin rank
    // (N1f3) and the fourth the origin file (Ngf3); pawn moves leave the fourth empty.
    const char* texts[4];
};

TEST(FormatMoveTest, WritesTheFourFormsOfEachKindOfMove) {
    const FormatCase cases[] = {
        {"knight", kKnight, "g1", "f3", 0, {"g1f3", "Nf3", "N1f3", "Ngf3"}},
        {"marshal", kMarshal, "g1", "g5", 0, {"g1g5", "Mg5", "M1g5", "Mgg5"}},
        {"pawn push", kPawn, "e2", "e4", 0, {"e2e4", "e4", "e4", ""}},
        {"pawn capture", kPawn, "e4", "d5", kCaptureFlag, {"e4d5", "ed", "ed5", ""}},
        {"promotion", kPawn, "e7", "e8", kPromotionFlag | kQueen, {"e7e8q", "e8q", "e8q", ""}},
        {"capturing promotion",
         kPawn,
         "e7",
         "d8",
         kPromotionFlag | kCaptureFlag | kCardinal,
         {"e7d8c", "edc", "ed8c", ""}},
        {"king-side castling", kKing, "f1", "i1", kCastleFlag, {"f1i1", "o-o", "O-O", "Kfi1"}},
        {"queen-side castling", kKing, "f1", "c1", kCastleFlag, {"f1c1", "o-o-o", "O-O-O", "Kfc1"}},
        {"j-file", kRook, "j1", "j8", 0, {"j1j8", "Rj8", "R1j8", "Rjj8"}},
    };
    for (const FormatCase& c : cases) {
        ResetProgramState();
        // FormatMove is passed no kind, so the man must stand on its from square for its letter to
        // be found.
        pos.board[Sq(c.from)] = c.kind;
        pos.color[Sq(c.from)] = kWhite;
        FormatMove(Sq(c.from), Sq(c.to), c.flags);
        EXPECT_STREQ(moveText1, c.texts[0]) << c.what;
        EXPECT_STREQ(moveText2, c.texts[1]) << c.what;
        EXPECT_STREQ(moveText3, c.texts[2]) << c.what;
        EXPECT_STREQ(moveText4, c.texts[3]) << c.what;
    }
}

TEST(FormatMoveTest, AfterTheMoveOnlyTheCoordinateFormIsMeaningful) {
    ResetProgramState();
    // The pawn has already left e7: the square is empty, so no promotion letter.
    FormatMove(Sq("e7"), Sq("e8"), 0);
    EXPECT_STREQ(moveText1, "e7e8");
}

TEST(FormatMoveTest, SameSquareGivesEmptyTexts) {
    ResetProgramState();
    FormatMove(Sq("e4"), Sq("e4"), 0);
    EXPECT_STREQ(moveText1, "");
    EXPECT_STREQ(moveText2, "");
    EXPECT_STREQ(moveText3, "");
    EXPECT_STREQ(moveText4, "");
}

}  // namespace
