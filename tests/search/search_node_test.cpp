// SPDX-License-Identifier: GPL-3.0-or-later
// SearchNode on small positions: mates, stalemates, repetitions and the
// fifty-move rule scored as draws with contempt, the depth bonus, and the
// unwinding when the time runs out.
#include <vector>

#include "board/attacks.h"
#include "search_fixture.h"

namespace {

using SearchNodeTest = SearchTest;

constexpr const char* kOpeningFen =
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w - - 0 1";

int16_t SearchRoot(Side side, int16_t depth, int16_t alpha = -9000, int16_t beta = 9000) {
    int16_t repetitions = 0;
    return SearchNode(side, 1, depth, alpha, beta, principalLine, repetitions);
}

TEST_F(SearchNodeTest, MateInOneScoresAsAFinalMateAndLeadsTheLine) {
    const Side side = SetPosition("k9/pp8/10/10/10/10/10/6K2R w - - 0 1");
    PrepareRoot(side, 1);
    const int16_t score = SearchRoot(side, 1);
    EXPECT_EQ(score, kRootMateScore);
    EXPECT_EQ(MakeMoveWord(rootMove->from, rootMove->to), MoveOf("j1", "j8"));
    EXPECT_TRUE(rootMove->flags & kDecidedFlag);
    EXPECT_FALSE(rootMove->flags & kDrawFlag);
    EXPECT_EQ(principalLine[1], MoveOf("j1", "j8"));
    EXPECT_EQ(searchMemory.preferredMove[1], MoveOf("j1", "j8"));
}

TEST_F(SearchNodeTest, ARootWithoutLegalMoveScoresMated) {
    const Side side = SetPosition("k8R/pp8/10/10/10/10/10/6K3 b - - 0 1");
    PrepareRoot(side, 1);
    EXPECT_EQ(SearchRoot(side, 1), kRootMatedScore);
}

TEST_F(SearchNodeTest, AMoveIntoCheckIsNeverChosen) {
    // The king on a1 may not take the rook on b2, which the rook on c2
    // defends; the pawn's moves are legal.
    const Side side = SetPosition("9k/10/10/10/10/10/1rr4P2/K9 w - - 0 1");
    PrepareRoot(side, 2);
    SearchRoot(side, 2);
    const MoveNode* take = RootEntry(MoveOf("a1", "b2"));
    ASSERT_NE(take, nullptr);
    EXPECT_LT(take->score, -9000);
    EXPECT_TRUE(take->flags & kDecidedFlag);
}

// A stalemating move, scored for either side of the board as the computer.
struct ContemptCase {
    Side computerSide;
    int16_t expected;
};

class StalemateTest : public SearchTest, public ::testing::WithParamInterface<ContemptCase> {};

TEST_P(StalemateTest, AStalemateIsADrawWorthTheContempt) {
    // Qb2-b6 leaves the king on a8 without a move and not in check.
    const Side side = SetPosition("k9/10/10/10/10/10/1Q8/9K w - - 0 1");
    computer = GetParam().computerSide;
    contempt = 20;
    PrepareRoot(side, 2);
    SearchRoot(side, 2);
    const MoveNode* stalemate = RootEntry(MoveOf("b2", "b6"));
    ASSERT_NE(stalemate, nullptr);
    EXPECT_TRUE(stalemate->flags & kDrawFlag);
    EXPECT_TRUE(stalemate->flags & kDecidedFlag);
    EXPECT_EQ(stalemate->score, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Contempt, StalemateTest,
                         ::testing::Values(ContemptCase{kWhite, 20}, ContemptCase{kBlack, -20}));

// Mates given by a king move: castling with the rook giving check, and a
// king stepping out of a rook's line. The king is entry 0 of its list, so
// the record of who gave check holds 0 after such a move; the mate must not
// pass for a stalemate.
struct KingMateCase {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
};

class KingMoveMateTest : public SearchTest, public ::testing::WithParamInterface<KingMateCase> {};

TEST_P(KingMoveMateTest, AMateGivenByAKingMoveIsAMateNotAStalemate) {
    const KingMateCase& c = GetParam();
    const Side side = SetPosition(c.fen);
    contempt = 20;
    PrepareRoot(side, 1);
    // A window above any mate, so that a mate found first cuts nothing off.
    SearchRoot(side, 1, -9999, 9999);
    const MoveNode* mate = RootEntry(MoveOf(c.from, c.to));
    ASSERT_NE(mate, nullptr) << c.what;
    EXPECT_FALSE(mate->flags & kDrawFlag) << c.what;
    EXPECT_TRUE(mate->flags & kDecidedFlag) << c.what;
    EXPECT_EQ(mate->score, kRootMateScore) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KingMoveMateTest,
    ::testing::Values(
        // O-O: the rook lands on h1 and checks the king on h8, which its own
        // men wall in.
        KingMateCase{"castling", "6rkr1/6p1p1/10/10/10/10/10/5K3R w K - 0 1", "f1", "i1"},
        // The king leaves the a-file and uncovers the rook on a1.
        KingMateCase{"discovered by the king", "kr8/1p8/10/10/10/10/K9/R9 w - - 0 1", "a2", "b3"}));

// Knights shuffling b1-c3-b1 and b8-c6-b8, played as game moves.
void PlayKnightCycles(int cycles) {
    for (int i = 0; i < cycles; ++i) {
        Play(kWhite, MoveOf("b1", "c3"));
        Play(kBlack, MoveOf("b8", "c6"));
        Play(kWhite, MoveOf("c3", "b1"));
        Play(kBlack, MoveOf("c6", "b8"));
    }
}

constexpr const char* kKnightsFen = "1n3k4/10/10/10/10/10/10/1N3K4 w - - 0 1";

TEST_F(SearchNodeTest, APositionSeenOnceBeforeScoresZeroWithoutASearch) {
    SetPosition(kKnightsFen);
    PlayKnightCycles(1);
    // The search path repeats the position after the game's first move.
    Play(kWhite, MoveOf("b1", "c3"));
    iterationDepth = 1;
    Move line[kMaxPly] = {};
    int16_t repetitions = -1;
    const int32_t before = nodeCount;
    EXPECT_EQ(SearchNode(kBlack, 2, 0, -9000, 9000, line, repetitions), 0);
    EXPECT_EQ(repetitions, 1);
    EXPECT_EQ(nodeCount, before + 1);
}

TEST_F(SearchNodeTest, AThirdOccurrenceIsADrawWorthTheContempt) {
    const Side side = SetPosition(kKnightsFen);
    PlayKnightCycles(2);
    contempt = 20;
    PrepareRoot(side, 1);
    int16_t repetitions = 0;
    SearchNode(side, 1, 1, -9000, 9000, principalLine, repetitions);
    EXPECT_EQ(repetitions, 2);  // the root itself occurred twice before
    const MoveNode* again = RootEntry(MoveOf("b1", "c3"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->flags & kDrawFlag);
    EXPECT_TRUE(again->flags & kDecidedFlag);
    EXPECT_EQ(again->score, 20);
    // A move that leads elsewhere is not a draw.
    const MoveNode* other = RootEntry(MoveOf("b1", "a3"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->flags & kDrawFlag);
}

// Whether `node` leaves the king of `side` to be taken.
bool IntoCheck(Side side, MoveNode node) {
    int16_t capturedKind, capturedSide, fromValue, toValue, change;
    ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, change);
    const bool attacked = SquareAttacked(pos.pieceList[side][0], opposite[side]) != 0;
    RetractMove(side, node, capturedKind, capturedSide, fromValue, toValue);
    return attacked;
}

TEST_F(SearchNodeTest, TheHundredthReversiblePlyIsADrawForEveryLegalMove) {
    // The rook on e7 guards e1 and e2: the king may not go there.
    const Side side = SetPosition("1n3k4/4r5/10/10/10/10/10/1N3K4 w - - 0 1");
    pos.gameLength = 150;
    pos.lastIrreversible = 51;  // the root move is the 100th ply after it
    computer = kBlack;
    contempt = 15;
    PrepareRoot(side, 1);
    SearchRoot(side, 1);
    int intoCheck = 0;
    for (int16_t i = plyStart[1]; i < plyStart[2]; ++i) {
        const MoveNode& node = moveBuffer[i];
        if (IntoCheck(side, node)) {
            // No draw rule makes a move into check playable.
            ++intoCheck;
            EXPECT_FALSE(node.flags & kDrawFlag) << node.from << "-" << node.to;
            EXPECT_LT(node.score, -9000) << node.from << "-" << node.to;
            continue;
        }
        EXPECT_TRUE(node.flags & kDrawFlag) << node.from << "-" << node.to;
        EXPECT_EQ(node.score, -15) << node.from << "-" << node.to;
    }
    EXPECT_EQ(intoCheck, 2);
}

TEST_F(SearchNodeTest, TheKingCaptureTestComesBeforeTheRepetitionTest) {
    // A position in which White could take the king on a8 (read with Black to
    // move), reached again after a knight and king cycle: not a draw but a
    // king to take.
    SetPosition("k9/10/10/10/10/10/10/RN7K b - - 0 1");
    Play(kWhite, MoveOf("b1", "c3"));
    Play(kBlack, MoveOf("a8", "b8"));
    Play(kWhite, MoveOf("c3", "b1"));
    Play(kBlack, MoveOf("b8", "a8"));
    ASSERT_EQ(CountRepetitions(), 1);
    iterationDepth = 2;
    Move line[kMaxPly] = {};
    int16_t repetitions = -1;
    EXPECT_EQ(SearchNode(kWhite, 2, 1, -9000, 9000, line, repetitions), 10001 - 2);
    EXPECT_EQ(repetitions, 0);
}

TEST_F(SearchNodeTest, AMoveThatRaisesAlphaEarnsTheRemainingDepth) {
    // In check from the rook on a8, with b2 covered by the bishop: Kb1 is
    // the only legal move, so the root's score is its child's score negated
    // plus the depth the root searched with.
    const char* fen = "r8k/10/10/4b5/10/10/10/K9 w - - 0 1";
    const Side side = SetPosition(fen);
    PrepareRoot(side, 3);
    const int16_t rootResult = SearchRoot(side, 3);
    EXPECT_EQ(MakeMoveWord(rootMove->from, rootMove->to), MoveOf("a1", "b1"));

    // The same child searched on its own, from the same start.
    SetUp();
    SetPosition(fen);
    PrepareRoot(side, 3);
    int16_t bareKing = 0, inCheck = 0;
    EvaluateNode(side, 1, -9000, 9000, 0, bareKing, inCheck);
    MoveNode* kb1 = RootEntry(MoveOf("a1", "b1"));
    ASSERT_NE(kb1, nullptr);
    MoveNode node = *kb1;
    int16_t capturedKind, capturedSide, fromValue, toValue;
    ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, incrementalScore);
    moveScoreAtPly[1] = node.score;
    Move line[kMaxPly] = {};
    int16_t repetitions = 0;
    const int16_t child = SearchNode(kBlack, 2, 2, -9000, 9000, line, repetitions);
    ASSERT_GT(-child, -9000);
    EXPECT_EQ(rootResult, -child + 3);
}

TEST_F(SearchNodeTest, AfterTheTimeRunsOutEveryMoveKeepsItsPreviousScore) {
    const Side side =
        SetPosition("r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w - - 0 1");
    depthLimit = 2;
    ChooseComputerMove(side, 2);
    ASSERT_EQ(iterationDepth, 2);
    const std::vector<MoveNode> before(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);

    flags.timeUp = 1;
    iterationDepth = 3;
    SearchRoot(side, 3, rootAlpha, rootBeta);
    ASSERT_EQ(plyStart[2] - plyStart[1], static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        const MoveNode& now = moveBuffer[plyStart[1] + i];
        EXPECT_EQ(now.from, before[i].from) << i;
        EXPECT_EQ(now.to, before[i].to) << i;
        EXPECT_EQ(now.score, before[i].score) << i;
    }
}

// Nodes that keep their static score without generating a move list.
struct StaticCase {
    const char* what;
    int16_t iteration;
    int16_t ply;
    int16_t depth;
    int16_t beta;
    bool generates;
};

class HorizonTest : public SearchTest, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(HorizonTest, ANodeBeyondTheHorizonOrAboveBetaKeepsItsStaticScore) {
    const StaticCase& c = GetParam();
    SetPosition(kOpeningFen);
    PrepareRoot(kWhite, c.iteration);
    plyStart[c.ply] = plyStart[2];
    plyStart[c.ply + 1] = -1;  // a generator would overwrite it
    int16_t bareKing = 0, inCheck = 0;
    const int16_t s = EvaluateNode(kWhite, c.ply, -9000, c.beta, 0, bareKing, inCheck);
    Move line[kMaxPly] = {};
    int16_t repetitions = 0;
    const int16_t score = SearchNode(kWhite, c.ply, c.depth, -9000, c.beta, line, repetitions);
    if (c.generates) {
        EXPECT_NE(plyStart[c.ply + 1], -1) << c.what;
    } else {
        EXPECT_EQ(plyStart[c.ply + 1], -1) << c.what;
        EXPECT_EQ(score, s) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HorizonTest,
    ::testing::Values(
        StaticCase{"capture search, static score at or above beta", 2, 3, 0, -8000, false},
        StaticCase{"capture search below beta looks at the captures", 2, 3, 0, 9000, true},
        StaticCase{"iteration 1: ply 9 is past the horizon", 1, 9, 3, 9000, false},
        StaticCase{"iteration 1: ply 8 still generates", 1, 8, 3, 9000, true},
        StaticCase{"iteration 4: ply 16 is past the horizon", 4, 16, 3, 9000, false},
        StaticCase{"iteration 4: ply 15 still generates", 4, 15, 3, 9000, true}));

TEST_F(SearchNodeTest, TheHistoryOfTheBestMoveGrowsUpTo150) {
    const struct { uint8_t before, after; } cases[] = {{0, 2}, {149, 151}, {150, 150}};
    for (const auto& c : cases) {
        SetUp();
        const Side side = SetPosition("k9/pp8/10/10/10/10/10/6K2R w - - 0 1");
        const int k = HistoryIndex(Sq("j1"), Sq("j8"), false);
        history[k] = c.before;
        PrepareRoot(side, 1);
        SearchRoot(side, 1);
        EXPECT_EQ(history[k], c.after) << static_cast<int>(c.before);
    }
}

}  // namespace
