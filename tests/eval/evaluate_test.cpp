// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/evaluate.h"

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position_bookkeeping.h"
#include "eval/evaluate_node.h"
#include "eval_fixture.h"

namespace {

// Pieces of both sides together worth `total`, all of them White's, no pawns.
void SetPieceTotal(int total) {
    pos.material[kWhite] = static_cast<int16_t>(kBareKingMaterial + total);
    pos.pawnMaterial[kWhite] = 0;
    pos.material[kBlack] = kBareKingMaterial;
    pos.pawnMaterial[kBlack] = 0;
}

struct PhaseWeights {
    int16_t phase;
    int16_t knightNearEnemy, outpost, nearKingWeight, kingNoOwnPawn, kingNoEnemyPawn,
        kingSafetyWeight, kingMovedPenalty;
};

// The weights with a division, by phase, worked out by hand.
constexpr PhaseWeights kPhaseWeights[] = {
    {0, 0, 3, 5, -15, -7, 16, -40}, {1, 1, 3, 4, -13, -6, 14, -20}, {2, 1, 4, 4, -12, -6, 12, -13},
    {3, 1, 4, 3, -10, -5, 10, -10}, {4, 2, 5, 3, -9, -4, 8, -8},    {5, 2, 5, 2, -7, -3, 6, -6},
    {6, 2, 6, 2, -6, -3, 4, -5},    {7, 3, 6, 1, -4, -2, 2, -5},    {8, 3, 7, 1, -3, -1, 0, -4},
    {9, 3, 7, 0, -1, 0, 0, -4},     {10, 4, 8, 0, 0, 0, 0, -3},
};

class PhaseWeightTest : public EvalTest, public ::testing::WithParamInterface<PhaseWeights> {};

TEST_P(PhaseWeightTest, WeightsFollowThePhase) {
    const PhaseWeights& w = GetParam();
    SetPieceTotal(6600 - 520 * w.phase);
    SetPhaseWeights();
    EXPECT_EQ(ev.phase, w.phase);
    EXPECT_EQ(ev.knightNearEnemy, w.knightNearEnemy);
    EXPECT_EQ(ev.knightOutpost, w.outpost);
    EXPECT_EQ(ev.bishopOutpost, w.outpost);
    EXPECT_EQ(ev.nearKingWeight, w.nearKingWeight);
    EXPECT_EQ(ev.kingNoOwnPawn, w.kingNoOwnPawn);
    EXPECT_EQ(ev.kingNoEnemyPawn, w.kingNoEnemyPawn);
    EXPECT_EQ(ev.kingSafetyWeight, w.kingSafetyWeight);
    EXPECT_EQ(ev.kingMovedPenalty, w.kingMovedPenalty);
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, PhaseWeightTest, ::testing::ValuesIn(kPhaseWeights),
                         [](const ::testing::TestParamInfo<PhaseWeights>& param) {
                             return "phase" + std::to_string(param.param.phase);
                         });

TEST_F(EvalTest, LinearAndFixedWeightsAtPhaseFour) {
    SetPieceTotal(6600 - 4 * 520);
    SetPhaseWeights();
    ASSERT_EQ(ev.phase, 4);
    EXPECT_EQ(ev.pawnAdvanceFactor, 14);
    EXPECT_EQ(ev.pawnIsolatedFactor, 7);
    EXPECT_EQ(ev.pawnShelter, 6);
    EXPECT_EQ(ev.pawnPhaseBonus, 4);
    EXPECT_EQ(ev.bishopPhaseBonus, 8);
    EXPECT_EQ(ev.rookPhaseBonus, 24);
    EXPECT_EQ(ev.xrayBonus, 12);
    EXPECT_EQ(ev.kingCastledBonus, 6);
    EXPECT_EQ(ev.pawnHomeBlocked, -15);
    EXPECT_EQ(ev.pawnDoubled, -14);
    EXPECT_EQ(ev.pawnWeakOpen, -4);
    EXPECT_EQ(ev.pawnWeakBlocked, -4);
    EXPECT_EQ(ev.rookNoOwnPawn, 10);
    EXPECT_EQ(ev.rookNoEnemyPawn, 4);
    EXPECT_EQ(ev.pinBonus, 10);
    EXPECT_EQ(ev.pieceAttacked, -6);
    EXPECT_EQ(ev.pieceHanging, -8);
    EXPECT_EQ(ev.severalHanging, -12);
}

TEST_F(EvalTest, PhaseAndLatePhaseBoundaries) {
    struct Case {
        int total;
        int16_t phase, latePhase;
    } cases[] = {{6601, 0, 0}, {6600, 0, 0}, {6081, 0, 0},   {6080, 1, 0},   {3600, 5, 0},
                 {3380, 6, 1}, {1401, 9, 9}, {1400, 10, 10}, {1399, 10, 10}, {0, 10, 10}};
    for (const Case& c : cases) {
        ev.phase = -1;  // as after a new game: everything is recomputed
        SetPieceTotal(c.total);
        SetPhaseWeights();
        EXPECT_EQ(ev.phase, c.phase) << c.total;
        EXPECT_EQ(ev.latePhase, c.latePhase) << c.total;
        EXPECT_EQ(ev.pieceMaterial[kWhite], c.total);
        EXPECT_EQ(ev.pieceMaterial[kBlack], 0);
    }
}

TEST_F(EvalTest, LatePhaseWaitsForAPhaseChange) {
    SetPieceTotal(3400);  // phase 6, latePhase 0
    SetPhaseWeights();
    ASSERT_EQ(ev.phase, 6);
    ASSERT_EQ(ev.latePhase, 0);
    SetPieceTotal(3000);  // still phase 6; latePhase alone would be 2
    SetPhaseWeights();
    EXPECT_EQ(ev.pieceMaterial[kWhite], 3000);
    EXPECT_EQ(ev.phase, 6);
    EXPECT_EQ(ev.latePhase, 0);
    SetPieceTotal(2900);  // phase 7: now both move
    SetPhaseWeights();
    EXPECT_EQ(ev.phase, 7);
    EXPECT_EQ(ev.latePhase, 3);
}

TEST_F(EvalTest, AttackMapWordLayout) {
    // White: king a1, cardinal d4, pawn c4, marshal h1. Black: king j8, pawn f6.
    Load("9k/10/5p4/10/2PC6/10/10/K6M2 w - - 0 1");
    FillAttackMap(kWhite, ev.attacks[kWhite]);
    FillAttackMap(kBlack, ev.attacks[kBlack]);
    const int16_t* w = ev.attacks[kWhite];
    struct Case {
        const char* square;
        int16_t white;
    } cases[] = {
        {"c5", 0x1801},  // the cardinal's diagonal; the pawn's push square is not attacked
        {"b5", 0x6802},  // pawn capture and the cardinal's knight jump
        {"d5", 0x4001},  // pawn capture only
        {"e5", 0x1801}, {"f6", 0x1801},  // the diagonal ends on the first man, an enemy
        {"g7", 0x0000},                  // behind it
        {"e6", 0x2801},                  // knight jump
        {"f2", 0x3802},                  // cardinal diagonal and the marshal's knight jump
        {"g1", 0x1C02},                  // cardinal diagonal and the marshal's rank
        {"h5", 0x0401}, {"h8", 0x0401},  // the marshal's file
        {"b2", 0x1902},                  // king and cardinal
        {"a1", 0x1C02},                  // the own king's square is reached by the lines
        {"i3", 0x2801},                  // marshal knight jump
    };
    for (const Case& c : cases) EXPECT_EQ(w[At(c.square)], c.white) << c.square;
    const int16_t* b = ev.attacks[kBlack];
    EXPECT_EQ(b[At("e5")], 0x4001);  // a Black pawn captures downwards
    EXPECT_EQ(b[At("g5")], 0x4001);
    EXPECT_EQ(b[At("f5")], 0x0000);
    EXPECT_EQ(b[At("i7")], 0x0101);
    EXPECT_EQ(b[At("j8")], 0x0000);
}

// Which path a node took: the full score rewrites squareValue, the estimate
// leaves it alone.
class NodePathTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        Prepare(kStartFen);
        ev.xwndw = 90;
    }

    // Evaluates White to move at ply with the window 0..100 and an estimate
    // of `estimate`; returns whether the full score ran.
    bool FullAt(int16_t depth, int16_t ply, int16_t estimate, int16_t& score) {
        iterationDepth = depth;
        ev.positionalScore[ply - 1] = static_cast<int16_t>(-estimate);
        pos.squareValue[At("f1")] = 12345;
        int16_t bare = -1, check = -1;
        score = EvaluateNode(kWhite, ply, 0, 100, 0, bare, check);
        EXPECT_EQ(bare, 0);
        EXPECT_EQ(check, 0);
        return pos.squareValue[At("f1")] != 12345;
    }
};

