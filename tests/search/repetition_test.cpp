// SPDX-License-Identifier: GPL-3.0-or-later
// PickBest and CountRepetitions: the selection step of the move loop and the
// exact repetition test over the game and search path.
#include <gtest/gtest.h>

#include <vector>

#include "board/board_model.h"
#include "board/make_move.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/search.h"

namespace {

class PickBestTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
    void Fill(std::vector<int16_t> scores) {
        for (size_t i = 0; i < scores.size(); ++i) {
            moveBuffer[i] =
                MoveNode{static_cast<int16_t>(i), static_cast<int16_t>(i + 40), scores[i],
                         static_cast<int16_t>(100 + i), static_cast<int16_t>(i)};
        }
    }
};

TEST_F(PickBestTest, SwapsTheFirstHighestEntryWholeIntoPlace) {
    Fill({5, 9, 3, 9, 1});
    PickBest(0, 4);
    // Entry 1 (the first of the two 9s) comes to the front with all its
    // fields; the old front entry takes its place.
    EXPECT_EQ(moveBuffer[0].from, 1);
    EXPECT_EQ(moveBuffer[0].to, 41);
    EXPECT_EQ(moveBuffer[0].reply, 101);
    EXPECT_EQ(moveBuffer[0].flags, 1);
    EXPECT_EQ(moveBuffer[1].from, 0);
    EXPECT_EQ(moveBuffer[1].score, 5);
    EXPECT_EQ(moveBuffer[3].from, 3);  // the second 9 stays where it was
}

TEST_F(PickBestTest, LooksOnlyBetweenFirstAndLast) {
    Fill({5, 2, 3, 4, 99});
    PickBest(1, 3);
    EXPECT_EQ(moveBuffer[0].score, 5);
    EXPECT_EQ(moveBuffer[1].score, 4);
    EXPECT_EQ(moveBuffer[3].score, 2);
    EXPECT_EQ(moveBuffer[4].score, 99);
    PickBest(4, 4);  // a single entry stays
    EXPECT_EQ(moveBuffer[4].from, 4);
}

// Against the plain selection (the first entry of the highest score), on
// lists of every length from every start, with scores drawn from a few
// values so that ties fall on every pair of places.
TEST_F(PickBestTest, PicksTheFirstHighestOnListsWithManyTies) {
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % 4 - 2);
    };
    for (int16_t first = 0; first < 3; ++first) {
        for (int16_t last = first; last < first + 40; ++last) {
            for (int round = 0; round < 20; ++round) {
                std::vector<int16_t> scores(static_cast<size_t>(last + 1));
                for (int16_t& v : scores) v = next();
                Fill(scores);
                int16_t expected = first;
                for (int16_t i = first; i <= last; ++i)
                    if (scores[static_cast<size_t>(i)] > scores[static_cast<size_t>(expected)])
                        expected = i;
                PickBest(first, last);
                ASSERT_EQ(moveBuffer[first].from, expected) << first << ".." << last;
                // The old front entry takes the place of the one picked.
                ASSERT_EQ(moveBuffer[expected].from, first) << first << ".." << last;
            }
        }
    }
}

// Moves played on a position with ApplyMove: CountRepetitions takes them back
// on a copy of the board, from gameLength down to lastIrreversible + 1.
struct RepetitionCase {
    const char* what;
    const char* fen;
    std::vector<std::pair<const char*, const char*>> moves;
    int16_t lastIrreversible;
    int16_t count;
};

class CountRepetitionsTest : public ::testing::TestWithParam<RepetitionCase> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

Square At(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

TEST_P(CountRepetitionsTest, CountsEarlierOccurrences) {
    const RepetitionCase& c = GetParam();
    Side side = SetFen(c.fen);
    pos.gameLength = 0;
    for (const auto& [from, to] : c.moves) {
        MoveNode node{At(from), At(to), 0, 0, 0};
        int16_t capturedKind, capturedSide, fromValue, toValue, change;
        ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, change);
        side = opposite[side];
    }
    pos.lastIrreversible = c.lastIrreversible;
    EXPECT_EQ(CountRepetitions(), c.count) << c.what;
}

// Knights b1 <-> c3 and b8 <-> c6.
const std::pair<const char*, const char*> kW1{"b1", "c3"}, kB1{"b8", "c6"}, kW2{"c3", "b1"},
    kB2{"c6", "b8"};
// The rook and the queen of this position change places in four White moves,
// and the king walks a triangle in three.
constexpr const char* kRookAndQueen = "8k1/10/10/10/10/Q9/10/R8K w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, CountRepetitionsTest,
    ::testing::Values(
        RepetitionCase{
            "one knight cycle: the position occurred once", kStartFen, {kW1, kB1, kW2, kB2}, 0, 1},
        RepetitionCase{
            "two cycles: twice", kStartFen, {kW1, kB1, kW2, kB2, kW1, kB1, kW2, kB2}, 0, 2},
        RepetitionCase{
            "too few moves since the irreversible one", kStartFen, {kW1, kB1, kW2, kB2}, 1, 0},
        RepetitionCase{"the walk stops at the irreversible move",
                       kStartFen,
                       {kW1, kB1, kW2, kB2, kW1, kB1, kW2, kB2},
                       4,
                       1},
        RepetitionCase{"a knight that goes elsewhere does not repeat",
                       kStartFen,
                       {kW1, kB1, kW2, {"b8", "a6"}},
                       0,
                       0},
        RepetitionCase{"a cycle and one move more: the position after the first move",
                       kStartFen,
                       {kW1, kB1, kW2, kB2, kW1},
                       0,
                       1},
        // The same squares left and entered, but other men on them.
        RepetitionCase{"the rook and the queen changed places",
                       kRookAndQueen,
                       {{"a1", "b1"},
                        {"i8", "i7"},
                        {"a3", "a1"},
                        {"i7", "i8"},
                        {"b1", "b3"},
                        {"i8", "i7"},
                        {"b3", "a3"},
                        {"i7", "i8"}},
                       0,
                       0},
        // The same men on the same squares, with the other side to move.
        RepetitionCase{"the same board with Black to move",
                       kRookAndQueen,
                       {{"j1", "i1"}, {"i8", "i7"}, {"i1", "i2"}, {"i7", "i8"}, {"i2", "j1"}},
                       0,
                       0},
        RepetitionCase{
            "the same board with the same side to move after the triangle",
            kRookAndQueen,
            {{"j1", "i1"}, {"i8", "i7"}, {"i1", "i2"}, {"i7", "h7"}, {"i2", "j1"}, {"h7", "i8"}},
            0,
            1}));

}  // namespace
