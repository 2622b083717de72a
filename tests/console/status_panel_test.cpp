// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/status_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "board/flags.h"
#include "console/players.h"
#include "platform/console_io.h"
#include "program_state.h"
#include "search/driver.h"

namespace {

// Captures the bytes the panel functions write and compares them with the exact control sequences
// and text. SetUp resets the program state, fixes the sides and starts the capture last, so a test
// sees its own drawing. Much of what is drawn comes from globals such as iterationDepth, flags,
// sideToMove and computer, which a test sets before the call. Out hands over what was written
// since it was last asked, so one test can check several drawings in turn.
class StatusPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        computer = kBlack;
        opponent = kWhite;
        sideToMove = kWhite;
        iterationDepth = 0;
        StartOutputCapture();
    }
    void TearDown() override { StopOutputCapture(); }
    static std::string Out() { return TakeCapturedOutput(); }
};

TEST_F(StatusPanelTest, ControlSequences) {
    // The arguments are column, then row, while the sequence carries the row first: (53, 19) gives
    // 19;53.
    PlaceCursor(53, 19);
    PlaceCursor(1, 1);
    ClearScreen();
    ClearToLineEnd();
    InverseOn();
    AttributesOff();
    // The console homes the cursor after erasing the display.
    EXPECT_EQ(Out(), "\x1b[19;53H\x1b[1;1H\x1b[2J\x1b[H\x1b[K\x1b[7m\x1b[0m");
}

TEST_F(StatusPanelTest, FieldsAtTheirPlacesWithTheirErase) {
    // Most fields end with an erase to the line end, so a shorter text leaves nothing of a longer
    // one; the root move and the title are written without it. Squares count ten to a rank from a1
    // = 0, so 6 is g1 and 25 is f3.
    struct {
        const char* what;
        void (*show)();
        const char* expected;
    } cases[] = {
        {"depth", [] { iterationDepth = 5, ShowSearchDepth('+'); }, "\x1b[4;53HDepth= 5+ \x1b[K"},
        {"score", [] { ShowScoreLine(-35); }, "\x1b[5;53HScore= -35\x1b[K"},
        {"message", [] { PutMessage("Illegal Move!!"); }, "\x1b[6;53HIllegal Move!!\x1b[K"},
        {"erase message", [] { EraseMessage(); }, "\x1b[6;53H\x1b[K"},
        {"root move", [] { ShowRootMove(3, 6, 25); }, "\x1b[7;53H( 3) g1f3"},
        {"title", [] { ShowTitle(); },
         "\x1b[10;53HVarno Chess (modified)\x1b[11;53HQuendarosa Deviation"},
        {"prompt", [] { PromptMove(); }, "\x1b[19;53HYour move is? \x1b[K"},
        {"nodes", [] { ShowNodeStats(1234, 56); }, "\x1b[21;53HN =   1234, N/Sec=  56\x1b[K"},
    };
    for (const auto& c : cases) {
        c.show();
        EXPECT_EQ(Out(), c.expected) << c.what;
    }
}

// The node line stands at column 53 and must end before the last column:
// written wider, it wrapped onto rank 1 and its erase blanked that row. Long
// numbers are written in thousands (k) or millions (M) instead.
TEST_F(StatusPanelTest, TheNodeLineStaysInItsFieldWhateverTheNumbers) {
    // The width of the whole line decides, not the node count alone: 1000000000 stays in full
    // beside a rate of 42 but is cut to thousands beside 4200000. Shortening drops the remainder,
    // so 123456789 becomes 123456k. For INT32_MAX the rate goes on to millions, because 2147483k
    // in both places would end at column 81.
    const struct {
        int32_t nodes;
        int32_t rate;
        const char* text;
    } cases[] = {
        {1234, 56, "N =   1234, N/Sec=  56"},
        {99999999, 999999, "N = 99999999, N/Sec= 999999"},  // just fits as it is
        {123456789, 1234567, "N = 123456k, N/Sec= 1234k"},
        {1000000000, 42, "N = 1000000000, N/Sec=  42"},
        {1000000000, 4200000, "N = 1000000k, N/Sec= 4200k"},
        {INT32_MAX, INT32_MAX, "N = 2147483k, N/Sec= 2147M"},
    };
    for (const auto& c : cases) {
        ShowNodeStats(c.nodes, c.rate);
        EXPECT_EQ(Out(), std::string("\x1b[21;53H") + c.text + "\x1b[K") << c.nodes;
        // The text starts after 52 columns, so its last character stands at 52 plus its length.
        // The widest case has 27 characters and ends at 79, leaving column 80 free.
        EXPECT_LE(52 + std::string(c.text).size(), 79u) << c.text;
    }
}

