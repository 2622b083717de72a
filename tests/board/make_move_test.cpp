// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/make_move.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "position_compare.h"
#include "program_state.h"

namespace {

Square At(const char* text) {
    return static_cast<Square>((text[1] - '1') * 10 + (text[0] - 'a'));
}

class MakeMoveTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }

    // The generated move from-to at ply 1 (the first one for promotions).
    MoveNode Generated(Side side, const char* from, const char* to) {
        plyStart[1] = 0;
        MoveList(side, 1);
        for (int i = plyStart[1]; i < plyStart[2]; ++i)
            if (moveBuffer[i].from == At(from) && moveBuffer[i].to == At(to)) return moveBuffer[i];
        ADD_FAILURE() << "no move " << from << to;
        return MoveNode{};
    }
};

TEST_F(MakeMoveTest, KingSideCastlingAndItsRetraction) {
    const Side side = SetFen("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQK3R w KQkq - 0 1");
    const Position before = pos;
    MoveNode castle = Generated(side, "f1", "i1");
    EXPECT_EQ(castle.flags, kCastleFlag);
    MoveUndo undo{};
    undo.scoreChange = 99;
    ApplyMove(side, castle, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    EXPECT_EQ(pos.board[At("i1")], kKing);
    EXPECT_EQ(pos.board[At("h1")], kRook);
    EXPECT_EQ(pos.color[At("f1")], kNeutral);
    EXPECT_EQ(pos.color[At("j1")], kNeutral);
    EXPECT_EQ(pos.castled[kWhite], 1);
    EXPECT_EQ(pos.moveCount[5], 1);
    EXPECT_EQ(pos.moveCount[9], 1);
    EXPECT_EQ(pos.pieceList[kWhite][0], 8);
    EXPECT_EQ(pos.pieceList[kWhite][pos.pieceIndex[At("h1")]], At("h1"));
    EXPECT_EQ(undo.scoreChange, 0);
    EXPECT_EQ(gameRecord[1].move, MakeMoveWord(5, 8));
    EXPECT_EQ(gameRecord[1].capturedKind, 0);
    EXPECT_EQ(gameRecord[1].capturedSide, kWhite);
    EXPECT_EQ(promotionAtPly[1], 0);
    for (int s = 0; s < 2; ++s)
        for (int slot = 0; slot < kRepetitionSlots; ++slot)
            EXPECT_EQ(searchMemory.repetitionCount[s][slot], 0);
    Position made = pos;
    RebuildPosition();
    ExpectSamePosition(pos, made, ListOrder::kAsSets);
    pos = made;
    RetractMove(side, castle, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
    ExpectSamePosition(before, pos, ListOrder::kExact);
    EXPECT_EQ(pos.gameLength, 0);
}

struct CastlingCase {
    const char* fen;
    const char* to;
    int16_t allowed;
    friend std::ostream& operator<<(std::ostream& out, const CastlingCase& c) {
        return out << c.fen << " to " << c.to;
    }
};

class CastlingTest : public ::testing::TestWithParam<CastlingCase> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_P(CastlingTest, Test) {
    const CastlingCase& c = GetParam();
    const Side side = SetFen(c.fen);
    EXPECT_EQ(CastleMove(side, kingStart[side], At(c.to), kCastleTest), c.allowed) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Cases, CastlingTest,
                         ::testing::Values(
                             // The marshal still on g1, the queen still on e1.
                             CastlingCase{"5k4/10/10/10/10/10/10/R4KM2R w KQ - 0 1", "i1", 0},
                             CastlingCase{"5k4/10/10/10/10/10/10/R4KM2R w KQ - 0 1", "c1", 1},
                             CastlingCase{"5k4/10/10/10/10/10/10/R3QK3R w KQ - 0 1", "c1", 0},
                             CastlingCase{"5k4/10/10/10/10/10/10/R3QK3R w KQ - 0 1", "i1", 1},
                             // b1 attacked does not matter; c1 (on the king's path) does.
                             CastlingCase{"5k4/10/10/10/10/n9/10/R4K3R w KQ - 0 1", "c1", 1},
                             CastlingCase{"5k4/10/10/10/10/1n8/10/R4K3R w KQ - 0 1", "c1", 0},
                             // A king in check does not castle; i1 attacked either.
                             CastlingCase{"1k3r4/10/10/10/10/10/10/R4K3R w KQ - 0 1", "i1", 0},
                             CastlingCase{"1k3r4/10/10/10/10/10/10/R4K3R w KQ - 0 1", "c1", 0},
                             CastlingCase{"8r1/5k4/10/10/10/10/10/R4K3R w KQ - 0 1", "i1", 0},
                             CastlingCase{"8r1/5k4/10/10/10/10/10/R4K3R w KQ - 0 1", "c1", 1},
                             // Rights gone, for Black too.
                             CastlingCase{"r4k3r/10/10/10/10/10/10/5K4 b q - 0 1", "i8", 0},
                             CastlingCase{"r4k3r/10/10/10/10/10/10/5K4 b q - 0 1", "c8", 1}));

TEST_F(MakeMoveTest, RookThatLeftAndCameBackOrACaptureOnItsSquareEndsTheRight) {
    Side side = SetFen("5k4/10/10/10/10/10/10/R4K3R w KQ - 0 1");
    MoveUndo undo{};
    MoveNode out = Generated(side, "j1", "j2");
    ASSERT_TRUE(MakeLegalMove(side, out, undo));
    MoveNode wait = Generated(kBlack, "f8", "e8");
    ASSERT_TRUE(MakeLegalMove(kBlack, wait, undo));
    MoveNode back = Generated(side, "j2", "j1");
    ASSERT_TRUE(MakeLegalMove(side, back, undo));
    EXPECT_EQ(pos.board[9], kRook);
    EXPECT_EQ(pos.moveCount[9], 1);
    EXPECT_EQ(CastleMove(kWhite, 5, 8, kCastleTest), 0);

    side = SetFen("5k4/10/10/10/10/10/9r/R4K3R b KQ - 0 1");
    MoveNode take = Generated(side, "j2", "j1");
    ASSERT_TRUE(MakeLegalMove(side, take, undo));
    EXPECT_EQ(pos.moveCount[9], 1);
    // Whatever rook comes to j1 later cannot castle.
    pos.board[9] = kRook;
    pos.color[9] = kWhite;
    EXPECT_EQ(CastleMove(kWhite, 5, 8, kCastleTest), 0);
}

TEST_F(MakeMoveTest, DoubleStepSetsTheEnPassantSquareForOneMove) {
    const Side side = SetFen("5k4/10/10/10/3p6/10/4P5/5K4 w - - 0 1");
    MoveUndo undo{};
    MoveNode push = Generated(side, "e2", "e4");
    ASSERT_TRUE(MakeLegalMove(side, push, undo));
    EXPECT_EQ(pos.epSquare, 24);
    const MoveNode ep = Generated(kBlack, "d4", "e3");
    EXPECT_EQ(ep.flags, kCaptureFlag | kEnPassantFlag);
    MoveNode other = Generated(kBlack, "f8", "e8");
    ASSERT_TRUE(MakeLegalMove(kBlack, other, undo));
    EXPECT_EQ(pos.epSquare, kNoSquare);
}

TEST_F(MakeMoveTest, EnPassantCaptureAndRetraction) {
    const Side side = SetFen("5k4/10/10/3pP5/10/10/10/5K4 w - d6 0 1");
    const Position before = pos;
    MoveNode ep = Generated(side, "e5", "d6");
    MoveUndo undo{};
    ASSERT_TRUE(MakeLegalMove(side, ep, undo));
    EXPECT_EQ(pos.color[At("d5")], kNeutral);
    EXPECT_EQ(pos.board[At("d6")], kPawn);
    EXPECT_EQ(pos.material[kBlack], 1200);
    EXPECT_EQ(pos.pawnCount[kWhite][3], 1);
    EXPECT_EQ(pos.pawnCount[kWhite][4], 0);
    EXPECT_EQ(pos.pawnCount[kBlack][3], 0);
    EXPECT_EQ(pos.lastPiece[kBlack], 0);
    UnmakeMove(side, ep, undo);
    ExpectSamePosition(before, pos, ListOrder::kExact, false);
    EXPECT_EQ(pos.epSquare, kNoSquare);
}

// After any make and retract the piece lists are exactly as before, in
// order: a man taken comes back to its own place in its list, not to the
// end, and en passant keeps the lists as the other captures do.
TEST_F(MakeMoveTest, EveryMakeAndRetractLeavesThePieceListsInOrder) {
    const char* fens[] = {
        // Captures of every kind, en passant on d6, promotions with and
        // without a capture for both sides.
        "r3k4r/1P6p1/2n2q4/3pP5/2B2b4/4N5/6p3/R3K4R w - d6 0 1",
        "rnbcqkmbnr/pppp1ppppp/10/10/3Pp5/10/PPP1PPPPPP/RNBCQKMBNR b KQkq d3 0 1",
        // White's rook could take the king on a8 (the board read with Black
        // to move): a king taken and given back returns to entry 0.
        "k9/1p8/10/10/10/10/10/R8K b - - 0 1",
    };
    for (const char* fen : fens) {
        for (const Side side : {kWhite, kBlack}) {
            SetUp();
            SetFen(fen);
            // Reshuffle the lists first, as a game does, so that their order
            // is not simply the one a rebuild gives.
            std::swap(pos.pieceList[side][1], pos.pieceList[side][pos.lastPiece[side]]);
            pos.pieceIndex[pos.pieceList[side][1]] = 1;
            pos.pieceIndex[pos.pieceList[side][pos.lastPiece[side]]] = pos.lastPiece[side];
            plyStart[1] = 0;
            MoveList(side, 1);
            const std::vector<MoveNode> moves(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
            ASSERT_FALSE(moves.empty()) << fen;
            const Position before = pos;
            for (MoveNode node : moves) {
                const std::string what = std::string(fen) + " " + kFileLetters[FileOf(node.from)] +
                                         kRankDigits[RankOf(node.from)] +
                                         kFileLetters[FileOf(node.to)] +
                                         kRankDigits[RankOf(node.to)];
                MoveUndo undo{};
                ApplyMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue,
                          undo.toValue, undo.scoreChange);
                // The incremental data after the move equal a rebuild's (which
                // a board without a king is beyond).
                if (undo.capturedKind != kKing) {
                    const Position made = pos;
                    RebuildPosition();
                    ExpectSamePosition(pos, made, ListOrder::kAsSets, false);
                    pos = made;
                }
                RetractMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue,
                            undo.toValue);
                ExpectSamePosition(before, pos, ListOrder::kExact, false);
                if (::testing::Test::HasFailure()) {
                    ADD_FAILURE() << what;
                    return;
                }
            }
        }
    }
}

TEST_F(MakeMoveTest, PromotionWithCaptureAndRetraction) {
    const Side side = SetFen("1r3k4/P9/10/10/10/10/10/5K4 w - - 0 1");
    pos.squareValue[At("a7")] = 7;
    pos.squareValue[At("b8")] = 11;
    const Position before = pos;
    plyStart[1] = 0;
    MoveList(side, 1);
    MoveNode* promo = nullptr;
    for (int i = plyStart[1]; i < plyStart[2]; ++i)
        if (moveBuffer[i].to == At("b8") && (moveBuffer[i].flags & kPromotionKindMask) == kMarshal)
            promo = &moveBuffer[i];
    ASSERT_NE(promo, nullptr);
    MoveUndo undo{};
    ApplyMove(side, *promo, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    EXPECT_EQ(pos.board[At("b8")], kMarshal);
    EXPECT_EQ(pos.marshalCount[kWhite], 1);
    EXPECT_EQ(pos.material[kWhite], 1200 + 900);
    EXPECT_EQ(pos.material[kBlack], 1200);
    EXPECT_EQ(pos.pawnMaterial[kWhite], 0);
    EXPECT_EQ(pos.pawnCount[kWhite][0], 0);
    EXPECT_EQ(pos.pawnCount[kWhite][1], 0);
    EXPECT_EQ(pos.lastPiece[kBlack], 0);
    EXPECT_EQ(undo.capturedKind, kRook);
    EXPECT_EQ(undo.capturedSide, kBlack);
    // The rook's value is gained, the pawn's lost; the pawn joins an empty
    // b-file from the a-file: -15.
    EXPECT_EQ(undo.scoreChange, -15 + 11 - 7);
    Position made = pos;
    RebuildPosition();
    ExpectSamePosition(pos, made, ListOrder::kAsSets);
    pos = made;
    RetractMove(side, *promo, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
    ExpectSamePosition(before, pos, ListOrder::kAsSets);
}

// Each of the six promotions raises the count of its own kind only, and
// the kind is remembered beside the game record for the take-back; the
// retraction lowers the count again. An ordinary move leaves 0 there.
TEST_F(MakeMoveTest, EachPromotionCountsItsOwnKind) {
    const Side side = SetFen("5k4/P9/10/10/10/10/10/5K4 w - - 0 1");
    const Position before = pos;
    plyStart[1] = 0;
    MoveList(side, 1);
    const int16_t* counts[kKinds] = {};
    counts[kKnight] = pos.knightCount;
    counts[kBishop] = pos.bishopCount;
    counts[kRook] = pos.rookCount;
    counts[kQueen] = pos.queenCount;
    counts[kCardinal] = pos.cardinalCount;
    counts[kMarshal] = pos.marshalCount;
    int promotions = 0;
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        MoveNode node = moveBuffer[i];
        if (!(node.flags & kPromotionFlag)) continue;
        ++promotions;
        const auto kind = static_cast<PieceKind>(node.flags & kPromotionKindMask);
        promotionAtPly[1] = 77;
        MoveUndo undo{};
        ApplyMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
                  undo.scoreChange);
        EXPECT_EQ(promotionAtPly[1], kind);
        EXPECT_EQ(pos.board[At("a8")], kind);
        EXPECT_EQ(pos.material[kWhite], 1200 + pieceValue[kind]);
        for (PieceKind k : {kKnight, kBishop, kRook, kQueen, kCardinal, kMarshal})
            EXPECT_EQ(counts[k][kWhite], k == kind ? 1 : 0) << "promotion to " << kind;
        RetractMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
        ExpectSamePosition(before, pos, ListOrder::kExact);
    }
    EXPECT_EQ(promotions, 6);
    MoveNode king = Generated(side, "f1", "e1");
    MoveUndo undo{};
    ApplyMove(side, king, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    EXPECT_EQ(promotionAtPly[1], 0);
}

struct PawnCaptureCase {
    const char* fen;
    const char* from;
    const char* to;
    int16_t structureChange;  // scoreChange less the squareValue of the man taken
    friend std::ostream& operator<<(std::ostream& out, const PawnCaptureCase& c) {
        return out << c.from << c.to << " in " << c.fen;
    }
};

class PawnCaptureTest : public ::testing::TestWithParam<PawnCaptureCase> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_P(PawnCaptureTest, ScoreChange) {
    const PawnCaptureCase& c = GetParam();
    const Side side = SetFen(c.fen);
    pos.squareValue[At(c.to)] = 23;
    plyStart[1] = 0;
    MoveList(side, 1);
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        MoveNode& node = moveBuffer[i];
        if (node.from != At(c.from) || node.to != At(c.to)) continue;
        MoveUndo undo{};
        ApplyMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
                  undo.scoreChange);
        EXPECT_EQ(undo.scoreChange, c.structureChange + 23) << c.fen;
        return;
    }
    ADD_FAILURE() << "capture not generated";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PawnCaptureTest,
    ::testing::Values(
        // e-file as full before as the d-file after, no c-pawn: -15.
        PawnCaptureCase{"5k4/10/10/10/3n6/4P5/10/5K4 w - - 0 1", "e3", "d4", -15},
        // The same with a pawn on c2 beyond: 0.
        PawnCaptureCase{"5k4/10/10/10/3n6/4P5/2P7/5K4 w - - 0 1", "e3", "d4", 0},
        // Onto the a-file: -15 whatever lies beyond.
        PawnCaptureCase{"5k4/10/10/10/n9/1P8/10/5K4 w - - 0 1", "b3", "a4", -15},
        // Doubling: the d-file gets two against one left on e: -15.
        PawnCaptureCase{"5k4/10/10/10/3n6/4P5/3P6/5K4 w - - 0 1", "e3", "d4", -15},
        // Undoubling: two on e before, one on d after: +15.
        PawnCaptureCase{"5k4/10/10/10/3n6/4P5/4P5/5K4 w - - 0 1", "e3", "d4", 15},
        // Onto the j-file: -15, whatever the next row of pawnCount holds
        // (Black has a pawn on the a-file).
        PawnCaptureCase{"5k4/p9/10/10/9n/8P1/10/5K4 w - - 0 1", "i3", "j4", -15},
        // Black, from e6 to d5: the file beyond is c, below the capture.
        PawnCaptureCase{"5k4/10/4p5/3N6/10/10/10/5K4 b - - 0 1", "e6", "d5", -15},
        PawnCaptureCase{"5k4/2p7/4p5/3N6/10/10/10/5K4 b - - 0 1", "e6", "d5", 0},
        // A pawn that does not capture with a pawn: only the value taken.
        PawnCaptureCase{"5k4/10/10/10/3n6/10/10/3R1K4 w - - 0 1", "d1", "d4", 0}));