TEST_F(NodePathTest, FullOrCheapByPlyAndWindow) {
    struct Case {
        int16_t depth, ply, estimate;
        bool full;
    } cases[] = {
        {4, 1, 5000, true},  // next to the root, whatever the window
        {1, 1, 5000, true},  // ply 1 even when it is the nominal depth
        {4, 3, 5000, true},  // inside the nominal depth
        {4, 4, 50, false},   // at the nominal depth: always the estimate
        {4, 5, -89, true},  {4, 5, -90, false}, {4, 5, 189, true}, {4, 5, 190, false},
        {4, 6, 0, true},    {4, 6, 300, false}, {4, 7, -25, true}, {4, 7, -26, false},
        {4, 7, 125, true},  {4, 7, 126, false}, {4, 12, 50, true},
    };
    for (const Case& c : cases) {
        int16_t score = 0;
        const bool full = FullAt(c.depth, c.ply, c.estimate, score);
        EXPECT_EQ(full, c.full) << "depth " << c.depth << " ply " << c.ply << " estimate "
                                << c.estimate;
        if (full) {
            EXPECT_EQ(score, 10);  // the start position is even, plus the move
        } else {
            EXPECT_EQ(score, c.estimate);
        }
        EXPECT_EQ(ev.positionalScore[c.ply], score);  // material is level
    }
}

