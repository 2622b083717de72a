// SPDX-License-Identifier: GPL-3.0-or-later
// ChooseComputerMove: the move played, recorded and announced, the game's
// end, the budget and the clocks, the window re-searches, the hint, the key
// press, and the continuation of a search made on the opponent's time.
#include <algorithm>
#include <vector>

#include "board/attacks.h"
#include "search_fixture.h"

namespace {

using DriverTest = SearchTest;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// True when `mv` is a legal move of `side` in the position on the board.
bool IsLegal(Side side, Move mv) {
    const int16_t first = plyStart[2];
    MoveList(side, 2);
    bool legal = false;
    for (int16_t i = first; i < plyStart[3]; ++i) {
        MoveNode node = moveBuffer[i];
        if (MakeMoveWord(node.from, node.to) != mv) continue;
        int16_t capturedKind, capturedSide, fromValue, toValue, change;
        ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, change);
        legal = SquareAttacked(pos.pieceList[side][0], opposite[side]) == 0;
        RetractMove(side, node, capturedKind, capturedSide, fromValue, toValue);
        break;
    }
    return legal;
}

constexpr const char* kOpeningFen =
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w - - 0 1";

TEST_F(DriverTest, AMateInOneIsPlayedAnnouncedAndEndsTheGame) {
    const Side side = SetPosition("k9/pp8/10/10/10/10/10/6K2R w - - 0 1");
    flags.beep = 0;
    ChooseComputerMove(side, 1);
    const std::string out = Output();
    ASSERT_EQ(pos.gameLength, 1);
    EXPECT_EQ(gameRecord[1].move, MoveOf("j1", "j8"));
    EXPECT_EQ(gameRecord[1].score, kRootMateScore);
    EXPECT_EQ(gameRecord[1].depth, 1);  // a decided move ends the deepening
    EXPECT_EQ(pos.board[Sq("j8")], kRook);
    EXPECT_TRUE(flags.gameOver);
    EXPECT_EQ(hintMove, 0);
    EXPECT_EQ(sideToMove, kBlack);
    EXPECT_EQ(iterationDepth, 0);
    EXPECT_TRUE(Contains(out, "My move is: j1j8")) << out;
    EXPECT_TRUE(Contains(out, "Computer mates!"));
    // Above the window, but a decided move is not searched again.
    EXPECT_FALSE(Contains(out, "Depth= 1+"));
}

// Positions where the computer has no legal move: mated or stalemated.
struct NoMoveCase {
    const char* fen;
    const char* verdict;
};

class NoMoveTest : public SearchTest, public ::testing::WithParamInterface<NoMoveCase> {};

TEST_P(NoMoveTest, NothingIsPlayedAndTheGameEnds) {
    const Side side = SetPosition(GetParam().fen);
    flags.beep = 0;
    gameRecord[0].score = 0;
    ChooseComputerMove(side, 1);
    const std::string out = Output();
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(gameRecord[0].score, 0);  // the record is left alone
    EXPECT_TRUE(flags.gameOver);
    EXPECT_TRUE(Contains(out, "My move is: \x1b[K")) << out;
    EXPECT_TRUE(Contains(out, GetParam().verdict)) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoMoveTest,
    ::testing::Values(NoMoveCase{"k8R/pp8/10/10/10/10/10/6K3 b - - 0 1", "Opponent mates!"},
                      // Not in check: a stalemate is a draw, not a loss.
                      NoMoveCase{"k9/10/1Q8/10/10/10/10/9K b - - 0 1", "Drawn game!"}));

// Whatever the position, the driver ends with a move or a verdict.
TEST_F(DriverTest, AStaticScoreAboveTheMateThresholdStillGivesAMove) {
    // Eight queens against a bare king score far above 9000 by material.
    const Side side = SetPosition("5k4/10/10/10/10/10/10/QQQQQKQQQ1 w - - 0 1");
    depthLimit = 2;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(pos.gameLength, 1) << Output();
    EXPECT_FALSE(Contains(Output(), "Drawn game!"));
}

