// SPDX-License-Identifier: GPL-3.0-or-later
// The modern evaluation: colour symmetry, the terms that are easy to get
// subtly wrong (which pawns are passed, what mobility counts, how the king
// attack grows), the scale toward a draw, and the weights table's text.
//
// Most term tests probe a weight: they add a fixed amount to both halves of
// one weight and read how far White's score moves. A term counted for the
// wrong man, at the wrong rank or for the wrong side moves it by the wrong
// multiple, whatever the other weights are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/weights.h"

namespace engine {
namespace {

Position Load(const std::string& fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(pos.SetFen(fen, &error)) << fen << ": " << error;
    return pos;
}

int WhiteScore(const std::string& fen) {
    const Position pos = Load(fen);
    const Score s = Evaluate(pos);
    return pos.SideToMove() == kWhite ? s : -s;
}

// The position with ranks reversed and colours swapped, Black to move where
// White was: the same position for the other side.
std::string MirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castling, ep, rest;
    in >> board >> side >> castling >> ep;
    std::getline(in, rest);
    std::vector<std::string> ranks;
    std::stringstream rows(board);
    for (std::string row; std::getline(rows, row, '/');) ranks.push_back(row);
    std::reverse(ranks.begin(), ranks.end());
    std::string mirrored;
    for (const std::string& row : ranks) {
        if (!mirrored.empty()) mirrored += '/';
        for (char ch : row) {
            mirrored += std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                                                                      : static_cast<char>(std::toupper(ch));
        }
    }
    std::string rights;
    for (char want : std::string("KQkq")) {
        const char was = std::isupper(static_cast<unsigned char>(want)) ? static_cast<char>(std::tolower(want))
                                                                         : static_cast<char>(std::toupper(want));
        if (castling.find(was) != std::string::npos) rights += want;
    }
    if (rights.empty()) rights = "-";
    if (ep != "-") ep[1] = static_cast<char>('1' + '8' - ep[1]);
    return mirrored + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

void ExpectMirrorEqual(const std::string& fen) {
    const Position pos = Load(fen);
    const std::string other = MirrorFen(pos.Fen());
    const Position flipped = Load(other);
    EXPECT_EQ(Evaluate(pos), Evaluate(flipped)) << fen << "\nmirror " << other;
}

std::vector<std::string> DataFens(const char* file) {
    std::ifstream in(std::string(VARNO_TEST_DATA) + "/" + file);
    std::vector<std::string> fens;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        fens.push_back(line.substr(0, line.find(';')));
    }
    return fens;
}

TEST(EvaluateSymmetry, MirroredPositionsScoreAlike) {
    std::vector<std::string> fens = DataFens("perft.txt");
    const std::vector<std::string> extra = DataFens("perft-extra.txt");
    fens.insert(fens.end(), extra.begin(), extra.end());
    ASSERT_GT(fens.size(), 20u);
    // Endings where the scale toward a draw and the lone-king terms decide.
    fens.insert(fens.end(), {
        "5k4/10/10/10/10/10/10/N4K4 w - - 0 1",
        "5k4/pp8/10/10/10/10/10/B4K4 w - - 0 1",
        "5k4/b9/10/10/10/10/10/R4K4 b - - 0 1",
        "5k4/pp3b4/10/10/10/10/PPP7/4BK4 w - - 0 1",
        "k9/10/10/10/4K5/10/10/2N1B5 w - - 0 1",
        "10/10/10/10/4k5/10/10/C4K4 b - - 0 1",
    });
    for (const std::string& fen : fens) ExpectMirrorEqual(fen);
}

TEST(EvaluateSymmetry, RandomGamePositionsScoreAlike) {
    std::mt19937 rng(20270103);
    int positions = 0;
    for (int game = 0; game < 40; ++game) {
        Position pos;
        for (int ply = 0; ply < 160; ++ply) {
            MoveList moves;
            GenerateLegal(pos, moves);
            if (moves.size == 0 || pos.HalfmoveClock() >= 100) break;
            pos.DoMove(moves.entries[rng() % moves.size].move);
            ExpectMirrorEqual(pos.Fen());
            ++positions;
        }
    }
    EXPECT_GT(positions, 2000);
}

TEST(EvaluateSymmetry, StartPositionIsLevelSaveTheTempo) {
    const Position start;
    const Score s = Evaluate(start);
    EXPECT_EQ(s, weights.tempo.mg) << "the start position differs by more than the tempo";
}

// How far White's score moves when `mg` and `eg` are added to one weight.
int Gain(const std::string& fen, Pair& weight, int mg = 100, int eg = 100) {
    const int before = WhiteScore(fen);
    weight.mg += mg;
    weight.eg += eg;
    const int after = WhiteScore(fen);
    weight.mg -= mg;
    weight.eg -= eg;
    return after - before;
}

struct Probe {
    const char* what;
    const char* fen;
    Pair* weight;
    int whiteMinusBlack;  // how many times the weight counts for White less for Black
};

void RunProbes(const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        // The blend of the two halves may round either way once.
        EXPECT_NEAR(Gain(p.fen, *p.weight), 100 * p.whiteMinusBlack, 1) << p.what << "\n" << p.fen;
    }
}