// The band that the search works out once per node chooses the full score
// exactly where the test by ply and window does, for narrow and wide margins
// and windows up to the ends of the score range.
TEST(FullScoreBand, ChoosesAsTheTestByPlyAndWindow) {
    using node_eval_detail::FullScoreBand;
    using node_eval_detail::InFullScoreBand;
    using node_eval_detail::WantsFullScore;
    const int16_t savedDepth = iterationDepth;
    const int16_t savedMargin = ev.xwndw;
    const int16_t bounds[] = {INT16_MIN, -10001, -9000, -300, -1, 0, 1, 50, 300, 9000, 10001,
                              INT16_MAX};
    const int16_t estimates[] = {INT16_MIN, -9999, -400, -126, -125, -116, -115, -91, -90, -26,
                                 -25, -24, -1, 0, 1, 24, 25, 26, 89, 90, 91, 125, 126, 400,
                                 9999, INT16_MAX};
    for (const int16_t margin : {int16_t{0}, int16_t{25}, int16_t{90}, int16_t{INT16_MAX}}) {
        ev.xwndw = margin;
        for (int16_t depth = 1; depth <= 7; ++depth) {
            iterationDepth = depth;
            for (int16_t ply = 1; ply <= depth + 8; ++ply) {
                const int band = FullScoreBand(ply);
                for (const int16_t alpha : bounds)
                    for (const int16_t beta : bounds)
                        for (const int16_t estimate : estimates)
                            ASSERT_EQ(InFullScoreBand(alpha, beta, estimate, band),
                                      WantsFullScore(ply, alpha, beta, estimate))
                                << "xwndw " << margin << " depth " << depth << " ply " << ply
                                << " window " << alpha << ".." << beta << " estimate "
                                << estimate;
            }
        }
    }
    iterationDepth = savedDepth;
    ev.xwndw = savedMargin;
}

TEST_F(NodePathTest, EstimateAddsMaterialAndTheMoveChange) {
    pos.material[kWhite] = static_cast<int16_t>(pos.material[kWhite] + 100);  // a pawn up
    iterationDepth = 4;
    ev.positionalScore[3] = 20;   // the parent's positional score
    ev.hangingCount[kWhite] = 3;  // left over from an earlier full score
    int16_t bare = 0, check = 0;
    const int16_t s = EvaluateNode(kWhite, 4, 0, 100, 7, bare, check);
    EXPECT_EQ(s, 100 - 20 - 7);
    EXPECT_EQ(ev.positionalScore[4], -27);
    EXPECT_EQ(ev.hangingCount[kWhite], 0);
}