TEST_F(MakeMoveTest, RepetitionCountersFollowReversibleMovesOnly) {
    const Side side = SetFen("5k4/10/10/10/10/3p6/4P5/R4K4 w - - 0 1");
    const uint32_t key = pos.positionKey & 0xFF;
    MoveUndo undo{};
    MoveNode rook = Generated(side, "a1", "a2");
    ASSERT_TRUE(MakeLegalMove(side, rook, undo));
    EXPECT_EQ(searchMemory.repetitionCount[kWhite][key], 1);
    UnmakeMove(side, rook, undo);
    EXPECT_EQ(searchMemory.repetitionCount[kWhite][key], 0);
    for (const char* to : {"e3", "d3"}) {  // a pawn step, a capture
        MoveNode pawn = Generated(side, "e2", to);
        ASSERT_TRUE(MakeLegalMove(side, pawn, undo));
        for (int slot = 0; slot < kRepetitionSlots; ++slot)
            EXPECT_EQ(searchMemory.repetitionCount[kWhite][slot], 0);
        UnmakeMove(side, pawn, undo);
    }
}

TEST_F(MakeMoveTest, GameRecordIsNeverWrittenPastItsEnd) {
    const Side side = SetFen("5k4/10/10/10/10/10/10/R4K4 w - - 0 1");
    pos.gameLength = kGameRecordSize - 2;
    promotionAtPly[kGameRecordSize - 1] = 77;
    MoveUndo undo{};
    MoveNode first = Generated(side, "a1", "a2");
    ApplyMove(side, first, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    EXPECT_EQ(pos.gameLength, kGameRecordSize - 1);
    EXPECT_EQ(gameRecord[kGameRecordSize - 1].move, MakeMoveWord(0, 10));
    EXPECT_EQ(promotionAtPly[kGameRecordSize - 1], 0);
    // One more would be entry 512: the move is made, the record is not.
    MoveNode second = Generated(kBlack, "f8", "e8");
    const GameRecord last = gameRecord[kGameRecordSize - 1];
    MoveUndo undo2{};
    ApplyMove(kBlack, second, undo2.capturedKind, undo2.capturedSide, undo2.fromValue,
              undo2.toValue, undo2.scoreChange);
    EXPECT_EQ(pos.gameLength, kGameRecordSize);
    EXPECT_EQ(pos.board[At("e8")], kKing);
    EXPECT_EQ(gameRecord[kGameRecordSize - 1].move, last.move);
    RetractMove(kBlack, second, undo2.capturedKind, undo2.capturedSide, undo2.fromValue,
                undo2.toValue);
    EXPECT_EQ(pos.gameLength, kGameRecordSize - 1);
}

// Long random games from many positions: every move made and then every one
// retracted must give the earlier states back, and a rebuild at any point
// must agree with what the incremental updates keep.
TEST_F(MakeMoveTest, RandomGamesRetractExactly) {
    const char* const starts[] = {
        kStartFen,
        "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1",
        "r4k3r/ppp1pp1ppp/3b4b1/10/10/10/PPP2PP1PP/R4K3R w KQkq - 0 1",
        "1r1q1c1m2/2P1P1P3/10/10/10/10/10/k4K4 w - - 0 1",
        "k8K/10/10/10/10/10/2p1p1p3/1R1Q1C1M2 b - - 0 1",
        "Brb1k2r2/3p2mp1p/4qppb1n/pp6N1/N1p2CncpP/4R5/PPPPPP2P1/1RB1Q3KM b - - 1 31",
        "rnbkq2br1/3p2p2p/7m1P/ppP7/2P1p1p1n1/N5P2R/P1RPP1CP2/6KB2 b - - 2 26",
        "rn2q3nr/1p2pp1kp1/2C3pB1p/p1cpb2p2/4P1P1P1/P1PP5N/1P3P1PMP/RN2QK3b b Q - 0 20",
        "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 4 4",
        "5k4/10/10/2PpP5/10/10/10/5K4 w - d6 0 1",
    };
    std::mt19937 random(20240611);
    int seen[4] = {0, 0, 0, 0};  // castlings, en passant, promotions, captures
    for (const char* fen : starts) {
        for (int game = 0; game < 6; ++game) {
            ResetProgramState();
            Side side = SetFen(fen);
            for (int sq = 0; sq < kSquares; ++sq)
                if (pos.color[sq] != kNeutral)
                    pos.squareValue[sq] = static_cast<int16_t>(random() % 200 - 100);
            struct Step {
                Position before;
                int16_t repetitions[2][kRepetitionSlots];
                MoveNode node;
                MoveUndo undo;
                Side side;
            };
            std::vector<Step> steps;
            for (int ply = 0; ply < 150; ++ply) {
                plyStart[1] = 0;
                MoveList(side, 1);
                std::vector<MoveNode> moves(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
                std::shuffle(moves.begin(), moves.end(), random);
                Step step{pos, {}, {}, {}, side};
                std::copy(&searchMemory.repetitionCount[0][0],
                          &searchMemory.repetitionCount[0][0] + 2 * kRepetitionSlots,
                          &step.repetitions[0][0]);
                bool moved = false;
                for (MoveNode& node : moves) {
                    if (!MakeLegalMove(side, node, step.undo)) continue;
                    step.node = node;
                    moved = true;
                    break;
                }
                if (!moved) break;
                seen[0] += (step.node.flags & kCastleFlag) != 0;
                seen[1] += (step.node.flags & kEnPassantFlag) != 0;
                seen[2] += (step.node.flags & kPromotionFlag) != 0;
                seen[3] += (step.node.flags & kCaptureFlag) != 0;
                steps.push_back(step);
                side = opposite[side];
                if (pos.lastPiece[0] == 0 && pos.lastPiece[1] == 0) break;

                const Position incremental = pos;
                RebuildPosition();
                ExpectSamePosition(pos, incremental, ListOrder::kAsSets, false);
                pos = incremental;
                if (HasFailure()) return;
            }
            while (!steps.empty()) {
                Step& step = steps.back();
                UnmakeMove(step.side, step.node, step.undo);
                // Retracting clears the en passant square and may reorder
                // the lists; everything else comes back.
                ExpectSamePosition(step.before, pos, ListOrder::kAsSets, false);
                EXPECT_EQ(pos.epSquare, kNoSquare);
                for (int s = 0; s < 2; ++s)
                    for (int k = 0; k < kRepetitionSlots; ++k)
                        EXPECT_EQ(searchMemory.repetitionCount[s][k], step.repetitions[s][k]);
                if (HasFailure()) return;
                pos.epSquare = step.before.epSquare;
                steps.pop_back();
            }
        }
    }
    // The games must have exercised the rare moves.
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(seen[kind], 0) << "move class " << kind;
}

}  // namespace
