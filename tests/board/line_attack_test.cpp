// SPDX-License-Identifier: GPL-3.0-or-later
// The one-ray attack test, walked on the line tables, against a walk by file
// and rank steps, for every pair of squares on one line in positions reached
// by random play from the search's signature positions; and a ray that
// attacks a square must make the square attacked.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "random_play.h"
#include "search/signature_positions.h"

namespace {

// The first man from `square` stepping toward `toward`, judged as the ray
// test judges it.
int16_t SteppedLineAttack(Square square, Square toward, Side side) {
    const int df = FileOf(toward) - FileOf(square);
    const int dr = RankOf(toward) - RankOf(square);
    const int sf = (df > 0) - (df < 0);
    const int sr = (dr > 0) - (dr < 0);
    const bool diagonal = sf != 0 && sr != 0;
    int file = FileOf(square) + sf;
    int rank = RankOf(square) + sr;
    for (; file >= 0 && file < kFiles && rank >= 0 && rank < kRanks; file += sf, rank += sr) {
        const int u = rank * kFiles + file;
        if (pos.color[u] == kNeutral) continue;
        if (pos.color[u] != side) return 0;
        const PieceKind k = pos.board[u];
        if (k == kQueen) return 1;
        if (diagonal) return (k == kBishop || k == kCardinal) ? 1 : 0;
        return (k == kRook || k == kMarshal) ? 1 : 0;
    }
    return 0;
}

TEST(LineAttackTest, TableWalkAgreesWithSteppedWalkOnPlayedPositions) {
    std::mt19937 random(5107);
    int attacks = 0;
    for (const char* fen : kSignaturePositions) {
        ResetProgramState();
        Side side = SetFen(fen);
        for (int step = 0; step < 40; ++step) {
            for (Square a = 0; a < kSquares; ++a) {
                for (Square b = 0; b < kSquares; ++b) {
                    if ((squareRelations.bits[a][b] & kAnyLine) == 0) continue;
                    for (const Side by : {kWhite, kBlack}) {
                        const int16_t found = LineAttackToward(a, b, by);
                        ASSERT_EQ(found, SteppedLineAttack(a, b, by))
                            << fen << " ply " << step << " from " << a << " toward " << b;
                        if (found != 0) {
                            ++attacks;
                            EXPECT_EQ(SquareAttacked(a, by), 1) << fen << " square " << a;
                        }
                    }
                }
            }
            if (!MakeRandomLegalMove(side, random)) break;
            side = opposite[side];
        }
    }
    EXPECT_GT(attacks, 1000);
}

}  // namespace