TEST(EvaluateTerms, PassedPawnsAtTheirRanks) {
    Weights& w = weights;
    // White e5, b4; Black b7: only e5 is passed (b4 and b7 block each other).
    const char* lone = "r4k4/1p8/10/4P5/1P8/10/10/R4K4 w - - 0 1";
    RunProbes({
        {"e5 is passed on its fifth rank", lone, &w.passedPawn[4], 1},
        {"b4 faces b7 on its own file", lone, &w.passedPawn[3], 0},
        {"nothing stands in front of e5", lone, &w.passedFreePath[4], 1},
        {"the black king on e8 stands in e5's path", "r3k5/1p8/10/4P5/1P8/10/10/R4K4 w - - 0 1",
         &w.passedFreePath[4], 0},
        {"d7 guards e5's path and e5 d7's", "r4k4/3p6/10/4P5/10/10/10/R4K4 w - - 0 1", &w.passedPawn[4], 0},
        {"d7 is no passer either", "r4k4/3p6/10/4P5/10/10/10/R4K4 w - - 0 1", &w.passedPawn[1], 0},
        {"a pawn behind does not stop e5", "r4k4/10/10/4P5/10/3p6/10/R4K4 w - - 0 1", &w.passedPawn[4], 1},
        {"Black's d3 is passed on its sixth rank", "r4k4/10/10/4P5/10/3p6/10/R4K4 w - - 0 1",
         &w.passedPawn[5], -1},
        {"of doubled pawns the front one is passed", "r4k4/10/4P5/4P5/10/10/10/R4K4 w - - 0 1",
         &w.passedPawn[5], 1},
        {"the rear one is not", "r4k4/10/4P5/4P5/10/10/10/R4K4 w - - 0 1", &w.passedPawn[4], 0},
        {"and it is doubled", "r4k4/10/4P5/4P5/10/10/10/R4K4 w - - 0 1", &w.pawnDoubled, 1},
        // The king distances count from the square in front: e6, own king
        // on f1 five steps away, the enemy king on f8 two steps away.
        {"own king's distance", lone, &w.passedOwnKingDistance[4], 5},
        {"enemy king's distance", lone, &w.passedEnemyKingDistance[4], 2},
    });
}

