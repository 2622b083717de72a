// The table of full scores: an answer from it must leave every state the
// program reads afterwards exactly as computing the full score would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_cache.h"
#include "eval_fixture.h"
#include "search/signature_positions.h"

namespace {

// What a node scored in full leaves behind.
struct Outcome {
    int16_t result = 0;
    int16_t inCheck = -1;
    int16_t bare = -1;
    EvalState ev{};
    int16_t squareValue[kSquares] = {};
};

class EvalCacheTest : public EvalTest {
  protected:
    void TearDown() override { evalCacheEnabled = true; }

    // Scores the node at ply 1 (always in full) from the same starting
    // state each time: the evaluation state as it was, and squareValue with
    // a pattern on every square, so that a square the full score leaves
    // alone shows whether the answer from the table left it alone too.
    static Outcome Score(Side side, bool cached, const EvalState& start) {
        ev = start;
        for (int sq = 0; sq < kSquares; ++sq) pos.squareValue[sq] = static_cast<int16_t>(7 * sq - 301);
        evalCacheEnabled = cached;
        Outcome o;
        o.result = EvaluateNode(side, 1, -100, 100, 0, o.bare, o.inCheck);
        evalCacheEnabled = true;
        o.ev = ev;
        std::memcpy(o.squareValue, pos.squareValue, sizeof(o.squareValue));
        return o;
    }

    static void ExpectSame(const Outcome& a, const Outcome& b, const std::string& what) {
        EXPECT_EQ(a.result, b.result) << what;
        EXPECT_EQ(a.inCheck, b.inCheck) << what;
        EXPECT_EQ(a.bare, b.bare) << what;
        EXPECT_EQ(a.ev.hangingCount[0], b.ev.hangingCount[0]) << what;
        EXPECT_EQ(a.ev.hangingCount[1], b.ev.hangingCount[1]) << what;
        EXPECT_EQ(a.ev.phase, b.ev.phase) << what;
        EXPECT_EQ(0, std::memcmp(a.ev.attacks, b.ev.attacks, sizeof(a.ev.attacks))) << what;
        // Every other field too: the weights, pieceMaterial, positionalScore,
        // checkingPiece and the scorer's side.
        EXPECT_EQ(0, std::memcmp(&a.ev, &b.ev, sizeof(EvalState))) << what;
        EXPECT_EQ(0, std::memcmp(a.squareValue, b.squareValue, sizeof(a.squareValue))) << what;
    }

    // Scores the current position plainly, then twice through the table,
    // and expects the three alike; the second lookup must be answered from
    // the table whenever the first went as far as the full score.
    static void CheckPosition(Side side, const std::string& what) {
        iterationDepth = 4;
        const EvalState start = ev;
        const Outcome plain = Score(side, false, start);
        const uint64_t before = evalCacheHits + evalCacheMisses;
        const Outcome first = Score(side, true, start);
        const bool looked = evalCacheHits + evalCacheMisses != before;
        const uint64_t hits = evalCacheHits;
        const Outcome second = Score(side, true, start);
        if (looked) {
            EXPECT_EQ(evalCacheHits, hits + 1) << what;
        }
        ExpectSame(plain, first, what + " (first lookup)");
        ExpectSame(plain, second, what + " (answered from the table)");
        ev = plain.ev;
    }

