// SPDX-License-Identifier: GPL-3.0-or-later
// The move list of the search and its selection step on positions reached by
// play: MoveList, which scores most men's moves on a shortcut, against the
// man-by-man generator with every ordering test; and PickBest, run through
// whole lists as the move loop runs it, against a plain selection.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/search.h"
#include "search/signature_positions.h"

namespace {

// Beside the search's own positions: promotions by push and capture for both
// sides, en passant on the board, and both castlings open.
constexpr const char* kExtraPositions[] = {
    "r4k3r/1P6p1/10/3pP5/10/10/6p3/R4K3R w KQkq d6 0 1",
    "1r1r1k4/2P7/10/10/10/10/5p4/4NK4 b - - 0 1",
};

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

std::vector<MoveNode> ListAt(int16_t ply) {
    return std::vector<MoveNode>(moveBuffer + plyStart[ply], moveBuffer + plyStart[ply + 1]);
}

::testing::AssertionResult SameEntries(const std::vector<MoveNode>& a,
                                       const std::vector<MoveNode>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " entries against " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].from != b[i].from || a[i].to != b[i].to || a[i].score != b[i].score ||
            a[i].reply != b[i].reply || a[i].flags != b[i].flags)
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << a[i].from << "-" << a[i].to << " score "
                   << a[i].score << " flags " << a[i].flags << " against " << b[i].from << "-"
                   << b[i].to << " score " << b[i].score << " flags " << b[i].flags;
    }
    return ::testing::AssertionSuccess();
}

// Walks a few dozen plies of random legal moves from each position and calls
// `visit(side)` on every position on the way.
template <typename Visit>
void WalkPositions(uint32_t seed, Visit visit) {
    std::vector<const char*> fens(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    fens.insert(fens.end(), std::begin(kExtraPositions), std::end(kExtraPositions));
    Lcg random{seed};
    for (const char* fen : fens) {
        for (int game = 0; game < 3; ++game) {
            Side side = SetFen(fen);
            pos.gameLength = 0;
            for (int move = 0; move < 40; ++move) {
                visit(side, random);
                plyStart[1] = 0;
                MoveList(side, 1);
                std::vector<MoveNode> moves = ListAt(1);
                bool played = false;
                while (!moves.empty() && !played) {
                    const size_t k = static_cast<size_t>(random.Below(static_cast<int>(moves.size())));
                    MoveNode node = moves[k];
                    moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(k));
                    int16_t capturedKind, capturedSide, fromValue, toValue, change;
                    ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, change);
                    if (SquareAttacked(pos.pieceList[side][0], opposite[side])) {
                        RetractMove(side, node, capturedKind, capturedSide, fromValue, toValue);
                    } else {
                        played = true;
                    }
                }
                if (!played) break;
                side = opposite[side];
            }
        }
    }
}

class MoveOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// The ordering references are drawn from the position's own moves (so that
// they start on men's squares and some hit) and at random; the history bytes
// at random.
TEST_F(MoveOrderTest, MoveListAgreesWithTheManByManGenerator) {
    constexpr int16_t kPly = 4;
    int positions = 0;
    int referencedMoves = 0;
    WalkPositions(2024, [&](Side side, Lcg& random) {
        for (int k = 0; k < kHistorySize; ++k) history[k] = static_cast<uint8_t>(random.Below(151));
        plyStart[1] = 0;
        MoveList(side, 1);
        const std::vector<MoveNode> own = ListAt(1);
        auto pick = [&]() -> Move {
            if (own.empty() || random.Below(4) == 0) return static_cast<Move>(random.Next());
            const MoveNode& m = own[static_cast<size_t>(random.Below(static_cast<int>(own.size())))];
            return MakeMoveWord(m.from, m.to);
        };
        SearchMemory& memory = searchMemory;
        memory.expectedReply = random.Below(3) == 0 ? pick() : 0;
        memory.preferredMove[kPly] = pick();
        memory.killer1[kPly] = pick();
        memory.killer2[kPly] = pick();
        memory.killer3[kPly] = pick();
        memory.killer1[kPly - 2] = pick();

        plyStart[kPly] = static_cast<int16_t>(100 + random.Below(300));
        MoveList(side, kPly);
        const std::vector<MoveNode> fast = ListAt(kPly);

        // The same list from the generator of one man, which compares every
        // move with the references MoveList has just set.
        plyStart[kPly + 1] = plyStart[kPly];
        for (int i = pos.lastPiece[side]; i >= 0; --i)
            GenerateMovesFrom(kPly, pos.pieceList[side][i], side, opposite[side]);
        const Square king = pos.pieceList[side][0];
        if (pos.castled[side] == 0 && king == kingStart[side]) {
            for (const int step : {3, -3}) {
                const auto to = static_cast<Square>(king + step);
                if (CastleMove(side, king, to, kCastleTest))
                    AddMove(kPly, king, to, kCastleFlag, opposite[side]);
            }
        }
        ASSERT_TRUE(SameEntries(fast, ListAt(kPly))) << "position " << positions;
        const Move references[] = {memory.expectedReply, memory.preferredMove[kPly],
                                   memory.killer1[kPly], memory.killer2[kPly],
                                   memory.killer3[kPly], memory.killer1[kPly - 2]};
        for (const MoveNode& m : fast)
            for (const Move r : references) referencedMoves += MakeMoveWord(m.from, m.to) == r;
        ++positions;
    });
    // The walks reach many positions, and the references meet their moves
    // often, so both ways of scoring are compared.
    EXPECT_GT(positions, 500);
    EXPECT_GT(referencedMoves, 1000);
}

// Runs the move loop's selection over a whole list and checks every state of
// the list on the way against a plain selection on a copy.
::testing::AssertionResult SelectsAsThePlainLoop(int16_t first, int16_t last) {
    std::vector<MoveNode> plain(moveBuffer + first, moveBuffer + last + 1);
    for (int16_t i = first; i <= last; ++i) {
        PickBest(i, last);
        const size_t at = static_cast<size_t>(i - first);
        size_t best = at;
        for (size_t k = at + 1; k < plain.size(); ++k)
            if (plain[k].score > plain[best].score) best = k;
        std::swap(plain[at], plain[best]);
        const std::vector<MoveNode> now(moveBuffer + first, moveBuffer + last + 1);
        ::testing::AssertionResult same = SameEntries(now, plain);
        if (!same) return same << " after the pick at " << i << " of " << first << ".." << last;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MoveOrderTest, PickBestFollowsThePlainSelectionThroughGeneratedLists) {
    WalkPositions(77, [&](Side side, Lcg& random) {
        for (int k = 0; k < kHistorySize; ++k) history[k] = static_cast<uint8_t>(random.Below(4));
        const auto start = static_cast<int16_t>(random.Below(40));
        plyStart[3] = start;
        MoveList(side, 3);
        ASSERT_TRUE(SelectsAsThePlainLoop(start, static_cast<int16_t>(plyStart[4] - 1)));
        CaptureList(side, 3);
        if (plyStart[4] > start) {
            ASSERT_TRUE(SelectsAsThePlainLoop(start, static_cast<int16_t>(plyStart[4] - 1)));
        }
    });
}

// Scores at the ends of the 16-bit range, many of them equal, on lists of
// every length up to 70 at the start of the buffer and against its end.
TEST_F(MoveOrderTest, PickBestFollowsThePlainSelectionAtTheEndsOfTheScoreRange) {
    constexpr int16_t kValues[] = {INT16_MIN, INT16_MIN + 1, -1, 0, INT16_MAX - 1, INT16_MAX};
    Lcg random{9};
    for (int length = 1; length <= 70; ++length) {
        for (const int first : {0, 3, 7, kMoveBufferSize - length}) {
            for (int k = 0; k < kMoveBufferSize; ++k) moveBuffer[k] = MoveNode{};
            for (int k = 0; k < length; ++k) {
                const int16_t score = kValues[random.Below(6)];
                moveBuffer[first + k] = MoveNode{static_cast<int16_t>(k), static_cast<int16_t>(k),
                                                 score, static_cast<int16_t>(k), 0};
            }
            ASSERT_TRUE(SelectsAsThePlainLoop(static_cast<int16_t>(first),
                                              static_cast<int16_t>(first + length - 1)));
        }
    }
}

}  // namespace
