// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/move_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "program_state.h"

namespace {

// These tests check the precomputed move tables, chiefly nextSquare and nextRay, where a row for a
// move class and an origin square is a linked chain that starts at the origin's own entry and ends
// by leading back to the origin. Squares are numbered rank times ten plus file, so a1 is 0, e4 is
// 34 and j8 is 79. Small helpers turn chains into text such as "g2 h3 j3", and the tests compare
// that text with hand-written orders, because the order of a chain matters as much as its content.
// Other tests cover jumpRows and the two distance tables.
Square Sq(const std::string& name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

std::string Name(int sq) {
    return std::string{kFileLetters[sq % 10], kRankDigits[sq / 10]};
}

// An empty list gives an empty string, which is how a pawn row without targets is written in the
// cases below.
std::string Join(const std::vector<int>& squares) {
    std::string out;
    for (int sq : squares) {
        if (!out.empty()) out += ' ';
        out += Name(sq);
    }
    return out;
}

// The whole nextSquare chain of a row, as a walk over an empty board sees it
// (for a pawn: its pushes).
std::vector<int> Chain(int k, Square s) {
    // The origin ends the chain and is never listed. A row without targets has the origin in its
    // first entry, so the loop body does not run.
    std::vector<int> out;
    for (int u = nextSquare[k][s][s]; u != s; u = nextSquare[k][s][u]) out.push_back(u);
    return out;
}

// Follows nextRay alone. For a pawn that gives the captures, and for a knight or king every
// target, which is why the jump row test uses it for those classes too.
std::vector<int> PawnCaptures(int k, Square s) {
    std::vector<int> out;
    for (int u = nextRay[k][s][s]; u != s; u = nextRay[k][s][u]) out.push_back(u);
    return out;
}

std::string Expand(const std::string& spec) {
    // "f4..j4" stands for every square from f4 to j4 along their line.
    std::istringstream in(spec);
    std::string word, out;
    while (in >> word) {
        std::vector<int> part;
        const auto dots = word.find("..");
        if (dots == std::string::npos) {
            part.push_back(Sq(word));
        } else {
            const Square a = Sq(word.substr(0, dots)), b = Sq(word.substr(dots + 2));
            // The signs of the file and rank differences give one step along the line: d2..j8 has
            // df 1 and dr 1, so it advances by 11, while d4..a4 advances by -1. Both ends must lie
            // on one rank, file or diagonal, since the loop stops only on reaching b.
            const int df = (b % 10 > a % 10) - (b % 10 < a % 10);
            const int dr = (b / 10 > a / 10) - (b / 10 < a / 10);
            for (int sq = a;; sq += dr * 10 + df) {
                part.push_back(sq);
                if (sq == b) break;
            }
        }
        if (!out.empty()) out += ' ';
        out += Join(part);
    }
    return out;
}

class MoveTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// The order field uses the notation that Expand reads, and its sequence is part of what is
// checked.
struct ChainCase {
    const char* what;
    int moveClass;
    const char* square;
    const char* order;
};

TEST_F(MoveTablesTest, ChainsFollowTheRayOrderOfEachPiece) {
    // In these rows a longer ray comes before a shorter one: the rook on a1 has nine squares along
    // the rank, then seven up the file. The cardinal and marshal list their slider rays first and
    // their knight jumps last.
    const ChainCase cases[] = {
        {"knight i1", kKnight, "i1", "g2 h3 j3"},
        {"bishop c1", kBishop, "c1", "d2..j8 b2 a3"},
        {"rook a1", kRook, "a1", "b1..j1 a2..a8"},
        {"queen e4", kQueen, "e4", "f4..j4 e5..e8 d4..a4 d5..a8 f5..i8 e3..e1 f3..h1 d3..b1"},
        {"king f1", kKing, "f1", "g1 f2 e1 e2 g2"},
        {"cardinal d1", kCardinal, "d1", "e2..j7 c2..a4 b2 f2 c3 e3"},
        {"marshal g1", kMarshal, "g1", "g2..g8 f1..a1 h1..j1 e2 i2 f3 h3"},
    };
    for (const ChainCase& c : cases) {
        EXPECT_EQ(Join(Chain(c.moveClass, Sq(c.square))), Expand(c.order)) << c.what;
    }
}

struct PawnCase {
    const char* what;
    int moveClass;
    const char* square;
    const char* pushes;
    const char* captures;
};

TEST_F(MoveTablesTest, PawnRowsListPushesThenCapturesInDirectionOrder) {
    // White's captures start with the lower file (d3 before f3) and Black's with the higher one
    // (f6 before d6). On an edge file only one capture remains.
    const PawnCase cases[] = {
        {"white e2", kPawn, "e2", "e3 e4", "d3 f3"},
        {"black e7", kBlackPawnClass, "e7", "e6 e5", "f6 d6"},
        {"white a2, one capture square", kPawn, "a2", "a3 a4", "b3"},
        {"white j2, one capture square", kPawn, "j2", "j3 j4", "i3"},
        {"white e3, no double step", kPawn, "e3", "e4", "d4 f4"},
        {"white on rank 7", kPawn, "e7", "e8", "d8 f8"},
        {"black on rank 2", kBlackPawnClass, "e2", "e1", "f1 d1"},
        {"black a7", kBlackPawnClass, "a7", "a6 a5", "b6"},
        {"white on the last rank", kPawn, "e8", "", ""},
    };
    for (const PawnCase& c : cases) {
        EXPECT_EQ(Join(Chain(c.moveClass, Sq(c.square))), c.pushes) << c.what;
        EXPECT_EQ(Join(PawnCaptures(c.moveClass, Sq(c.square))), c.captures) << c.what;
    }
}

TEST_F(MoveTablesTest, NextRayJumpsToTheFirstSquareOfTheFollowingRay) {
    const Square a1 = Sq("a1");
    EXPECT_EQ(nextRay[kRook][a1][a1], Sq("b1"));
    // Asked from the middle of a ray, nextRay skips the rest of it, here d1 to j1. A walk uses
    // this when a man blocks its way.
    EXPECT_EQ(nextRay[kRook][a1][Sq("c1")], Sq("a2"));
    EXPECT_EQ(nextRay[kRook][a1][Sq("j1")], Sq("a2"));  // last of the first ray
    EXPECT_EQ(nextRay[kRook][a1][Sq("a5")], a1);        // no ray after the last one
    // At the end of a ray nextSquare also moves on to the next ray, so a walk over empty squares
    // needs no ray count.
    EXPECT_EQ(nextSquare[kRook][a1][Sq("j1")], Sq("a2"));
    EXPECT_EQ(nextSquare[kRook][a1][Sq("a8")], a1);

    // A rook in the corner has exactly two rays.
    int rays = 0;
    for (int u = nextRay[kRook][a1][a1]; u != a1; u = nextRay[kRook][a1][u]) ++rays;
    EXPECT_EQ(rays, 2);
}

TEST_F(MoveTablesTest, OneStepPiecesAgreeOnBothTables) {
    for (int k : {kKnight, kKing}) {
        for (int s = 0; s < kSquares; ++s) {
            for (int q = 0; q < kSquares; ++q) {
                // Each target of a knight or king is a ray of its own, so stepping on and skipping
                // the ray must agree, even for squares q that are not on the chain.
                ASSERT_EQ(nextSquare[k][s][q], nextRay[k][s][q]) << k << " " << s << " " << q;
            }
        }
    }
}

TEST_F(MoveTablesTest, MarshalOnE4HasAllRookSquaresAndAllKnightJumps) {
    std::vector<int> targets = Chain(kMarshal, Sq("e4"));
    // Nine squares on the rank, seven on the file and eight jumps make 24.
    ASSERT_EQ(targets.size(), 24u);
    // The jumps follow the rook rays, so they are the last eight entries. Both lists are sorted
    // because only the set of jumps is checked here.
    std::vector<int> jumps(targets.end() - 8, targets.end());
    std::sort(jumps.begin(), jumps.end());
    std::vector<int> expected;
    for (const char* n : {"c3", "c5", "d2", "d6", "f2", "f6", "g3", "g5"})
        expected.push_back(Sq(n));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(jumps, expected);
}

TEST_F(MoveTablesTest, EmptyRowsEndAtOnce) {
    for (int s = 0; s < kSquares; ++s) {
        EXPECT_EQ(nextSquare[0][s][s], s);
        EXPECT_EQ(nextRay[0][s][s], s);
        for (int q = 0; q < kSquares; ++q) ASSERT_EQ(nextSquare[0][s][q], s);
    }
}

TEST_F(MoveTablesTest, EveryChainStaysOnTheBoardAndVisitsEachTargetOnce) {
    for (int k = 2; k < kKinds; ++k) {
        // The nextSquare chain of a pawn holds only its pushes, and the pawn rows have their own
        // test.
        if (k == kBlackPawnClass) continue;
        for (Square s = 0; s < kSquares; ++s) {
            std::vector<int> targets = Chain(k, s);
            ASSERT_LE(targets.size(), 36u);
            std::vector<int> sorted = targets;
            std::sort(sorted.begin(), sorted.end());
            // Sorting brings equal squares together, so one adjacent pair is enough to reveal a
            // target listed twice.
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << "class " << k << " from " << Name(s);
            for (int u : targets) ASSERT_LT(u, kSquares);
        }
    }
}

// The lists of the one-step rows must give the nextRay chain of every square
// in its order.
TEST_F(MoveTablesTest, JumpRowsListTheChainsInTheirOrder) {
    for (int k : {kPawn, kKnight, kKing, kBlackPawnClass}) {
        for (Square s = 0; s < kSquares; ++s) {
            const JumpRow& row = jumpRows[k][s];
            const std::vector<int> listed(row.square, row.square + row.count);
            // For the pawn classes this means that a jump row holds captures and no pushes.
            EXPECT_EQ(Join(listed), Join(PawnCaptures(k, s))) << "class " << k << " from " << Name(s);
        }
    }
    EXPECT_EQ(Join(std::vector<int>(jumpRows[kKnight][Sq("i1")].square,
                                    jumpRows[kKnight][Sq("i1")].square + 3)),
              "g2 h3 j3");
    EXPECT_EQ(jumpRows[kBlackPawnClass][Sq("a7")].count, 1);
}

TEST_F(MoveTablesTest, DistanceTablesCountKingStepsAndTaxicabSteps) {
    struct {
        const char *a, *b;
        int kingSteps, taxicabSteps;
    } cases[] = {
        {"a1", "a1", 0, 0},  {"a1", "j8", 9, 16}, {"e4", "f6", 2, 3},
        {"j1", "a8", 9, 16}, {"c3", "c7", 4, 4},  {"b2", "a1", 1, 2},
    };
    // King steps are the larger of the file and rank differences and taxicab steps are their sum:
    // a1 to j8 differs by 9 files and 7 ranks, giving 9 and 16.
    for (const auto& c : cases) {
        EXPECT_EQ(distance[Sq(c.a)][Sq(c.b)], c.kingSteps) << c.a << c.b;
        EXPECT_EQ(taxicab[Sq(c.a)][Sq(c.b)], c.taxicabSteps) << c.a << c.b;
        EXPECT_EQ(distance[Sq(c.b)][Sq(c.a)], c.kingSteps);
    }
}

}  // namespace