TEST_F(EvalTest, TakingTheKingEndsTheNodeOnBothPaths) {
    // White's rook on a1 sees the Black king on a8. The board is read with
    // Black to move (no game has White to move there) and scored for White.
    Prepare("k9/9p/10/10/10/10/10/R8K b - - 0 1");
    iterationDepth = 3;
    for (int16_t ply : {int16_t{1}, int16_t{3}}) {
        ev.positionalScore[ply] = 777;
        ev.checkingPiece[ply - 1] = 777;
        int16_t bare = -1, check = -1;
        EXPECT_EQ(EvaluateNode(kWhite, ply, -50, 50, 0, bare, check), 10001 - ply);
        EXPECT_EQ(ev.positionalScore[ply], 777);
        EXPECT_EQ(ev.checkingPiece[ply - 1], 777);
        EXPECT_EQ(check, -1);
    }
}

TEST(StaticScoreBound, KeepsTheOrderAndStaysBelowTheKingCaptureScores) {
    const struct {
        int16_t score;
        int16_t bounded;
    } cases[] = {{0, 0},       {7999, 7999},  {8000, 8000},    {8032, 8001},   {-8032, -8001},
                 {9300, 8040}, {32767, 8773}, {-32768, -8774}, {-8000, -8000}, {-1234, -1234}};
    for (const auto& c : cases) EXPECT_EQ(BoundStaticScore(c.score), c.bounded) << c.score;
}

TEST_F(EvalTest, EightQueensAgainstABareKingScoreBelowTheKingCapture) {
    Prepare("5k4/10/10/10/10/10/10/QQQQQKQQQ1 w - - 0 1");
    iterationDepth = 3;
    int16_t bare = 0, check = 0;
    const int16_t white = EvaluateNode(kWhite, 1, -50, 50, 0, bare, check);
    EXPECT_EQ(bare, 1);
    EXPECT_GT(white, kStaticScoreKnee);
    EXPECT_LT(white, 9000);
    const int16_t black = EvaluateNode(kBlack, 1, -50, 50, 0, bare, check);
    EXPECT_LT(black, -kStaticScoreKnee);
    EXPECT_GT(black, -9000);
}

TEST_F(EvalTest, CheckRecordsTheMoverOnBothPaths) {
    // Black to move, in check from the rook that has just come to a1.
    Prepare("k9/9p/10/10/10/10/10/R8K b - - 0 1");
    const Square rook = At("a1");
    ASSERT_EQ(pos.pieceIndex[rook], 1);
    iterationDepth = 3;
    for (int16_t ply : {int16_t{1}, int16_t{3}}) {
        pos.lastMoveTo = rook;
        ev.checkingPiece[ply - 1] = 0;
        int16_t bare = -1, check = -1;
        EvaluateNode(kBlack, ply, -50, 50, 0, bare, check);
        EXPECT_EQ(check, 1) << ply;
        EXPECT_EQ(bare, 0);
        EXPECT_EQ(ev.checkingPiece[ply - 1], 1) << ply;
    }
    // Before the first move of a search no mover is known.
    pos.lastMoveTo = -1;
    ev.checkingPiece[0] = 5;
    int16_t bare = -1, check = -1;
    EvaluateNode(kBlack, 1, -50, 50, 0, bare, check);
    EXPECT_EQ(check, 1);
    EXPECT_EQ(ev.checkingPiece[0], 0);
}