TEST(EvaluateTerms, PawnStructure) {
    Weights& w = weights;
    // White d4 (defended by e3, passed), e3 (backward: nothing beside or
    // behind it, and f5 takes on e4); Black f5 isolated.
    const char* fen = "r4k4/10/10/5p4/3P6/4P5/10/R4K4 w - - 0 1";
    RunProbes({
        {"e3 is backward", fen, &w.pawnBackward, 1},
        {"d4 is defended", fen, &w.pawnConnected[3], 1},
        {"d4 is passed", fen, &w.passedPawn[3], 1},
        {"f5 is isolated", fen, &w.pawnIsolated, -1},
        {"side by side is connected", "r4k4/10/10/10/3PP5/10/10/R4K4 w - - 0 1", &w.pawnConnected[3], 2},
    });
}

TEST(EvaluateTerms, MobilityCountsSafeSquaresAndLeaps) {
    Weights& w = weights;
    RunProbes({
        // The knight on a1 reaches b3 and c2, but Black's a4 takes on b3.
        {"b3 is not safe", "5k4/10/10/10/p9/10/7PPP/N4K4 w - - 0 1", &w.mobilityKnight[1], 1},
        {"so not two squares", "5k4/10/10/10/p9/10/7PPP/N4K4 w - - 0 1", &w.mobilityKnight[2], 0},
        // The cardinal on a1 behind its own b2 pawn still leaps to b3 and c2.
        {"the cardinal's leaps", "5k4/pp8/10/10/10/10/1P5PPP/C4K4 w - - 0 1", &w.mobilityCardinal[2], 1},
        // The marshal on a1 behind its a2 pawn and its king on b1: only its
        // leaps b3 and c2.
        {"the marshal's leaps", "5k4/pp8/10/10/10/10/P6PPP/MK8 w - - 0 1", &w.mobilityMarshal[2], 1},
    });
}

TEST(EvaluateTerms, PiecesOnFilesAndThePair) {
    Weights& w = weights;
    RunProbes({
        {"c1 rook on an open file", "r4k4/1p8/10/10/10/10/P9/2R2K4 w - - 0 1", &w.rookOpenFile, 1},
        {"a8 rook on a half-open file", "r4k4/1p8/10/10/10/10/P9/2R2K4 w - - 0 1", &w.rookHalfOpenFile, -1},
        {"marshal on an open file", "5k4/1p8/10/10/10/10/P9/2M2K4 w - - 0 1", &w.marshalOpenFile, 1},
        {"rook on the seventh before the king", "5k3r/2R7/10/10/10/10/PPP7/5K4 w - - 0 1", &w.rookOnSeventh, 1},
        {"two bishops", "5k4/pppb6/10/10/10/10/PPP7/2BB1K4 w - - 0 1", &w.bishopPair, 1},
        {"a pair each", "2bb1k4/ppp7/10/10/10/10/PPP7/2BB1K4 w - - 0 1", &w.bishopPair, 0},
    });
}

TEST(EvaluateTerms, KingAttackGrowsWithTheAttackers) {
    Weights& w = weights;
    const int two = w.kingAttackScale[2];
    // The queen on f5 reaches f6 in the black king's zone; the knight on i5
    // reaches g6.
    const char* queenAlone = "5k4/4ppp3/10/5Q4/10/10/PPP7/5K4 w - - 0 1";
    const char* withKnight = "5k4/4ppp3/10/5Q2N1/10/10/PPP7/5K4 w - - 0 1";
    ASSERT_EQ(w.kingAttackScale[1], 0) << "the probes below assume one attacker is no attack";
    EXPECT_EQ(Gain(queenAlone, w.kingAttackWeight[kQueen]), 0);
    EXPECT_NEAR(Gain(withKnight, w.kingAttackWeight[kQueen]), two, 1);
    EXPECT_NEAR(Gain(withKnight, w.kingAttackWeight[kKnight]), two, 1);
}

