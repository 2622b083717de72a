// SPDX-License-Identifier: GPL-3.0-or-later
// The square-set tables against a plain walk over the board: every slider
// line on random occupancies (sparse and crowded), the leapers' tables, and
// the between and line tables.
#include <gtest/gtest.h>

#include <random>

#include "engine/bitboard.h"

namespace {

using engine::Bitboard;
using engine::Square;

// Holds the engine's attack, between and line tables, and its bit-counting helpers, against slow
// answers worked out square by square. Walk steps along rays until it leaves the board or meets a
// man, and its results are the yardstick for the rook and bishop. Leapers are rebuilt from file
// and rank offsets, with OnBoard dropping targets past the edge. RandomSet supplies occupancies
// from generators with fixed seeds, so each run sees the same boards. The between and line checks
// take the slider attacks as their reference, so a slider failure can show up there too.
bool OnBoard(int file, int rank) { return file >= 0 && file < engine::kFiles && rank >= 0 && rank < engine::kRanks; }

// The squares reached in the given directions, each up to and including the
// first occupied square.
Bitboard Walk(Square s, Bitboard occupied, const int (*directions)[2], int count) {
    // The start square is never added, since each ray begins one step away from it. With a1 as the
    // start, direction {1, 0} and a man on d1, the ray gives b1, c1 and d1.
    Bitboard reach = 0;
    for (int d = 0; d < count; ++d) {
        int file = engine::FileOf(s) + directions[d][0];
        int rank = engine::RankOf(s) + directions[d][1];
        for (; OnBoard(file, rank); file += directions[d][0], rank += directions[d][1]) {
            const Square to = engine::MakeSquare(file, rank);
            // Adding the square before testing it is what keeps the blocker in the reach; the
            // break then ends this direction only.
            reach |= engine::SquareSet(to);
            if (engine::Has(occupied, to)) break;
        }
    }
    return reach;
}

constexpr int kStraight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kDiagonal[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// Density is a percentage: 0 always gives the empty set and 100 the full board. The generator is
// taken by reference, so successive calls give different sets.
Bitboard RandomSet(std::mt19937_64& rng, int density) {
    Bitboard b = 0;
    for (Square s = 0; s < engine::kSquares; ++s)
        if (static_cast<int>(rng() % 100) < density) b |= engine::SquareSet(s);
    return b;
}

TEST(BitboardTest, SliderAttacksEqualAWalkOnEveryOccupancy) {
    std::mt19937_64 rng(80);
    for (int round = 0; round < 400; ++round) {
        // Odd rounds hold about 12 men, leaving long rays open; even rounds hold about 48, so most
        // rays stop early.
        const Bitboard occupied = RandomSet(rng, round % 2 ? 15 : 60);
        for (Square s = 0; s < engine::kSquares; ++s) {
            ASSERT_EQ(engine::RookAttacks(s, occupied), Walk(s, occupied, kStraight, 4)) << "rook on " << s;
            ASSERT_EQ(engine::BishopAttacks(s, occupied), Walk(s, occupied, kDiagonal, 4)) << "bishop on " << s;
            // The man's own square and the bits above the board never matter.
            const Bitboard noisy = occupied ^ engine::SquareSet(s);
            // Flipping the bit of s covers both states of that square, whichever the random set
            // held. The queen is compared only with herself here.
            ASSERT_EQ(engine::QueenAttacks(s, occupied), engine::QueenAttacks(s, noisy)) << s;
        }
    }
    // The empty board.
    for (Square s = 0; s < engine::kSquares; ++s) {
        // On an empty 10x8 board a rook sees 9 squares along its rank and 7 along its file,
        // wherever it stands.
        EXPECT_EQ(engine::PopCount(engine::RookAttacks(s, 0)), 16);
        EXPECT_EQ(engine::RookAttacks(s, 0), Walk(s, 0, kStraight, 4));
        EXPECT_EQ(engine::BishopAttacks(s, 0), Walk(s, 0, kDiagonal, 4));
    }
}

TEST(BitboardTest, LeapersAndCompoundMen) {
    constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int kKing[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    std::mt19937_64 rng(81);
    for (Square s = 0; s < engine::kSquares; ++s) {
        Bitboard knight = 0;
        // Also the base for the white pawn's expected squares: without its own rank and file the
        // king keeps four diagonal steps, and the next rank keeps two of them, or one on an edge
        // file. On the last rank the mask is 0, which avoids indexing a rank past the board.
        Bitboard king = 0;
        for (const auto& d : kKnight)
            if (OnBoard(engine::FileOf(s) + d[0], engine::RankOf(s) + d[1]))
                knight |= engine::SquareSet(engine::MakeSquare(engine::FileOf(s) + d[0], engine::RankOf(s) + d[1]));
        for (const auto& d : kKing)
            if (OnBoard(engine::FileOf(s) + d[0], engine::RankOf(s) + d[1]))
                king |= engine::SquareSet(engine::MakeSquare(engine::FileOf(s) + d[0], engine::RankOf(s) + d[1]));
        EXPECT_EQ(engine::knightAttacks[s], knight) << s;
        EXPECT_EQ(engine::kingAttacks[s], king) << s;
        // A pawn takes one rank forward, one file aside.
        EXPECT_EQ(engine::pawnAttacks[engine::kWhite][s], king & ~engine::kRankSet[engine::RankOf(s)] &
                                                              ~engine::kFileSet[engine::FileOf(s)] &
                                                              (engine::RankOf(s) < 7 ? engine::kRankSet[engine::RankOf(s) + 1] : 0))
            << s;
        const Bitboard occupied = RandomSet(rng, 30);
        // The leaps are joined in unmasked, because men in between do not block them.
        EXPECT_EQ(engine::AttacksOf(engine::kCardinal, engine::kWhite, s, occupied),
                  engine::BishopAttacks(s, occupied) | knight);
        EXPECT_EQ(engine::AttacksOf(engine::kMarshal, engine::kBlack, s, occupied),
                  engine::RookAttacks(s, occupied) | knight);
    }
    // The corners and the middle, by count.
    EXPECT_EQ(engine::PopCount(engine::knightAttacks[0]), 2);
    EXPECT_EQ(engine::PopCount(engine::knightAttacks[engine::MakeSquare(4, 3)]), 8);
    // From j6 a black pawn can take only on i5, as the board ends at the j-file.
    EXPECT_EQ(engine::PopCount(engine::pawnAttacks[engine::kBlack][engine::MakeSquare(9, 5)]), 1);
}

// Counting and finding squares, on sets that reach into the high word and
// on the extremes.
TEST(BitboardTest, CountsAndScans) {
    std::mt19937_64 rng(82);
    for (int round = 0; round < 2000; ++round) {
        // The density runs from 0 to 100 inclusive, so empty and full sets can both come up.
        const Bitboard b = RandomSet(rng, static_cast<int>(rng() % 101));
        int count = 0;
        Square lowest = engine::kNoSquare;
        Square highest = engine::kNoSquare;
        for (Square s = 0; s < engine::kSquares; ++s) {
            if (!engine::Has(b, s)) continue;
            ++count;
            // Squares are visited in ascending order, so the first hit is the lowest and the last
            // hit the highest.
            if (lowest == engine::kNoSquare) lowest = s;
            highest = s;
        }
        ASSERT_EQ(engine::PopCount(b), count);
        ASSERT_EQ(engine::MoreThanOne(b), count > 1);
        // An empty set has no lowest or highest square, so the scans are not called on it.
        if (count == 0) continue;
        ASSERT_EQ(engine::LowestSquare(b), lowest);
        ASSERT_EQ(engine::HighestSquare(b), highest);
        // PopLowest changes its argument, hence the copy.
        Bitboard rest = b;
        ASSERT_EQ(engine::PopLowest(rest), lowest);
        ASSERT_EQ(engine::PopCount(rest), count - 1);
    }
    EXPECT_EQ(engine::PopCount(engine::kAllSquares), 80);
    EXPECT_EQ(engine::PopCount(engine::kEmpty), 0);
    EXPECT_EQ(engine::LowestSquare(engine::SquareSet(79)), 79);
    EXPECT_EQ(engine::HighestSquare(engine::SquareSet(0)), 0);
}

TEST(BitboardTest, BetweenAndLineThrough) {
    for (Square a = 0; a < engine::kSquares; ++a) {
        for (Square b = 0; b < engine::kSquares; ++b) {
            // The other square is the only blocker, so the rays run up to it and stop there.
            const Bitboard rook = engine::RookAttacks(a, engine::SquareSet(b));
            const Bitboard bishop = engine::BishopAttacks(a, engine::SquareSet(b));
            const bool aligned = a != b && (engine::Has(rook, b) || engine::Has(bishop, b));
            if (!aligned) {
                EXPECT_EQ(engine::between[a][b], 0) << a << " " << b;
                EXPECT_EQ(engine::lineThrough[a][b], 0) << a << " " << b;
                continue;
            }
            // Between: what both see of each other on that line.
            const Bitboard fromA = engine::Has(rook, b) ? rook : bishop;
            // For a1 and d1 the two attack sets share just b1 and c1: neither contains its own
            // square, and their other rays do not meet. Neighbouring squares share nothing, so
            // between must be empty for them.
            const Bitboard fromB = engine::Has(rook, b) ? engine::RookAttacks(b, engine::SquareSet(a))
                                                        : engine::BishopAttacks(b, engine::SquareSet(a));
            EXPECT_EQ(engine::between[a][b], fromA & fromB) << a << " " << b;
            // Unlike between, the line includes both of its end squares.
            EXPECT_TRUE(engine::Has(engine::lineThrough[a][b], a) && engine::Has(engine::lineThrough[a][b], b));
            EXPECT_EQ(engine::lineThrough[a][b], engine::lineThrough[b][a]);
            EXPECT_EQ(engine::between[a][b] & ~engine::lineThrough[a][b], 0);
        }
    }
    // One full diagonal of the 10x8 board: a1 to h8, eight squares.
    EXPECT_EQ(engine::PopCount(engine::lineThrough[0][engine::MakeSquare(7, 7)]), 8);
    // Squares 0 and 9 are the two ends of the first rank, so the line is all ten of its squares.
    EXPECT_EQ(engine::PopCount(engine::lineThrough[0][9]), 10);
}

}  // namespace