// Below a node the search has searched, the cheap path spares attack tests
// that the last move cannot have changed. Whatever the move (discovered
// checks, checks by either half of a compound man, promotions, castling, en
// passant, moves that leave the mover's own king attacked, moves out of
// check), the node must come out exactly as when nothing is known.
TEST_F(EvalTest, SearchedParentSparesOnlyAttackTestsThatCannotChange) {
    const char* fens[] = {
        "4k5/10/10/10/10/10/4B5/4RK4 w - - 0 1",     // the bishop uncovers the rook
        "5k4/3P6/10/10/10/10/10/5K4 w - - 0 1",      // promotions, one with check
        "7k2/10/10/10/10/10/10/5K3R w K - 0 1",      // castling, the rook checks
        "10/10/10/K2Pp4r/10/10/10/9k w - e6 0 1",    // en passant uncovers the own king
        "k9/6b3/10/3Pp5/10/10/1K8/10 w - e6 0 1",    // ... through the taken pawn's square
        "10/6k3/10/3Pp5/10/10/1B8/K9 w - e6 0 1",    // en passant uncovers a check
        "4k5/10/10/10/10/1N8/10/r3K5 w - - 0 1",     // in check: block, take or neither
        "4k5/10/10/10/10/10/10/4KM4 w - - 0 1",      // the marshal checks by line or jump
        "4k5/10/10/10/7c2/10/5B4/4K5 w - - 0 1",     // a pinned bishop
        "4k5/10/4r5/10/10/10/4N5/4K5 w - - 0 1",     // a pinned knight
        "4k5/10/10/10/1b8/10/3P6/4K5 w - - 0 1",     // a pinned pawn's pushes
        "4k5/4p5/10/10/10/10/10/R4K4 w - - 0 1",     // rook lines, blocked or open
        "r4k4/10/10/10/10/10/4P5/4K5 b - - 0 1",     // the same for Black
        "3k6/10/2P7/10/10/10/10/4K5 w - - 0 1",      // a pawn push that checks
        "r4k3r/5q4/10/10/10/10/5M4/R4K3R b KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "4k5/10/10/10/10/10/4K5/4R5 w - - 0 1",      // the king steps off the rook's file
        "10/10/6k3/10/10/10/2K7/1B8 w - - 0 1",      // ... off the bishop's diagonal
        "4r5/4k5/10/10/10/10/10/4K5 b - - 0 1",      // ... for Black
        "10/10/10/10/10/4k5/10/4K5 w - - 0 1",       // the king steps next to the other
    };
    for (const char* fen : fens) {
        ResetProgramState();
        const Side side = SetFen(fen);
        const Side next = opposite[side];
        const bool parentInCheck = SquareAttacked(pos.pieceList[side][0], next) != 0;
        plyStart[1] = 0;
        MoveList(side, 1);
        for (int i = plyStart[1]; i < plyStart[2]; ++i) {
            MoveNode node = moveBuffer[i];
            int16_t kind = 0, taken = 0, fromValue = 0, toValue = 0, change = 0;
            ApplyMove(side, node, kind, taken, fromValue, toValue, change);
            // Ply 2 just past a nominal depth of 1, far outside the window:
            // the estimate.
            iterationDepth = 1;
            ev.positionalScore[1] = 0;
            ev.checkingPiece[1] = -7;
            const EvalState before = ev;
            int16_t results[2][3];
            for (int known = 0; known < 2; ++known) {
                ev = before;
                ev.parentCheck[2] = known == 0       ? kParentUnknown
                                    : parentInCheck ? kParentInCheck
                                                    : kParentNotInCheck;
                int16_t bare = -1, check = -1;
                results[known][0] = EvaluateNode(next, 2, 5000, 5001, 0, bare, check);
                results[known][1] = check;
                results[known][2] = ev.checkingPiece[1];
            }
            const std::string what = std::string(fen) + " move " + std::to_string(node.from) +
                                     "-" + std::to_string(node.to);
            EXPECT_EQ(results[1][0], results[0][0]) << what;
            EXPECT_EQ(results[1][1], results[0][1]) << what;
            EXPECT_EQ(results[1][2], results[0][2]) << what;
            RetractMove(side, node, kind, taken, fromValue, toValue);
        }
    }
}

TEST_F(EvalTest, BareKingFlagSkipsTheFullScore) {
    struct Case {
        const char* fen;
        int16_t score;  // for White to move
    } cases[] = {
        {"k9/10/10/10/10/10/10/9K w - - 0 1", 0},  // two bare kings
        // White has just lost its last piece but keeps a pawn.
        {"k9/10/10/10/10/10/4P5/9K w - - 0 1", -1},
    };
    for (const Case& c : cases) {
        Prepare(c.fen);
        pos.squareValue[pos.pieceList[kWhite][0]] = 12345;
        int16_t bare = 0, check = 0;
        const int16_t s = EvaluateNode(kWhite, 1, -50, 50, 0, bare, check);
        EXPECT_EQ(bare, 1) << c.fen;
        EXPECT_EQ(pos.squareValue[pos.pieceList[kWhite][0]], 12345) << c.fen;
        if (c.score >= 0) {
            EXPECT_EQ(s, c.score);
        }
    }
}