TEST_F(StatusPanelTest, MoveNumberCountsFullMoves) {
    // The number is half the game length, rounded down, plus one: 3 plies give 1 + 1 = 2, and 40
    // give 21. It is padded to two places. The side's name comes from sideToMove, not from the
    // game length.
    const struct {
        int16_t gameLength;
        Side side;
        const char* expected;
    } cases[] = {
        {0, kWhite, "\x1b[14;53H 1:   White\x1b[K"},
        {1, kBlack, "\x1b[14;53H 1:   Black\x1b[K"},
        {2, kWhite, "\x1b[14;53H 2:   White\x1b[K"},
        {3, kBlack, "\x1b[14;53H 2:   Black\x1b[K"},
        {40, kWhite, "\x1b[14;53H21:   White\x1b[K"},
    };
    for (const auto& c : cases) {
        pos.gameLength = c.gameLength;
        sideToMove = c.side;
        ShowMoveNumber();
        EXPECT_EQ(Out(), c.expected) << c.gameLength;
    }
}

TEST_F(StatusPanelTest, RolesFollowTheBoardsOrientation) {
    ShowRoles();
    // Black's role is written first, here at the top in row 2, and White's in row 23; reversing
    // the board exchanges the rows. "Human" is padded to the eight characters of "Computer" so
    // that it covers that word when the roles change.
    EXPECT_EQ(Out(), "\x1b[2;53HComputer\x1b[23;53HHuman   ");
    flags.reverse = 1;
    ShowRoles();
    EXPECT_EQ(Out(), "\x1b[23;53HComputer\x1b[2;53HHuman   ");
    // Changing computer is enough to exchange the roles; opponent still holds White here.
    computer = kWhite;
    ShowRoles();
    EXPECT_EQ(Out(), "\x1b[23;53HHuman   \x1b[2;53HComputer");
}

TEST_F(StatusPanelTest, VariationIsShownOnlyWhenPosted) {
    // A move word has the from-square in its high byte and the to-square in its low byte: 0x0619
    // is 6 to 25, g1f3. A zero ends the line. Nothing may be written here, since the reset leaves
    // flags.post off.
    const Move line[] = {0x0619, 0x4133, 0};
    ShowVariation(25, line, '.');
    EXPECT_EQ(Out(), "");
}

TEST_F(StatusPanelTest, FiveMoveVariationFillsTwoRowsAndErasesTheRest) {
    flags.post = 1;
    iterationDepth = 3;
    // line[0] is not shown.
    const Move line[] = {0x1418, 0x0619, 0x4F3F, 0x0E18, 0x4240, 0x0817, 0};
    ShowVariation(12, line, '&');
    std::string expected =
        "\x1b[4;53HDepth= 3& \x1b[K\x1b[5;53HScore= 12\x1b[K"
        "\x1b[8;53H\x1b[K g1f3  j8d7  e2e3  g7e7 "
        "\x1b[9;53H\x1b[K i1d3 \x1b[K";
    // The unused rows are erased as well, or a shorter variation would leave moves of a longer one
    // below it.
    for (int row = 10; row <= 13; ++row) expected += "\x1b[" + std::to_string(row) + ";53H\x1b[K";
    EXPECT_EQ(Out(), expected);
}

TEST_F(StatusPanelTest, EraseAnalysisClearsRowsFourToThirteen) {
    EraseAnalysis(kWhite);
    std::string expected;
    for (int row = 4; row <= 13; ++row) expected += "\x1b[" + std::to_string(row) + ";53H\x1b[K";
    EXPECT_EQ(Out(), expected);
}

TEST_F(StatusPanelTest, WriteDecimalHasNoLeadingZero) {
    WriteDecimal(0);
    WriteDecimal(7);
    WriteDecimal(10);
    WriteDecimal(99);
    // The four numbers run together without separators: 0, 7, 10, 99. Padding to two digits would
    // give 00071099.
    EXPECT_EQ(Out(), "071099");
}

}  // namespace
