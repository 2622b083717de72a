// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "program_state.h"

namespace {

Square At(const char* text) {
    return static_cast<Square>((text[1] - '1') * 10 + (text[0] - 'a'));
}
Move Word(const char* from, const char* to) {
    return MakeMoveWord(At(from), At(to));
}

class MoveGenTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }

    std::vector<MoveNode> List(Side side, int16_t ply = 1) {
        MoveList(side, ply);
        return std::vector<MoveNode>(moveBuffer + plyStart[ply], moveBuffer + plyStart[ply + 1]);
    }
    std::vector<MoveNode> Captures(Side side, int16_t ply = 1) {
        CaptureList(side, ply);
        return std::vector<MoveNode>(moveBuffer + plyStart[ply], moveBuffer + plyStart[ply + 1]);
    }
    static std::vector<std::string> Texts(const std::vector<MoveNode>& moves) {
        std::vector<std::string> texts;
        for (const MoveNode& m : moves) texts.push_back(CoordinateText(m));
        return texts;
    }
    static const MoveNode* Find(const std::vector<MoveNode>& moves, const char* from,
                                const char* to) {
        for (const MoveNode& m : moves)
            if (m.from == At(from) && m.to == At(to)) return &m;
        return nullptr;
    }
};

TEST_F(MoveGenTest, StartPositionOrderForBothSides) {
    SetFen(kStartFen);
    const std::vector<std::string> white = {"j2j3", "j2j4", "i2i3", "i2i4", "h2h3", "h2h4", "g2g3",
                                            "g2g4", "f2f3", "f2f4", "e2e3", "e2e4", "d2d3", "d2d4",
                                            "c2c3", "c2c4", "b2b3", "b2b4", "a2a3", "a2a4", "i1h3",
                                            "i1j3", "g1f3", "g1h3", "d1c3", "d1e3", "b1a3", "b1c3"};
    EXPECT_EQ(Texts(List(kWhite)), white);
    const std::vector<std::string> black = {"i8j6", "i8h6", "g8h6", "g8f6", "d8e6", "d8c6", "b8c6",
                                            "b8a6", "j7j6", "j7j5", "i7i6", "i7i5", "h7h6", "h7h5",
                                            "g7g6", "g7g5", "f7f6", "f7f5", "e7e6", "e7e5", "d7d6",
                                            "d7d5", "c7c6", "c7c5", "b7b6", "b7b5", "a7a6", "a7a5"};
    EXPECT_EQ(Texts(List(kBlack)), black);
    for (const MoveNode& m : List(kWhite)) {
        EXPECT_EQ(m.score, -20000);
        EXPECT_EQ(m.reply, 0);
        EXPECT_EQ(m.flags, 0);
    }
}

TEST_F(MoveGenTest, CastlingComesLastKingSideFirst) {
    SetFen("r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1");
    const std::vector<MoveNode> moves = List(kWhite);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(CoordinateText(moves[moves.size() - 2]), "f1i1");
    EXPECT_EQ(moves[moves.size() - 2].flags, kCastleFlag);
    EXPECT_EQ(CoordinateText(moves.back()), "f1c1");
    pos.castled[kWhite] = 1;
    EXPECT_EQ(List(kWhite).size(), moves.size() - 2);
}

