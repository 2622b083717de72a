// SPDX-License-Identifier: GPL-3.0-or-later
// AnnounceMove: the move text, the bell, the verdict line and, with the
// analysis posted, the node statistics and the highest move-buffer entry.
#include "console/announce.h"

#include "board/notation.h"
#include "console_fixture.h"
#include "fen_fixture.h"

namespace {

struct VerdictCase {
    int16_t score;
    int16_t flags;
    const char* verdict;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, TheFirstVerdictThatAppliesIsShown) {
    const VerdictCase& c = GetParam();
    EXPECT_STREQ(MoveVerdict(c.score, c.flags), c.verdict) << c.score << " " << c.flags;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VerdictTest,
    ::testing::Values(VerdictCase{9998, 0, "Computer mates!"},
                      VerdictCase{-9999, 0, "Opponent mates!"},
                      // The draw bit wins over any score, mate bands included.
                      VerdictCase{9998, kDrawFlag, "Drawn game!"},
                      VerdictCase{-9500, kDrawFlag | kDecidedFlag, "Drawn game!"},
                      VerdictCase{-9001, 0, "Opponent will soon mate!"},
                      VerdictCase{9001, kDecidedFlag, "Computer will soon mate!"},
                      // The band limits themselves give no verdict.
                      VerdictCase{-9000, 0, ""}, VerdictCase{9000, 0, ""},
                      VerdictCase{35, kCaptureFlag, ""}));

class AnnounceTest : public ConsoleTest {
  protected:
    // Announces the move as the driver would after playing it, and returns
    // the bytes written, which also go onto the screen model.
    std::string Announce(Square from, Square to, int16_t score, int16_t moveFlags) {
        Screen();
        moveBuffer[0] = MoveNode{from, to, score, 0, moveFlags};
        rootMove = &moveBuffer[0];
        FormatMove(from, to, moveFlags);
        AnnounceMove();
        const std::string bytes = TakeCapturedOutput();
        screen_.Play(bytes);
        return bytes;
    }
};

TEST_F(AnnounceTest, ShowsTheMoveRingsTheBellAndGivesTheVerdict) {
    SetPosition("k9/pp8/10/10/10/10/10/6K2R w - - 0 1");
    const std::string bytes = Announce(Sq("j1"), Sq("j8"), 9998, kDecidedFlag);
    EXPECT_EQ(Panel(17).substr(0, 16), "My move is: j1j8");
    EXPECT_EQ(Panel(24), "Computer mates!");
    // The bell follows the move text.
    EXPECT_NE(bytes.find("j1j8\a"), std::string::npos);
}

TEST_F(AnnounceTest, ANewVerdictReplacesTheOldAndNoneErasesIt) {
    SetPosition(kStartFen);
    flags.beep = 0;
    Announce(Sq("e2"), Sq("e4"), -9100, 0);
    EXPECT_EQ(Panel(24), "Opponent will soon mate!");
    const std::string bytes = Announce(Sq("d2"), Sq("d4"), 30, 0);
    EXPECT_EQ(Panel(24), "");
    EXPECT_EQ(bytes.find('\a'), std::string::npos);
}

TEST_F(AnnounceTest, WithoutAMoveTheTextIsEmpty) {
    SetPosition("k8R/pp8/10/10/10/10/10/6K3 b - - 0 1");
    flags.beep = 0;
    moveBuffer[0] = MoveNode{Sq("a8"), Sq("b8"), -9999, 0, kDecidedFlag};
    rootMove = &moveBuffer[0];
    FormatMove(0, 0, 0);
    AnnounceMove();
    EXPECT_EQ(Panel(17), "My move is:");
    EXPECT_EQ(Panel(24), "Opponent mates!");
}

TEST_F(AnnounceTest, PostedAnalysisShowsNodesAndTheHighestBufferEntry) {
    SetPosition(kStartFen);
    flags.post = 1;
    nodeCount = 123456;
    nodeRate = 789;
    moveBuffer[1234] = MoveNode{12, 0, 0, 0, 0};  // written by some earlier search
    Announce(Sq("e2"), Sq("e4"), 30, 0);
    EXPECT_EQ(Panel(21), "N = 123456, N/Sec= 789");
    EXPECT_EQ(Panel(22), "Max Tree=  1234");
}

TEST_F(AnnounceTest, WithoutPostTheStatisticsRowsAreNotWritten) {
    SetPosition(kStartFen);
    const std::string bytes = Announce(Sq("e2"), Sq("e4"), 30, 0);
    EXPECT_EQ(bytes.find("\x1b[21;53H"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[22;53H"), std::string::npos);
}

}  // namespace