TEST_F(EvalTest, BareKingNodeGetsTheEndingScore) {
    // King and rook against the bare king on a1, White's king on c3.
    Prepare("9R/10/10/10/10/2K7/10/k9 w - - 0 1");
    int16_t bare = 0, check = 0;
    EXPECT_EQ(EvaluateNode(kWhite, 1, -50, 50, 0, bare, check), 550 + 500 - 0 - 2 * 2);
    EXPECT_EQ(bare, 1);
    EXPECT_EQ(EvaluateNode(kBlack, 1, -50, 50, 0, bare, check), -(550 + 500 - 0 - 2 * 2));
}

TEST_F(EvalTest, MirroredPositionsScoreTheMoveOnly) {
    for (const char* fen : {kStartFen, "4k5/10/10/4p5/4P5/10/10/4K5 w - - 0 1"}) {
        Prepare(fen, 1, 1);
        int16_t white = 0, black = 0;
        FullScore(kWhite, white);
        FullScore(kBlack, black);
        EXPECT_EQ(white, 10) << fen;
        EXPECT_EQ(black, 10) << fen;
    }
}

// Material balance plus the terms FullScore just stored, plus the move: the
// score before the hanging, random, draw and bare-king adjustments.
int RawScore(Side side) {
    int total[2] = {0, 0};
    for (Side s = kWhite; s <= kBlack; ++s)
        for (int i = 0; i <= pos.lastPiece[s]; ++i)
            total[s] += pos.squareValue[pos.pieceList[s][i]];
    const Side other = opposite[side];
    return pos.material[side] - pos.material[other] + total[side] - total[other] + 10;
}

TEST_F(EvalTest, DrawScalingWithoutPawns) {
    // Rook against pawn: pieces enough, but a lead below 550 counts half.
    Prepare("9k/8p1/10/10/10/10/10/R8K w - - 0 1", 1, 1);
    int16_t s = 0;
    FullScore(kWhite, s);
    const int raw = RawScore(kWhite);
    ASSERT_GT(raw, 0);
    ASSERT_LT(raw, 550);
    EXPECT_EQ(s, raw / 2);
    FullScore(kBlack, s);
    const int rawBlack = RawScore(kBlack);
    ASSERT_LT(rawBlack, 0);
    EXPECT_EQ(s, rawBlack / 2);  // toward zero

    // Bishop against pawn: too little to win, the lead becomes nothing.
    Prepare("9k/8p1/10/10/10/10/10/B8K w - - 0 1", 1, 1);
    FullScore(kWhite, s);
    ASSERT_GT(RawScore(kWhite), 0);
    EXPECT_EQ(s, 0);
    FullScore(kBlack, s);
    EXPECT_EQ(s, 0);
}

TEST_F(EvalTest, BareKingBonusNeedsMoreThanAMinor) {
    Prepare("9k/10/10/10/10/10/4P5/R8K w - - 0 1", 1, 1);
    int16_t s = 0;
    FullScore(kWhite, s);
    EXPECT_EQ(s, RawScore(kWhite) + 200);
    FullScore(kBlack, s);
    EXPECT_EQ(s, RawScore(kBlack) - 200);

    Prepare("9k/10/10/10/10/10/4P5/N8K w - - 0 1", 1, 1);
    FullScore(kWhite, s);
    EXPECT_EQ(s, RawScore(kWhite));
}

TEST_F(EvalTest, SeveralHangingMenCostTwelveMore) {
    // Two White knights, each attacked by a Black pawn and undefended (the
    // pawn on j2 keeps the draw scaling out of the way).
    Prepare("9k/10/10/1p4p3/2N4N2/10/9P/K9 w - - 0 1", 1, 1);
    int16_t s = 0;
    FullScore(kWhite, s);
    EXPECT_EQ(ev.hangingCount[kWhite], 2);
    EXPECT_EQ(ev.hangingCount[kBlack], 0);
    EXPECT_EQ(s, RawScore(kWhite) - 12);
    FullScore(kBlack, s);
    EXPECT_EQ(s, RawScore(kBlack) + 12);

    // One hanging knight costs nothing extra.
    Prepare("9k/10/10/1p8/2N7/10/9P/K9 w - - 0 1", 1, 1);
    FullScore(kWhite, s);
    EXPECT_EQ(ev.hangingCount[kWhite], 1);
    EXPECT_EQ(s, RawScore(kWhite));
}

