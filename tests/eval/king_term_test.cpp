// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/king_term.h"

#include "eval_fixture.h"

namespace {

struct KingCase {
    const char* name;
    const char* fen;
    const char* square;
    int16_t whiteKingMoved;
    int16_t castled;
    int16_t delta;    // the term less the king table entry
    int16_t hanging;  // White's hanging count afterwards
};

constexpr char kNoFghPawns[] = "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPP3PP/RNBCQKMBNR w KQkq - 0 1";

// White's king; phase 0 in the first six (no safety scan: Black's minors
// are at home), phase 10 in the rest.
constexpr KingCase kKingCases[] = {
    {"start", kStartFen, "f1", 0, 0, 0, 0},
    // No own pawn on f, h or g: three times -15.
    {"openFiles", kNoFghPawns, "f1", 0, 0, -45, 0},
    {"openFilesMoved", kNoFghPawns, "f1", 1, 0, -45 - 40, 0},
    {"openFilesCastled", kNoFghPawns, "f1", 1, 1, -45 + 10, 0},
    // On the i-file the king looks at i, h and j; on the j-file at j and i.
    {"iFile", "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPP3/RNBCQ1MBKR w kq - 0 1", "i1", 1, 0,
     -40 - 45, 0},
    {"jFile", "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPP2/RNBCQ1MBNK w kq - 0 1", "j1", 1, 0,
     -40 - 30, 0},
    // Phase 10: leaving f1 costs -40 / 11 = -3, castling earns 10 - 10.
    {"lateAtHome", "5k4/5ppp2/10/10/10/10/5PPP2/5K4 w - - 0 1", "f1", 0, 0, 0, 0},
    {"lateMoved", "5k4/5ppp2/10/10/10/10/5PPP2/5K4 w - - 0 1", "f1", 1, 0, -3, 0},
    {"lateCastled", "5k4/5ppp2/10/10/10/10/5PPP2/5K4 w - - 0 1", "f1", 1, 1, 0, 0},
    // In check: -8 and one hanging count, with no escape test.
    {"inCheck", "4r4k/10/10/10/10/10/10/4K5 w - - 0 1", "e1", 1, 0, -3 - 8, 1},
};

class KingTermTest : public EvalTest, public ::testing::WithParamInterface<KingCase> {};

TEST_P(KingTermTest, Components) {
    const KingCase& c = GetParam();
    Prepare(c.fen, c.whiteKingMoved, 0);
    pos.castled[kWhite] = c.castled;
    ScoreFor(kWhite);
    ev.hangingCount[kWhite] = 0;
    const Square sq = At(c.square);
    EXPECT_EQ(KingTerm(sq) - analysis.kingTable[kWhite][sq], c.delta);
    EXPECT_EQ(ev.hangingCount[kWhite], c.hanging);
}

INSTANTIATE_TEST_SUITE_P(Kings, KingTermTest, ::testing::ValuesIn(kKingCases), CaseName());

TEST_F(EvalTest, SafetyScanWaitsForTheOpponentsMinors) {
    // Phase 0, no pawn next to the king on f1 (-16 once scanned); the f- and
    // g-files lack own pawns (-30) and the table gives -10.
    Prepare("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPP3PPP/RNBCQKMBNR w KQkq - 0 1");
    ScoreFor(kWhite);
    EXPECT_EQ(KingTerm(At("f1")), -10 - 30);
    analysis.minorsDeveloped[kBlack] = 1;
    EXPECT_EQ(KingTerm(At("f1")), -10 - 30 - 16);
}

TEST_F(EvalTest, BishopAimingAtTheKing) {
    // Black's bishop on j5 covers g2, h3 and i4 in front of the king on f1.
    // g2 is guarded by the king (-3); h3 and i4 count 2: -20 * 12 / 16 = -15.
    Prepare("9k/10/10/9b/10/10/4PP4/5K4 w - - 0 1");
    ev.kingSafetyWeight = 12;  // the weight of phase 2
    ScoreFor(kWhite);
    int16_t v = 0;
    KingExposure(At("f1"), v);
    EXPECT_EQ(v, -3 - 15);
}

TEST_F(EvalTest, QueenAndKnightAroundABareKing) {
    // Black's queen on h2 and knight on h4 against the king on f1, weight 16.
    // Approaches: g2 (two attackers), h3, h1, i1, f4 count 5 (-68); e2, g1 and
    // f2 are guarded by the king alone against one attacker (-3 each).
    // Around the king: g2 is hit by the queen and the knight and held only by
    // the king (-64); no pawn near (-16); four squares held by Black (-16).
    Prepare("9k/10/10/10/7n2/10/7q2/5K4 w - - 0 1");
    ev.kingSafetyWeight = 16;
    ScoreFor(kWhite);
    int16_t v = 0;
    KingExposure(At("f1"), v);
    EXPECT_EQ(v, -9 - 68 - 64 - 16 - 16);
}

}  // namespace