TEST_F(MoveGenTest, PromotionByCaptureGivesSixEntriesPerTarget) {
    SetFen("1r1r1k4/2P7/10/10/10/10/10/5K4 w - - 0 1");
    const std::vector<MoveNode> moves = List(kWhite);
    // The pawn is the last man of the list, so its moves come first: the
    // push, then the captures to b8 and d8.
    const char* targets[3] = {"c8", "b8", "d8"};
    const int16_t kinds[6] = {kQueen, kCardinal, kMarshal, kKnight, kRook, kBishop};
    const int16_t less[6] = {0, 50, 100, 200, 250, 300};
    ASSERT_GE(moves.size(), 18u);
    for (int t = 0; t < 3; ++t) {
        const bool capture = t > 0;
        const int base = (capture ? 550 - 1 : 0) + 800 - 20000;
        for (int i = 0; i < 6; ++i) {
            const MoveNode& m = moves[6 * t + i];
            EXPECT_EQ(m.from, At("c7"));
            EXPECT_EQ(m.to, At(targets[t]));
            EXPECT_EQ(m.flags, kPromotionFlag | kinds[i] | (capture ? kCaptureFlag : 0));
            EXPECT_EQ(m.score, base - less[i]) << targets[t] << " " << i;
        }
    }
    EXPECT_EQ(CoordinateText(moves[0]), "c7c8q");
    EXPECT_EQ(CoordinateText(moves[7]), "c7b8c");
    EXPECT_EQ(CoordinateText(moves[8]), "c7b8m");
}

TEST_F(MoveGenTest, OrderingBonuses) {
    SetFen("5k4/10/10/10/10/10/10/R4K4 w - - 0 1");
    SearchMemory& memory = searchMemory;
    memory.preferredMove[3] = Word("a1", "a2");
    memory.killer1[3] = Word("a1", "a2");  // the same move: first match wins
    memory.killer2[3] = Word("a1", "a3");
    memory.killer3[3] = Word("a1", "a4");
    memory.killer1[1] = Word("a1", "a5");  // killer1 two plies up
    memory.killer1[2] = Word("a1", "a6");  // one ply up: no bonus
    history[HistoryIndex(At("a1"), At("a7"), false)] = 9;
    history[HistoryIndex(At("a1"), At("a8"), true)] = 9;  // Black's entry
    plyStart[3] = 100;
    const std::vector<MoveNode> moves = List(kWhite, 3);
    EXPECT_EQ(plyStart[3], 100);
    const struct {
        const char* to;
        int16_t value;
    } expected[] = {{"a2", 2000}, {"a3", 50}, {"a4", 40}, {"a5", 30},
                    {"a6", 0},    {"a7", 9},  {"a8", 0}};
    for (const auto& e : expected) {
        const MoveNode* m = Find(moves, "a1", e.to);
        ASSERT_NE(m, nullptr) << e.to;
        EXPECT_EQ(m->score, e.value - 20000) << e.to;
    }
    // The expected reply outranks the preferred move.
    memory.expectedReply = Word("a1", "b1");
    const std::vector<MoveNode> again = List(kWhite, 3);
    EXPECT_EQ(Find(again, "a1", "b1")->score, 2000 - 20000);
    EXPECT_EQ(Find(again, "a1", "a2")->score, 60 - 20000);
}

// The killer of two plies up counts from ply 3 on: at ply 2 the entry of
// ply 0 is not consulted.
TEST_F(MoveGenTest, KillerOfTwoPliesUpCountsFromPlyThree) {
    SetFen("5k4/10/10/10/10/10/10/R4K4 w - - 0 1");
    searchMemory.killer1[0] = Word("a1", "a5");
    searchMemory.killer1[1] = Word("a1", "a6");
    const struct {
        int16_t ply;
        const char* to;
        int16_t value;
    } cases[] = {{2, "a5", 0}, {2, "a6", 0}, {3, "a5", 0}, {3, "a6", 30}};
    for (const auto& c : cases) {
        const std::vector<MoveNode> moves = List(kWhite, c.ply);
        const MoveNode* m = Find(moves, "a1", c.to);
        ASSERT_NE(m, nullptr) << c.to;
        EXPECT_EQ(m->score, c.value - 20000) << "ply " << c.ply << " a1" << c.to;
    }
}