TEST_F(EvalTest, CompoundManIsTestedByBothHalves) {
    // An undefended cardinal attacked by a pawn: the bishop half and the
    // knight half each find it hanging.
    Prepare("9k/10/10/3p6/4C5/10/10/K9 w - - 0 1", 1, 1);
    int16_t s = 0;
    FullScore(kWhite, s);
    EXPECT_EQ(ev.hangingCount[kWhite], 2);

    // Cornered on a1: b2 is a guarded pawn, b3 and c2 are covered by pawns,
    // so each half counts it twice.
    Prepare("9k/10/10/9K/2p7/2pp6/1p8/C9 w - - 0 1", 1, 1);
    FullScore(kWhite, s);
    EXPECT_EQ(ev.hangingCount[kWhite], 4);
}

TEST_F(EvalTest, RandomSpreadAddsZeroToFive) {
    Prepare(kStartFen);
    ev.randomSpread = 6;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        int16_t s = 0;
        FullScore(kWhite, s);
        ASSERT_GE(s, 10);
        ASSERT_LE(s, 15);
        seen.insert(s);
    }
    EXPECT_GT(seen.size(), 1u);
}

// The position with the ranks turned over and the colours exchanged: every
// man, move counter and castling flag goes to the same file on the mirrored
// rank, on the other side.
void MirrorPosition() {
    const Position before = pos;
    for (Square sq = 0; sq < kSquares; ++sq) {
        const Square m = static_cast<Square>((7 - RankOf(sq)) * 10 + FileOf(sq));
        pos.board[m] = before.board[sq];
        pos.color[m] = opposite[before.color[sq]];
        pos.moveCount[m] = before.moveCount[sq];
    }
    pos.castled[kWhite] = before.castled[kBlack];
    pos.castled[kBlack] = before.castled[kWhite];
    RebuildPosition();
}

// Plays a random legal move for `side`; false when it has none.
bool PlayRandomMove(Side side, std::mt19937& rng) {
    MoveList(side, 1);
    std::vector<MoveNode> legal;
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        MoveNode node = moveBuffer[i];
        int16_t kind, colour, fromValue, toValue, change;
        ApplyMove(side, node, kind, colour, fromValue, toValue, change);
        if (!SquareAttacked(pos.pieceList[side][0], opposite[side])) legal.push_back(moveBuffer[i]);
        RetractMove(side, node, kind, colour, fromValue, toValue);
    }
    if (legal.empty()) return false;
    MoveNode node = legal[rng() % legal.size()];
    int16_t kind, colour, fromValue, toValue, change;
    ApplyMove(side, node, kind, colour, fromValue, toValue, change);
    return true;
}

struct Reading {
    int16_t score, ownHanging, otherHanging;
};

// The root analysis and the full score from scratch, as at the first search
// of a game.
Reading ScoreFromScratch(Side side) {
    analysis.minorsDeveloped[kWhite] = analysis.minorsDeveloped[kBlack] = 0;
    analysis.opposedWings = 0;
    ev.phase = -1;
    PrepareEvaluation();
    Reading r{};
    FullScore(side, r.score);
    r.ownHanging = ev.hangingCount[side];
    r.otherHanging = ev.hangingCount[opposite[side]];
    return r;
}

TEST_F(EvalTest, ColourMirroredPositionsScoreAlike) {
    // Every table and term treats the two sides alike, except the opening
    // king table, whose second and seventh ranks differ on the a- and
    // j-files. Positions from random games, each scored for the side to move
    // and again turned over for the other side, must agree to the point.
    std::mt19937 rng(20240611);
    int compared = 0;
    for (int game = 0; game < 40; ++game) {
        ResetProgramState();
        Side side = SetFen(kStartFen);
        for (int ply = 0; ply < 80 && PlayRandomMove(side, rng); ++ply) {
            side = opposite[side];
            const auto unevenKing = [](Square k) {
                return k == 10 || k == 19 || k == 60 || k == 69;
            };
            if (unevenKing(pos.pieceList[kWhite][0]) || unevenKing(pos.pieceList[kBlack][0]))
                continue;
            const Position played = pos;
            const std::string fen = WriteFen(side);
            const Reading asPlayed = ScoreFromScratch(side);
            MirrorPosition();
            const Reading turned = ScoreFromScratch(opposite[side]);
            pos = played;
            ASSERT_EQ(asPlayed.score, turned.score) << fen;
            ASSERT_EQ(asPlayed.ownHanging, turned.ownHanging) << fen;
            ASSERT_EQ(asPlayed.otherHanging, turned.otherHanging) << fen;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
