// SPDX-License-Identifier: GPL-3.0-or-later
// The attack map is built from the pawns' squares moved by their capture
// steps, from whole-board masks of the knight's and the king's squares and
// from plain lists of the sliders' lines. These tests hold the tables
// against the move tables and the map against a plain walk of the move
// tables, square by square, on many positions reached by play.

#include "eval/attack_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "eval/evaluate.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/signature_positions.h"

namespace {

// The attack map the plain way: every man's squares from the move tables'
// chains, one square at a time.
void PlainAttackMap(Side side, int16_t* row) {
    for (int sq = 0; sq < kSquares; ++sq) row[sq] = 0;
    auto mark = [&](int t, uint16_t weight) {
        row[t] = static_cast<int16_t>((row[t] + 1) | weight);
    };
    for (int i = pos.lastPiece[side]; i >= 0; --i) {
        const Square sq = pos.pieceList[side][i];
        const PieceKind k = pos.board[sq];
        const PieceKind lineKind = k == kCardinal ? kBishop : k == kMarshal ? kRook : k;
        if (sliding[lineKind]) {
            Square t = nextSquare[lineKind][sq][sq];
            while (t != sq) {
                mark(t, controlWeight[lineKind]);
                t = pos.color[t] == kNeutral ? nextSquare[lineKind][sq][t]
                                             : nextRay[lineKind][sq][t];
            }
        } else {
            const int c = moveClass[side][k];
            for (int t = nextRay[c][sq][sq]; t != sq; t = nextRay[c][sq][t])
                mark(t, controlWeight[k]);
        }
        if (k == kCardinal || k == kMarshal)
            for (int t = nextRay[kKnight][sq][sq]; t != sq; t = nextRay[kKnight][sq][t])
                mark(t, controlWeight[kKnight]);
    }
}

class AttackMapTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_F(AttackMapTest, StepMasksHoldTheMoveTablesKnightAndKingRows) {
    struct Case {
        StepMaskRow row;
        PieceKind moveClassRow;
        PieceKind kind;
    };
    const Case cases[] = {{kKnightSteps, kKnight, kKnight}, {kKingSteps, kKing, kKing}};
    for (const Case& c : cases) {
        for (int sq = 0; sq < kSquares; ++sq) {
            std::vector<int> expected;
            for (int t = nextRay[c.moveClassRow][sq][sq]; t != sq;
                 t = nextRay[c.moveClassRow][sq][t])
                expected.push_back(t);
            std::sort(expected.begin(), expected.end());
            const StepMask& m = stepMasks.row[c.row][sq];
            std::vector<int> got;
            for (int t = 0; t < kSquares; ++t) {
                const uint8_t bits =
                    m.count[t] ? static_cast<uint8_t>(controlWeight[c.kind] >> 8) : 0;
                ASSERT_TRUE(m.count[t] == 0 || m.count[t] == 0xFF)
                    << "row " << c.row << " square " << sq;
                ASSERT_EQ(m.bits[t], bits)
                    << "row " << c.row << " square " << sq << " target " << t;
                if (m.count[t]) got.push_back(t);
            }
            EXPECT_EQ(got, expected) << "row " << c.row << " square " << sq;
        }
    }
}

TEST_F(AttackMapTest, KingCountsHoldTheMoveTablesKingRow) {
    for (int sq = 0; sq < kSquares; ++sq) {
        std::vector<uint8_t> expected(kSquares, 0);
        for (int t = nextRay[kKing][sq][sq]; t != sq; t = nextRay[kKing][sq][t]) expected[t] = 1;
        const uint8_t* count = kingCounts.row[sq].count;
        EXPECT_EQ(std::vector<uint8_t>(count, count + kSquares), expected) << "square " << sq;
    }
}

// The rays of a slider's lines as lists of squares, sorted so that two
// sources can be compared whatever order they keep the rays in.
std::vector<std::vector<int>> SortedRays(std::vector<std::vector<int>> rays) {
    std::sort(rays.begin(), rays.end());
    return rays;
}

TEST_F(AttackMapTest, AttackLinesHoldTheMoveTablesRays) {
    const struct {
        AttackLineRow row;
        PieceKind kind;
    } cases[] = {{kBishopLines, kBishop}, {kRookLines, kRook}, {kQueenLines, kQueen}};
    for (const auto& c : cases) {
        for (int sq = 0; sq < kSquares; ++sq) {
            std::vector<std::vector<int>> expected;
            for (int first = nextSquare[c.kind][sq][sq]; first != sq;) {
                std::vector<int> ray;
                int t = first;
                for (; t != sq &&
                       (ray.empty() || nextRay[c.kind][sq][t] == nextRay[c.kind][sq][first]);
                     t = nextSquare[c.kind][sq][t])
                    ray.push_back(t);
                expected.push_back(ray);
                first = nextRay[c.kind][sq][first];
            }

            const AttackLines& lines = attackLines.row[c.row][sq];
            ASSERT_LE(lines.length, kLineListSize);
            EXPECT_EQ(lines.bits, controlWeight[c.kind] >> 8);
            std::vector<std::vector<int>> got;
            std::vector<int> ray;
            for (int p = 0; p < lines.length; ++p) {
                if (lines.square[p] == kLineEnd) {
                    ASSERT_FALSE(ray.empty()) << "an empty ray at square " << sq;
                    got.push_back(ray);
                    ray.clear();
                    EXPECT_EQ(lines.resume[p], p + 1);
                } else {
                    ray.push_back(lines.square[p]);
                    int close = p;
                    while (lines.square[close] != kLineEnd) ++close;
                    EXPECT_EQ(lines.resume[p], close + 1) << "square " << sq << " place " << p;
                }
            }
            EXPECT_TRUE(ray.empty()) << "the list does not end with kLineEnd, square " << sq;
            EXPECT_EQ(SortedRays(got), SortedRays(expected))
                << "line kind " << c.kind << " square " << sq;
        }
    }
}

// The walk knows it is done when it resumes on kLineEnd: the lists are
// closed by one at `length`, and every other resume lands on a ray's first
// square.
TEST_F(AttackMapTest, AttackLinesResumeOnLineEndOnlyAtTheirEnd) {
    for (const AttackLineRow row : {kBishopLines, kRookLines, kQueenLines}) {
        for (int sq = 0; sq < kSquares; ++sq) {
            const AttackLines& lines = attackLines.row[row][sq];
            ASSERT_LT(lines.length, kLineListSize) << "row " << row << " square " << sq;
            EXPECT_EQ(lines.square[lines.length], kLineEnd) << "row " << row << " square " << sq;
            for (int p = 0; p < lines.length; ++p) {
                const int next = lines.resume[p];
                EXPECT_EQ(lines.square[next] == kLineEnd, next == lines.length)
                    << "row " << row << " square " << sq << " place " << p;
            }
        }
    }
}

// Both sides' maps against the plain walk, one side at a time and both at
// once; the rows sit between guard words that must stay as they were.
void ExpectMapsAgree(const std::string& where) {
    constexpr int16_t kGuard = 0x5A5A;
    int16_t plain[2][kSquares];
    PlainAttackMap(kWhite, plain[kWhite]);
    PlainAttackMap(kBlack, plain[kBlack]);
    // Off the 16-byte grid, as a caller's row may be.
    constexpr int kOffset = 3;
    alignas(16) int16_t buffer[2][kSquares + 16];
    auto expectRow = [&](Side side, const char* how) {
        const int16_t* row = buffer[side] + kOffset;
        for (int sq = 0; sq < kSquares; ++sq)
            ASSERT_EQ(row[sq], plain[side][sq])
                << where << " " << how << " side " << side << " square " << sq;
        for (int i = 0; i < kOffset; ++i) ASSERT_EQ(buffer[side][i], kGuard) << where << " " << how;
        for (int i = kSquares + kOffset; i < kSquares + 16; ++i)
            ASSERT_EQ(buffer[side][i], kGuard) << where << " " << how;
    };
    for (auto& b : buffer)
        for (int16_t& w : b) w = kGuard;
    for (const Side side : {kWhite, kBlack}) {
        FillAttackMap(side, buffer[side] + kOffset);
        expectRow(side, "FillAttackMap");
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (auto& b : buffer)
        for (int16_t& w : b) w = kGuard;
    FillAttackMaps(buffer[kWhite] + kOffset, buffer[kBlack] + kOffset);
    for (const Side side : {kWhite, kBlack}) {
        expectRow(side, "FillAttackMaps");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Start positions beside the search's signature ones: castling still open,
// an en passant capture ready, pawns about to promote, promoted men beside
// the compound ones, men on every edge and corner, a crowded board.
const char* const kExtraPositions[] = {
    "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1",
    "rnbcqkmbnr/ppp1pppppp/10/10/2Pp6/10/PP1PPPPPPP/RNBCQKMBNR b KQkq c3 0 3",
    "1n3k2m1/PPP5PP/10/10/10/10/pp3ppppp/1N2K3C1 w - - 0 1",
    "qqcmk1mccq/10/10/10/10/10/10/QQMCK1CMMQ w - - 0 1",
    "m3k4c/1p6p1/10/c8m/M8C/10/1P6P1/C4K3M w - - 0 1",
    "rmcqkbnnbr/10/pppppppppp/PPPPPPPPPP/10/10/10/RMCQKBNNBR w - - 0 1",
};

TEST_F(AttackMapTest, MapMatchesThePlainWalkAlongPlayedGames) {
    std::vector<const char*> fens(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    fens.insert(fens.end(), std::begin(kExtraPositions), std::end(kExtraPositions));
    uint32_t random = 2024;
    int positions = 0;
    int promotions = 0;
    int enPassant = 0;
    int castles = 0;
    for (const char* fen : fens) {
        for (int game = 0; game < 6; ++game) {
            ResetProgramState();
            Side side = SetFen(fen);
            for (int ply = 0; ply < 60; ++ply) {
                ExpectMapsAgree(std::string(fen) + " game " + std::to_string(game) + " ply " +
                                std::to_string(ply));
                if (::testing::Test::HasFatalFailure()) return;
                ++positions;

                plyStart[1] = 0;
                MoveList(side, 1);
                const int count = plyStart[2] - plyStart[1];
                if (count == 0) break;
                random = random * 1103515245u + 12345u;
                const int start = static_cast<int>((random >> 16) % static_cast<uint32_t>(count));
                bool moved = false;
                MoveUndo undo{};
                for (int i = 0; i < count && !moved; ++i) {
                    MoveNode node = moveBuffer[plyStart[1] + (start + i) % count];
                    moved = MakeLegalMove(side, node, undo);
                    if (moved) {
                        promotions += (node.flags & kPromotionFlag) != 0;
                        enPassant += (node.flags & kEnPassantFlag) != 0;
                        castles += (node.flags & kCastleFlag) != 0;
                    }
                }
                if (!moved) break;
                side = opposite[side];
            }
        }
    }
    // The games went through the cases the extra positions are there for.
    EXPECT_GT(positions, 3000);
    EXPECT_GT(promotions, 0);
    EXPECT_GT(enPassant, 0);
    EXPECT_GT(castles, 0);
}

}  // namespace