// The taker's own kind number comes off the value taken, so a compound man
// counts as 8 or 9, not as the slider or knight whose row found the capture.
TEST_F(MoveGenTest, CaptureValueLessTheTakersOwnKind) {
    SetFen("5k4/10/10/10/5r4/10/4M5/2C2K4 w - - 0 1");
    const std::vector<MoveNode> moves = List(kWhite);
    EXPECT_EQ(Find(moves, "c1", "f4")->score, 550 - kCardinal - 20000);
    EXPECT_EQ(Find(moves, "e2", "f4")->score, 550 - kMarshal - 20000);
}

// Black's pawns reach the rank before promotion on rank 2. The full list
// marks and rewards it; the capture list scores only what is taken, less
// the pawn's kind, and sets only the capture flag.
TEST_F(MoveGenTest, BlackPawnOntoTheSecondRank) {
    SetFen("5k4/10/10/10/10/3p6/4N5/5K4 b - - 0 1");
    pos.squareValue[At("e2")] = 9;
    const std::vector<MoveNode> moves = List(kBlack);
    const MoveNode* push = Find(moves, "d3", "d2");
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->flags, kPawnSeventhFlag);
    EXPECT_EQ(push->score, 600 - 20000);
    const MoveNode* take = Find(moves, "d3", "e2");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->flags, kCaptureFlag | kPawnSeventhFlag);
    EXPECT_EQ(take->score, 350 - kPawn + 600 - 20000);
    const std::vector<MoveNode> captures = Captures(kBlack);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(CoordinateText(captures[0]), "d3e2");
    EXPECT_EQ(captures[0].flags, kCaptureFlag);
    EXPECT_EQ(captures[0].score, 350 + 9 - kPawn);
}

TEST_F(MoveGenTest, CaptureValueAndRecapture) {
    SetFen("5k4/10/10/10/r9/10/10/R4K4 w - - 0 1");
    EXPECT_EQ(Find(List(kWhite), "a1", "a4")->score, 550 - kRook - 20000);
    pos.lastMoveTo = At("a4");
    EXPECT_EQ(Find(List(kWhite), "a1", "a4")->score, 500 + 550 - kRook - 20000);
}

TEST_F(MoveGenTest, PawnToSeventhAndEnPassantFlags) {
    SetFen("5k4/10/3P6/4pP4/10/10/10/5K4 w - e6 0 1");
    const std::vector<MoveNode> moves = List(kWhite);
    const MoveNode* seventh = Find(moves, "d6", "d7");
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->flags, kPawnSeventhFlag);
    EXPECT_EQ(seventh->score, 600 - 20000);
    const MoveNode* ep = Find(moves, "f5", "e6");
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->flags, kCaptureFlag | kEnPassantFlag);
    EXPECT_EQ(ep->score, -20000);  // the target square is empty
    pos.epSquare = kNoSquare;
    EXPECT_EQ(Find(List(kWhite), "f5", "e6"), nullptr);
}

// The en passant square belongs to the side to move: the square White's own
// double step passed over is no capture for White's pawns.
TEST_F(MoveGenTest, OnlyTheSideToMoveTakesEnPassant) {
    const struct {
        const char* fen;  // the side to move took the double step itself
        Side side;
        const char* from;
        const char* to;
    } cases[] = {
        {"5k4/10/10/10/4P5/10/3P6/5K4 b - e3 0 1", kWhite, "d2", "e3"},
        {"5k4/5p4/10/4p5/10/10/10/5K4 w - e6 0 1", kBlack, "f7", "e6"},
    };
    for (const auto& c : cases) {
        SetFen(c.fen);
        EXPECT_EQ(Find(List(c.side), c.from, c.to), nullptr) << c.fen;
    }
}