    // The first move of the side to move, counting from `pick` round the
    // list, that leaves its own king safe; false when there is none.
    static bool PlayOne(Side side, int pick, MoveNode& node, int16_t (&undo)[5]) {
        plyStart[1] = 0;
        MoveList(side, 1);
        const int n = plyStart[2] - plyStart[1];
        for (int k = 0; k < n; ++k) {
            node = moveBuffer[plyStart[1] + (pick + k) % n];
            ApplyMove(side, node, undo[0], undo[1], undo[2], undo[3], undo[4]);
            if (!SquareAttacked(pos.pieceList[side][0], opposite[side])) return true;
            RetractMove(side, node, undo[0], undo[1], undo[2], undo[3]);
        }
        return false;
    }
};

// Lines of play from the signature positions, each played out and then
// replayed: the replay meets every position a second time, now with other
// entries of the table overwritten in between and the phase weights
// carried along as in a search.
TEST_F(EvalCacheTest, AnswersLikeTheFullScoreAlongLinesOfPlay) {
    constexpr int kPlies = 24;
    for (const char* fen : kSignaturePositions) {
        for (int line = 0; line < 3; ++line) {
            ResetProgramState();
            Side side = SetFen(fen);
            PrepareEvaluation();
            MoveNode played[kPlies];
            int16_t undo[kPlies][5];
            Side mover[kPlies];
            int depth = 0;
            for (int pass = 0; pass < 2; ++pass) {
                for (int ply = 0; ply < kPlies; ++ply) {
                    const std::string what = std::string(fen) + " line " + std::to_string(line) +
                                             " pass " + std::to_string(pass) + " ply " +
                                             std::to_string(ply);
                    CheckPosition(side, what);
                    if (pass == 0) {
                        if (!PlayOne(side, 5 * ply + 11 * line, played[ply], undo[ply])) break;
                        mover[ply] = side;
                        depth = ply + 1;
                    } else {
                        if (ply >= depth) break;
                        ApplyMove(side, played[ply], undo[ply][0], undo[ply][1], undo[ply][2],
                                  undo[ply][3], undo[ply][4]);
                    }
                    side = opposite[side];
                }
                for (int ply = depth - 1; ply >= 0; --ply) {
                    RetractMove(mover[ply], played[ply], undo[ply][0], undo[ply][1], undo[ply][2],
                                undo[ply][3]);
                    side = mover[ply];
                }
            }
        }
    }
}

// The same position under the tables of two different roots: what was
// stored under the first must not answer under the second. The root moves
// on by one move and the position two plies on is met again; of the first
// moves tried, at least one must change what that position scores, or the
// test would show nothing.
TEST_F(EvalCacheTest, NewRootTablesAreNotAnsweredFromOldOnes) {
    bool tablesMattered = false;
    for (int pick = 0; pick < 40 && !tablesMattered; ++pick) {
        ResetProgramState();
        const Side side = SetFen(kSignaturePositions[1]);
        PrepareEvaluation();
        MoveNode first{}, second{};
        int16_t undoFirst[5], undoSecond[5];
        ASSERT_TRUE(PlayOne(side, pick, first, undoFirst));
        ASSERT_TRUE(PlayOne(opposite[side], 7, second, undoSecond));
        iterationDepth = 4;
        const EvalState start = ev;
        const Outcome underFirstRoot = Score(side, false, start);
        ExpectSame(underFirstRoot, Score(side, true, start), "stored under the first root");

        RetractMove(opposite[side], second, undoSecond[0], undoSecond[1], undoSecond[2],
                    undoSecond[3]);
        PrepareEvaluation();
        ApplyMove(opposite[side], second, undoSecond[0], undoSecond[1], undoSecond[2],
                  undoSecond[3], undoSecond[4]);
        const EvalState restart = ev;
        const Outcome plain = Score(side, false, restart);
        const std::string what = "first move " + std::to_string(pick);
        ExpectSame(plain, Score(side, true, restart), what + ", after the new root");
        ExpectSame(plain, Score(side, true, restart), what + ", stored after the new root");
        tablesMattered =
            plain.result != underFirstRoot.result ||
            std::memcmp(plain.squareValue, underFirstRoot.squareValue, sizeof(plain.squareValue)) != 0;
    }
    EXPECT_TRUE(tablesMattered);
}

// A board that matches square by square but differs in a flag the king
// term reads besides the men: each must be scored afresh.
TEST_F(EvalCacheTest, SameMenWithOtherCastlingOrKingMovedFlagsAreScoredAfresh) {
    struct Case {
        const char* name;
        void (*change)();
    };
    const Case cases[] = {
        {"white castled", [] { pos.castled[kWhite] = 1; }},
        {"black castled", [] { pos.castled[kBlack] = 1; }},
        {"white king moved", [] { pos.moveCount[kingStart[kWhite]] = 1; }},
        {"black king moved", [] { pos.moveCount[kingStart[kBlack]] = 1; }},
    };
    // Both kings at home and never moved.
    const char* fen = "r4k3r/pppp1ppppp/2n2m4/4p5/4P5/2N2M4/PPPP1PPPPP/R4K3R w KQkq - 0 1";
    for (const Case& c : cases) {
        for (Side side = kWhite; side <= kBlack; ++side) {
            ResetProgramState();
            Prepare(fen);
            iterationDepth = 4;
            const EvalState start = ev;
            const Outcome before = Score(side, true, start);
            c.change();
            const Outcome plain = Score(side, false, start);
            const std::string what = std::string(c.name) + " side " + std::to_string(side);
            ASSERT_NE(plain.result, before.result) << what << ": the flag should count";
            ExpectSame(plain, Score(side, true, start), what);
        }
    }
}

// With a random addend every full score draws from the generator: the table
// is neither read nor written, and the scores are the plain path's.
TEST_F(EvalCacheTest, RandomAddendBypassesTheTable) {
    const Side side = Prepare(kSignaturePositions[2]);
    iterationDepth = 4;
    const EvalState start = ev;
    Score(side, true, start);  // stored without the addend
    ev.randomSpread = 6;
    const EvalState random = ev;
    const uint32_t seed = randomSeed;
    Outcome plain[3];
    for (Outcome& o : plain) o = Score(side, false, random);
    randomSeed = seed;
    const uint64_t lookups = evalCacheHits + evalCacheMisses;
    for (int i = 0; i < 3; ++i)
        ExpectSame(plain[i], Score(side, true, random), "draw " + std::to_string(i));
    EXPECT_EQ(evalCacheHits + evalCacheMisses, lookups);
    EXPECT_FALSE(plain[0].result == plain[1].result && plain[1].result == plain[2].result)
        << "the draws should move the score";
}

}  // namespace
