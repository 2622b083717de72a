// PickBest and CountRepetitions: the selection step of the move loop and the
// exact repetition test over the game and search path.
#include <gtest/gtest.h>

#include <vector>

#include "board/board_model.h"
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

// Moves written straight into the game record: CountRepetitions reads only
// the from- and to-squares of entries lastIrreversible + 1 .. gameLength.
struct RepetitionCase {
    const char* what;
    std::vector<std::pair<int16_t, int16_t>> moves;
    int16_t lastIrreversible;
    int16_t count;
};

class CountRepetitionsTest : public ::testing::TestWithParam<RepetitionCase> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_P(CountRepetitionsTest, CountsEarlierOccurrences) {
    const RepetitionCase& c = GetParam();
    pos.gameLength = 0;
    for (const auto& [from, to] : c.moves) {
        ++pos.gameLength;
        gameRecord[pos.gameLength].move = MakeMoveWord(from, to);
    }
    pos.lastIrreversible = c.lastIrreversible;
    EXPECT_EQ(CountRepetitions(), c.count) << c.what;
}

// Knights b1 (1) <-> c3 (22) and b8 (71) <-> c6 (52).
constexpr std::pair<int16_t, int16_t> kW1{1, 22}, kB1{71, 52}, kW2{22, 1}, kB2{52, 71};

INSTANTIATE_TEST_SUITE_P(
    Cases, CountRepetitionsTest,
    ::testing::Values(
        RepetitionCase{"one knight cycle: the position occurred once", {kW1, kB1, kW2, kB2}, 0, 1},
        RepetitionCase{"two cycles: twice", {kW1, kB1, kW2, kB2, kW1, kB1, kW2, kB2}, 0, 2},
        RepetitionCase{"too few moves since the irreversible one", {kW1, kB1, kW2, kB2}, 1, 0},
        RepetitionCase{"the walk stops at the irreversible move",
                       {kW1, kB1, kW2, kB2, kW1, kB1, kW2, kB2},
                       4,
                       1},
        RepetitionCase{
            "a knight that goes elsewhere does not repeat", {kW1, kB1, kW2, {71, 50}}, 0, 0},
        RepetitionCase{"a cycle and one move more: the position after the first move",
                       {kW1, kB1, kW2, kB2, kW1},
                       0,
                       1}));

}  // namespace
