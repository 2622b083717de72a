#include "eval/attack_map.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "search/signature_positions.h"

namespace {

// Positions beside the search's signature positions where the less common
// moves come soon: castling both ways, en passant on the next move, pawns
// one step from promotion with men to take there, and the compound men in
// contact with everything.
const char* const kSpecialPositions[] = {
    "r4k3r/ppp1mppppp/2n7/3c6/10/2N2C4/PPPM1PPPPP/R4K3R w KQkq - 0 1",
    "r4k3r/pp1pppp1pp/10/2pP4Pp/10/10/PPP1PPP1PP/R4K3R w KQkq c6 0 1",
    "1n1c2mr1k/2P4P2/10/3Mm5/4Cc4/10/1p4p3/K1N1R2C2 w - - 0 1",
    "4k5/1P6p1/2C4m2/3qQ5/3Mb5/2B2r4/1p6P1/4K5 b - - 0 1",
};

struct Coverage {
    int fromParent = 0;
    int built = 0;
    int captures = 0;
    int castlings = 0;
    int enPassants = 0;
    int promotions = 0;
};

class AttackMapTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        ForgetAttackMaps();
    }

    // Both maps of the position as FillAttackMap gives them, against what
    // BuildAttackMaps left in ev.attacks.
    static void ExpectSameAsFill(const std::string& where) {
        int16_t expected[2][kSquares];
        FillAttackMap(kWhite, expected[kWhite]);
        FillAttackMap(kBlack, expected[kBlack]);
        for (Side side = kWhite; side <= kBlack; ++side)
            for (int sq = 0; sq < kSquares; ++sq)
                ASSERT_EQ(ev.attacks[side][sq], expected[side][sq])
                    << where << ": side " << side << " square " << sq;
    }

    // Builds the maps at `ply`, checks them, then goes down a few randomly
    // chosen moves (a king is never taken), so that siblings overwrite each
    // other's maps and every child starts from its parent's.
    void Walk(Side side, int16_t ply, int depth, std::mt19937& random, const std::string& path,
              Coverage& seen) {
        BuildAttackMaps(ply);
        if (LastAttackMapSource() == AttackMapSource::kFromParent)
            ++seen.fromParent;
        else
            ++seen.built;
        ExpectSameAsFill(path);
        if (::testing::Test::HasFatalFailure() || depth == 0) return;

        MoveList(side, ply);
        const int first = plyStart[ply];
        const int count = plyStart[ply + 1] - first;
        if (count == 0) return;
        for (int tries = 0; tries < 3; ++tries) {
            // Castling, en passant and promotions are taken whenever offered.
            int pick = first + static_cast<int>(random() % static_cast<unsigned>(count));
            for (int i = first; i < first + count; ++i)
                if ((moveBuffer[i].flags & (kCastleFlag | kEnPassantFlag | kPromotionFlag)) != 0 &&
                    random() % 2 == 0)
                    pick = i;
            MoveNode node = moveBuffer[pick];
            if (pos.board[node.to] == kKing && pos.color[node.to] != kNeutral) continue;
            if (node.flags & kCastleFlag) ++seen.castlings;
            if (node.flags & kEnPassantFlag) ++seen.enPassants;
            if (node.flags & kPromotionFlag) ++seen.promotions;
            if (pos.color[node.to] != kNeutral) ++seen.captures;
            int16_t kind = 0, taken = 0, fromValue = 0, toValue = 0, change = 0;
            ApplyMove(side, node, kind, taken, fromValue, toValue, change);
            Walk(opposite[side], static_cast<int16_t>(ply + 1), depth - 1, random,
                 path + " " + std::to_string(node.from) + "-" + std::to_string(node.to), seen);
            RetractMove(side, node, kind, taken, fromValue, toValue);
            if (::testing::Test::HasFatalFailure()) return;
            // Back at this node, after the sibling's subtree.
            BuildAttackMaps(ply);
            ExpectSameAsFill(path + " (again)");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
};

TEST_F(AttackMapTest, MapsFromTheParentEqualFreshOnesAlongRandomLines) {
    Coverage seen;
    std::mt19937 random(20261224);
    std::vector<const char*> fens(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    fens.insert(fens.end(), std::begin(kSpecialPositions), std::end(kSpecialPositions));
    for (const char* fen : fens) {
        for (int round = 0; round < 3; ++round) {
            ResetProgramState();
            ForgetAttackMaps();
            const Side side = SetFen(fen);
            plyStart[1] = 0;
            Walk(side, 1, 5, random, fen, seen);
            if (HasFatalFailure()) return;
        }
    }
    // The lines went through every kind of change that a move makes.
    EXPECT_GT(seen.fromParent, 10 * seen.built);
    EXPECT_GT(seen.captures, 0);
    EXPECT_GT(seen.castlings, 0);
    EXPECT_GT(seen.enPassants, 0);
    EXPECT_GT(seen.promotions, 0);
}

TEST_F(AttackMapTest, MapsOfAnotherPositionAreNotTaken) {
    // The maps saved at ply 1 belong to a position five men away from this
    // one: the maps at ply 2 are built afresh. A board one man away (a man
    // taken off) is close enough to start from.
    SetFen(kSignaturePositions[1]);
    BuildAttackMaps(1);
    SetFen(kSignaturePositions[2]);
    BuildAttackMaps(2);
    EXPECT_EQ(LastAttackMapSource(), AttackMapSource::kBuilt);
    ExpectSameAsFill("another position");

    const Square d6 = At("d6");
    ASSERT_EQ(pos.board[d6], kBishop);
    BuildAttackMaps(2);
    pos.board[d6] = kNone;
    pos.color[d6] = kNeutral;
    pos.pieceList[kBlack][pos.pieceIndex[d6]] = pos.pieceList[kBlack][pos.lastPiece[kBlack]];
    pos.pieceIndex[pos.pieceList[kBlack][pos.pieceIndex[d6]]] = pos.pieceIndex[d6];
    --pos.lastPiece[kBlack];
    BuildAttackMaps(3);
    EXPECT_EQ(LastAttackMapSource(), AttackMapSource::kFromParent);
    ExpectSameAsFill("bishop taken off");
}

}  // namespace