TEST(EvaluateTerms, KingShieldAndOpenFiles) {
    Weights& w = weights;
    // White king on i1 behind h2, i3 and nothing on j; Black's king on f8
    // behind e7 f7 g7.
    const char* fen = "5k4/4ppp3/10/10/10/8P1/7P2/8K1 w - - 0 1";
    RunProbes({
        {"one pawn right ahead each side, three for Black", fen, &w.kingShield[0], 1 - 3},
        {"i3 two ahead", fen, &w.kingShield[1], 1},
        {"a file with no pawn of White's beside the king", "5k4/4ppp3/10/10/10/10/7P2/8K1 w - - 0 1",
         &w.kingFileNoOwnPawn, 2},
        {"open files beside the king", "5k4/4ppp3/10/10/10/10/7P2/8K1 w - - 0 1", &w.kingFileOpen, 2},
    });
}

TEST(EvaluateTerms, PhaseBlendsTheTwoHalves) {
    Weights& w = weights;
    const char* start = "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";
    const char* pawns = "5k4/pppp6/10/10/10/10/PPPP6/5K4 w - - 0 1";
    EXPECT_EQ(Gain(start, w.tempo, 100, 0), 100);
    EXPECT_EQ(Gain(start, w.tempo, 0, 100), 0);
    EXPECT_EQ(Gain(pawns, w.tempo, 100, 0), 0);
    EXPECT_EQ(Gain(pawns, w.tempo, 0, 100), 100);
    // One marshal each: a fifth of the full phase.
    EXPECT_NEAR(Gain("m4k4/pppp6/10/10/10/10/PPPP6/M4K4 w - - 0 1", w.tempo, 100, 0), 20, 1);
}

// The scale toward a draw: with the factor at 64 the score is the plain
// one; the factor in the table must take the side ahead, White or Black,
// down to its share.
TEST(EvaluateScale, DrawishMaterialKeepsItsShare) {
    Weights& w = weights;
    struct Case {
        const char* what;
        const char* fen;
        int32_t* factor;
        bool applies;
    } cases[] = {
        {"a lone bishop against pawns", "5k4/pp8/10/10/10/10/10/B4K4 w - - 0 1", &w.scaleCannotWin, true},
        {"a lone knight", "5k4/10/10/10/10/10/10/N4K4 w - - 0 1", &w.scaleCannotWin, true},
        {"two knights", "5k4/10/10/10/10/10/10/NN3K4 w - - 0 1", &w.scaleCannotWin, true},
        {"rook against bishop", "5k4/b9/10/10/10/10/10/R4K4 w - - 0 1", &w.scaleSmallEdgeNoPawns, true},
        {"rook and knight against rook", "r4k4/10/10/10/10/10/10/RN3K4 w - - 0 1", &w.scaleSmallEdgeNoPawns,
         true},
        {"rook and pawn against bishop", "5k4/b9/10/10/10/10/P9/R4K4 w - - 0 1", &w.scaleSmallEdgeNoPawns, false},
        {"queen against rook", "r4k4/10/10/10/10/10/10/Q4K4 w - - 0 1", &w.scaleSmallEdgeNoPawns, false},
        {"Black's lone bishop against pawns", "5kb3/10/10/10/10/10/PP8/5K4 b - - 0 1", &w.scaleCannotWin,
         true},
        {"opposite bishops", "5k4/pp3b4/10/10/10/10/PPP7/4BK4 w - - 0 1", &w.scaleOppositeBishops, true},
        {"bishops of one colour", "5k4/pp2b5/10/10/10/10/PPP7/4BK4 w - - 0 1", &w.scaleOppositeBishops, false},
        {"opposite bishops and rooks", "r4k4/pp3b4/10/10/10/10/PPP7/R3BK4 w - - 0 1",
         &w.scaleOppositeBishopsWithPieces, true},
    };
    for (const Case& c : cases) {
        const int32_t kept = *c.factor;
        *c.factor = 64;
        const int plain = WhiteScore(c.fen);
        *c.factor = kept;
        const int scaled = WhiteScore(c.fen);
        if (c.applies) {
            EXPECT_NE(plain, 0) << c.what;
            EXPECT_NEAR(scaled, plain * kept / 64, 1) << c.what;
        } else {
            EXPECT_EQ(scaled, plain) << c.what;
        }
    }
}