TEST_F(DriverTest, APositionWhereTheKingCanBeTakenIsNotSearchedAndEndsTheGame) {
    // The rook could take the king on a8 with White to move: the board is read
    // with Black to move, as the FEN reader accepts it, and given to White.
    SetPosition("k9/10/10/10/10/10/10/R8K b - - 0 1");
    computer = kWhite;
    opponent = kBlack;
    flags.beep = 0;
    ChooseComputerMove(kWhite, 1);
    const std::string out = Output();
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(pos.board[Sq("a8")], kKing);
    EXPECT_TRUE(flags.gameOver);
    EXPECT_EQ(nodeCount, 0);
    EXPECT_TRUE(Contains(out, "My move is: \x1b[K")) << out;
    EXPECT_TRUE(Contains(out, "Drawn game!")) << out;
}

TEST_F(DriverTest, AGameRecordWithoutRoomForTheSearchPathEndsTheGame) {
    // A long game, as a game file may hold one: the last room for a path of
    // the search's depth is at 481 plies.
    for (const int16_t plies : {481, 482, 511}) {
        SetUp();
        const Side side = SetPosition(kOpeningFen);
        pos.gameLength = plies;
        pos.lastIrreversible = plies;
        ChooseComputerMove(side, 1);
        const bool room = plies + kMaxPly < kGameRecordSize;
        EXPECT_EQ(pos.gameLength, room ? plies + 1 : plies) << plies;
        // Past 470 plies a game is over after the computer's move anyway.
        EXPECT_TRUE(flags.gameOver) << plies;
        if (!room) {
            EXPECT_EQ(Output(), "") << plies;
        }
    }
}

TEST_F(DriverTest, WithoutATimeControlTheBudgetIsTheLevel) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 1;
    level = 60;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(moveBudget, 60);
    EXPECT_EQ(gameRecord[1].depth, 1);  // exactly one iteration
    // Nothing at all left on the clock still gives a second.
    SetUp();
    SetPosition(kOpeningFen);
    depthLimit = 1;
    level = 0;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(moveBudget, 1);
}

TEST_F(DriverTest, TheFirstIterationIsNeverCutShortButAUsedUpBudgetEndsTheDeepening) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 3;
    level = 60;
    // Far more than the budget has gone by at every clock check.
    SetClockForTest(moveStart + 1000);
    ChooseComputerMove(side, 1);
    const std::string out = Output();
    ASSERT_EQ(pos.gameLength, 1);
    EXPECT_EQ(gameRecord[1].depth, 1);
    // The first iteration ran once, to its end: every root move has a score.
    std::size_t starts = 0;
    for (std::size_t at = out.find("Depth= 1 "); at != std::string::npos;
         at = out.find("Depth= 1 ", at + 1))
        ++starts;
    EXPECT_EQ(starts, 1u) << out;
    for (int16_t i = plyStart[1]; i < plyStart[2]; ++i) {
        EXPECT_GT(moveBuffer[i].score, -9000) << moveBuffer[i].from << "-" << moveBuffer[i].to;
    }
}

TEST_F(DriverTest, UnderATimeControlTheBudgetSpreadsTheTimeAndTheClockIsCharged) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 1;
    timeControlOn = 1;
    controlMoves = 40;
    controlMinutes = 30;
    moveOverhead = 1;
    periodClock.movesLeft[side] = 40;
    periodClock.secondsLeft[side] = 30 * 60;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(moveBudget, 59);
    // The overhead comes off the budget; the clock pays only the move's own
    // time, none on the frozen clock.
    EXPECT_EQ(periodClock.secondsLeft[side], 30 * 60);
    EXPECT_EQ(periodClock.movesLeft[side], 39);
}

TEST_F(DriverTest, TheLastMoveOfAPeriodStartsANewOne) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 1;
    timeControlOn = 1;
    controlMoves = 40;
    controlMinutes = 30;
    periodClock.movesLeft[side] = 1;
    periodClock.secondsLeft[side] = 100;
    periodClock.movesLeft[opposite[side]] = 5;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);
    EXPECT_EQ(periodClock.movesLeft[kBlack], 40);
    EXPECT_EQ(periodClock.secondsLeft[kWhite], 1800);
    EXPECT_EQ(periodClock.secondsLeft[kBlack], 1800);
}