TEST_F(MoveGenTest, CaptureListScoresAndQueenPromotions) {
    SetFen("1r3k4/P9/3p6/10/4N5/10/10/4K5 w - - 0 1");
    pos.squareValue[At("d6")] = 12;
    const std::vector<MoveNode> captures = Captures(kWhite);
    ASSERT_EQ(captures.size(), 3u);
    // King first (nothing to take), then the list in square order: the
    // knight on e4, the pawn on a7 with its capture before its push.
    EXPECT_EQ(CoordinateText(captures[0]), "e4d6");
    EXPECT_EQ(captures[0].flags, kCaptureFlag);
    EXPECT_EQ(captures[0].score, 100 + 12 - kKnight);
    EXPECT_EQ(CoordinateText(captures[1]), "a7b8q");
    EXPECT_EQ(captures[1].flags, 0x0A05);
    EXPECT_EQ(captures[1].score, 1100);
    EXPECT_EQ(CoordinateText(captures[2]), "a7a8q");
    EXPECT_EQ(captures[2].flags, 0x0805);
    EXPECT_EQ(captures[2].score, 1100);
}

TEST_F(MoveGenTest, CaptureListCompoundMenAndNoEnPassant) {
    SetFen("5k4/10/10/3pP5/1r2M5/10/3p6/4K5 w - d6 0 1");
    pos.squareValue[At("b4")] = 5;
    const std::vector<MoveNode> captures = Captures(kWhite);
    // The king takes d2 first, then the marshal's rook line (b4), then its
    // knight jump (d2 again, scored with the knight's kind number); the pawn
    // on e5 could take en passant, which the capture list leaves out.
    ASSERT_EQ(captures.size(), 3u);
    EXPECT_EQ(CoordinateText(captures[0]), "e1d2");
    EXPECT_EQ(captures[0].score, 100 - kKing);
    EXPECT_EQ(CoordinateText(captures[1]), "e4b4");
    EXPECT_EQ(captures[1].score, 550 + 5 - kRook);
    EXPECT_EQ(CoordinateText(captures[2]), "e4d2");
    EXPECT_EQ(captures[2].score, 100 - kKnight);
    for (const MoveNode& m : captures) EXPECT_EQ(m.flags, kCaptureFlag);
}

TEST_F(MoveGenTest, CaptureListWithoutContactIsEmpty) {
    SetFen(kStartFen);
    plyStart[4] = 321;
    plyStart[5] = 999;
    EXPECT_TRUE(Captures(kWhite, 4).empty());
    EXPECT_EQ(plyStart[5], 321);
}

TEST_F(MoveGenTest, GeneratorsDoNothingAtTheLastPlies) {
    SetFen(kStartFen);
    plyStart[kMaxPly - 1] = 7;
    const MoveNode untouched = moveBuffer[7];
    MoveList(kWhite, kMaxPly - 1);
    CaptureList(kWhite, kMaxPly - 1);
    EXPECT_EQ(moveBuffer[7].from, untouched.from);
    EXPECT_EQ(moveBuffer[7].to, untouched.to);
    MoveList(kWhite, kMaxPly - 2);  // the last ply with room for its end
    EXPECT_EQ(plyStart[kMaxPly - 1] - plyStart[kMaxPly - 2], 28);
}

TEST_F(MoveGenTest, MovesPastTheEndOfTheBufferAreDropped) {
    SetFen(kStartFen);
    plyStart[1] = kMoveBufferSize - 5;
    MoveList(kWhite, 1);
    EXPECT_EQ(plyStart[2], kMoveBufferSize);
    EXPECT_EQ(CoordinateText(moveBuffer[kMoveBufferSize - 1]), "h2h3");
    SetFen("1r3k4/P9/10/10/10/10/10/5K4 w - - 0 1");
    plyStart[2] = kMoveBufferSize - 3;
    AddMove(1, At("a7"), At("b8"), kCaptureFlag, kBlack);
    EXPECT_EQ(moveBuffer[kMoveBufferSize - 1].flags, kCaptureFlag | kPromotionFlag | kMarshal);
    EXPECT_EQ(plyStart[2], kMoveBufferSize);
    plyStart[1] = kMoveBufferSize;
    CaptureList(kWhite, 1);
    EXPECT_EQ(plyStart[2], kMoveBufferSize);
}

}  // namespace