TEST(EvaluateScale, MatingMaterialAgainstALoneKing) {
    // The cardinal mates alone: no scale, and the lone king is worse off on
    // the edge than in the centre.
    const int corner = WhiteScore("k9/10/10/10/10/10/10/C4K4 w - - 0 1");
    const int centre = WhiteScore("10/10/10/10/4k5/10/10/C4K4 w - - 0 1");
    EXPECT_GT(centre, weights.material[kCardinal].eg / 2);
    EXPECT_GT(corner, centre);
    // Bishop (e1, the colour of a1 and j8) and knight: j8 is a corner
    // where the mate is, a8 is not.
    const int right = WhiteScore("9k/10/10/4K5/10/10/10/2N1B5 w - - 0 1");
    const int wrong = WhiteScore("k9/10/10/4K5/10/10/10/2N1B5 w - - 0 1");
    EXPECT_GT(right, wrong + 2 * weights.mopUpCorner.eg);
}

std::string ReadWeightsSource() {
    std::ifstream in(std::string(VARNO_TEST_DATA) + "/../../src/engine/weights.cpp");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EvaluateWeights, PrintGivesBackTheSourceTable) {
    const std::string source = ReadWeightsSource();
    ASSERT_FALSE(source.empty());
    const std::size_t begin = source.find(std::string(kWeightsBegin) + "\n");
    const std::size_t end = source.find(std::string(kWeightsEnd) + "\n");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string table = source.substr(begin, end + std::strlen(kWeightsEnd) + 1 - begin);
    EXPECT_EQ(PrintWeights(kDefaultWeights), table);
    EXPECT_EQ(ReplaceWeights(source, kDefaultWeights), source);
    EXPECT_EQ(std::memcmp(&weights, &kDefaultWeights, sizeof(Weights)), 0) << "the table starts as committed";
}

TEST(EvaluateWeights, GroupsCoverTheTableAndPrintsReadBack) {
    // Every field is in exactly one group, the groups in the fields' order.
    std::size_t next = 0;
    for (int g = 0; g < weightGroupCount; ++g) {
        EXPECT_EQ(weightGroups[g].offset, next) << weightGroups[g].name;
        next += sizeof(int32_t) * GroupValueCount(weightGroups[g]);
    }
    EXPECT_EQ(next, sizeof(Weights));

    Weights changed = kDefaultWeights;
    GroupValues(changed, weightGroups[0])[3] = 4321;  // the pawn's endgame value
    changed.scaleOppositeBishops = 17;
    const std::string printed = PrintWeights(changed);
    EXPECT_NE(printed.find(".material = {{0, 0}, {" + std::to_string(changed.material[kPawn].mg) + ", 4321}"),
              std::string::npos);
    EXPECT_NE(printed.find(".scaleOppositeBishops = 17,\n"), std::string::npos);
    EXPECT_EQ(ReplaceWeights("no table here\n", changed), "");

    // What is printed reads back as it was; a cut table is refused whole.
    Weights read = kDefaultWeights;
    ASSERT_TRUE(ParseWeights(printed, read));
    EXPECT_EQ(std::memcmp(&read, &changed, sizeof(Weights)), 0);
    Weights fromSource{};
    ASSERT_TRUE(ParseWeights(ReadWeightsSource(), fromSource));
    EXPECT_EQ(std::memcmp(&fromSource, &kDefaultWeights, sizeof(Weights)), 0);
    Weights untouched = kDefaultWeights;
    std::string error;
    EXPECT_FALSE(ParseWeights(printed.substr(0, printed.find(".kingShield")), untouched, &error));
    EXPECT_NE(error.find("kingShield"), std::string::npos) << error;
    EXPECT_EQ(std::memcmp(&untouched, &kDefaultWeights, sizeof(Weights)), 0);
}

}  // namespace
}  // namespace engine