struct WindowCase {
    const char* what;
    const char* fen;
    const char* mark;  // the depth line of the re-search
};

class WindowTest : public SearchTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTest, AScoreOutsideTheWindowIsSearchedAgain) {
    const Side side = SetPosition(GetParam().fen);
    depthLimit = 1;
    ChooseComputerMove(side, 1);
    EXPECT_TRUE(Contains(Output(), GetParam().mark)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTest,
    ::testing::Values(
        // The rook takes the queen: far above the static score.
        WindowCase{"fail high", "4k5/p9/10/4q5/10/10/P3R5/5K4 w - - 0 1", "Depth= 1+"},
        // The knight checks and forks king and queen: far below it.
        WindowCase{"fail low", "9k/p9/10/3Q6/10/4n5/P9/5K4 w - - 0 1", "Depth= 1-"}));

TEST_F(DriverTest, TheWindowReSearchFindsTheWinningCapture) {
    const Side side = SetPosition("4k5/p9/10/4q5/10/10/P3R5/5K4 w - - 0 1");
    depthLimit = 1;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(gameRecord[1].move, MoveOf("e2", "e5"));
    EXPECT_GT(gameRecord[1].score, 300);
}

TEST_F(DriverTest, TheHintIsTheExpectedLegalReply) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 3;
    ChooseComputerMove(side, 1);
    ASSERT_NE(hintMove, 0);
    EXPECT_EQ(hintMove, principalLine[2]);
    EXPECT_TRUE(IsLegal(opposite[side], hintMove));
}

TEST_F(DriverTest, NoIterationGoesDeeperThanSixteen) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 2;
    ChooseComputerMove(side, 2);
    // A search continued at the deepest iteration allowed plays at once,
    // whatever the depth setting says.
    iterationDepth = kMaxIterationDepth;
    depthLimit = 40;
    const int32_t nodes = nodeCount;
    ChooseComputerMove(side, 1);
    EXPECT_EQ(nodeCount, nodes);
    EXPECT_EQ(gameRecord[1].depth, kMaxIterationDepth);
}

// Thinks on the opponent's time about `reply`, as the command interpreter
// does, and takes the reply back.
MoveNode PonderOn(Side computerSide, Move reply, int16_t depth) {
    const Side human = opposite[computerSide];
    MoveNode node{};
    const int16_t first = plyStart[2];
    MoveList(human, 2);
    for (int16_t i = first; i < plyStart[3]; ++i) {
        if (MakeMoveWord(moveBuffer[i].from, moveBuffer[i].to) == reply) node = moveBuffer[i];
    }
    node.score = node.reply = 0;
    int16_t capturedKind, capturedSide, fromValue, toValue, change;
    ApplyMove(human, node, capturedKind, capturedSide, fromValue, toValue, change);
    depthLimit = depth;
    ChooseComputerMove(computerSide, 2);
    RetractMove(human, node, capturedKind, capturedSide, fromValue, toValue);
    if (iterationDepth > 0) --iterationDepth;
    return node;
}

TEST_F(DriverTest, APredictedReplyContinuesTheSearchMadeOnTheOpponentsTime) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 2;
    ChooseComputerMove(side, 1);
    const Move reply = hintMove;
    ASSERT_NE(reply, 0);

    MoveNode node = PonderOn(side, reply, 3);
    ASSERT_EQ(iterationDepth, 2);
    const int32_t ponderNodes = nodeCount;
    const int16_t gameLength = pos.gameLength;
    Output();

    // The human plays exactly the predicted reply.
    int16_t capturedKind, capturedSide, fromValue, toValue, change;
    ApplyMove(opposite[side], node, capturedKind, capturedSide, fromValue, toValue, change);
    depthLimit = 4;
    ChooseComputerMove(side, 1);
    const std::string out = Output();
    EXPECT_TRUE(Contains(out, "Depth= 3 ")) << out;
    EXPECT_TRUE(Contains(out, "Depth= 4 "));
    EXPECT_FALSE(Contains(out, "Depth= 1 "));
    EXPECT_FALSE(Contains(out, "Depth= 2 "));
    EXPECT_GT(nodeCount, ponderNodes);  // the node count goes on too
    EXPECT_EQ(pos.gameLength, gameLength + 2);
    EXPECT_EQ(gameRecord[pos.gameLength].depth, 4);
}

struct CreditCase {
    const char* what;
    int16_t averageAboveScore;  // averageScore - rootMove.score, in margins
    int32_t ponderCredit;
    int32_t budget;
};

class CreditTest : public SearchTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, TheTimeThoughtOnTheOpponentsTimeIsDeducted) {
    const CreditCase& c = GetParam();
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 2;
    ChooseComputerMove(side, 1);
    MoveNode node = PonderOn(side, hintMove, 2);
    ASSERT_EQ(iterationDepth, 1);
    int16_t capturedKind, capturedSide, fromValue, toValue, change;
    ApplyMove(opposite[side], node, capturedKind, capturedSide, fromValue, toValue, change);
    // No further iteration: only the budget is worked out and the move played.
    depthLimit = 1;
    level = 60;
    ponderCredit = c.ponderCredit;
    averageScore = static_cast<int16_t>(rootMove->score + c.averageAboveScore * scoreMargin);
    ChooseComputerMove(side, 1);
    EXPECT_EQ(moveBudget, c.budget) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditTest,
    ::testing::Values(CreditCase{"the score holds", 0, 20, 40},
                      CreditCase{"the credit may leave less than a second", 0, 100, -40},
                      CreditCase{"the score dropped by a margin: no credit", 1, 20, 60}));

TEST_F(DriverTest, AKeyStopsTheSearchAndEveryUnfinishedMoveKeepsItsScore) {
    const Side side = SetPosition(kOpeningFen);
    depthLimit = 2;
    ChooseComputerMove(side, 2);
    std::vector<MoveNode> depth2(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);

    // The uninterrupted third iteration, for reference.
    const int32_t startNodes = nodeCount;
    depthLimit = 3;
    ChooseComputerMove(side, 2);
    std::vector<MoveNode> depth3(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
    const int32_t iterationNodes = nodeCount - startNodes;

    // Again, with a key pressed half way through the third iteration.
    SetUp();
    SetPosition(kOpeningFen);
    depthLimit = 2;
    ChooseComputerMove(side, 2);
    nextClockCheck = nodeCount + iterationNodes / 2;
    QueueKeyForTest('x');
    flags.bothSides = 1;
    depthLimit = 3;
    ChooseComputerMove(side, 2);
    EXPECT_TRUE(flags.timeUp);
    EXPECT_FALSE(flags.bothSides);  // a computer match hands the turn back
    EXPECT_LT(nodeCount - startNodes, iterationNodes);

    auto scoreIn = [](const std::vector<MoveNode>& list, const MoveNode& node) {
        for (const MoveNode& m : list) {
            if (m.from == node.from && m.to == node.to) return m.score;
        }
        return static_cast<int16_t>(-32768);
    };
    int kept = 0;
    for (int16_t i = plyStart[1]; i < plyStart[2]; ++i) {
        const MoveNode& node = moveBuffer[i];
        const int16_t before = scoreIn(depth2, node);
        const int16_t complete = scoreIn(depth3, node);
        EXPECT_TRUE(node.score == before || node.score == complete)
            << node.from << "-" << node.to << ": " << node.score << " is neither " << before
            << " nor " << complete;
        if (node.score == before && before != complete) ++kept;
    }
    EXPECT_GT(kept, 0);  // the interruption did leave old scores in place
}

TEST_F(DriverTest, AKeyPressedBeforeTheSearchStillLeavesAMoveToPlay) {
    const Side side = SetPosition(kOpeningFen);
    flags.bothSides = 1;
    QueueKeyForTest('x');  // typed while the previous move was announced
    ChooseComputerMove(side, 1);
    const std::string out = Output();
    EXPECT_FALSE(flags.bothSides);  // the match is over all the same
    ASSERT_EQ(pos.gameLength, 1);
    EXPECT_GT(gameRecord[1].score, -9000);
    EXPECT_FALSE(Contains(out, "Drawn game!")) << out;
    // The move played was legal: it is the computer's first line move.
    EXPECT_EQ(gameRecord[1].move, principalLine[1]);
}

}  // namespace
