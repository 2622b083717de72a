// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/trans_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/flags.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "program_state.h"

namespace {

constexpr uint32_t kCheck = 0xC0FFEE01;
constexpr uint32_t kOtherCheck = 0x0BADF00D;

class TransTable : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        flags.hash = 1;
    }

    // Makes the position the table sees: its home slot and its check word.
    static void Identify(uint32_t homeSlot, uint32_t check) {
        pos.positionKey = 0xABC00000u | homeSlot;
        pos.positionCheck = check;
    }

    static void Put(Side side, uint32_t slot, uint32_t check, int depth, int16_t score = 0,
                    Move move = 0, uint8_t bounds = kExactBound) {
        transTable[side][slot] =
            TableEntry{check, move, bounds, static_cast<uint8_t>(depth), score};
    }

    static std::vector<TableEntry> Snapshot() {
        return std::vector<TableEntry>(&transTable[0][0], &transTable[0][0] + 2 * kTableHalf);
    }

    // Probes with a fresh window and reports everything the probe touched.
    struct Probe {
        int16_t hit, alpha, beta, score;
        Move reply;
    };
    static Probe Ask(Side side, int16_t depth, int16_t alpha = -500, int16_t beta = 500) {
        int16_t score = 7;
        searchMemory.expectedReply = 0x1111;
        const int16_t hit = ProbeTable(side, depth, alpha, beta, score);
        return Probe{hit, alpha, beta, score, searchMemory.expectedReply};
    }
};

TEST_F(TransTable, EachSideToMoveHasItsOwnHalf) {
    ASSERT_EQ(kWhite, SetFen("4k5/10/10/10/10/10/4P5/4K5 w - - 0 1"));
    StoreInTable(kWhite, 30, 4, -100, 100, MakeMoveWord(14, 24));

    const uint32_t home = pos.positionKey & 0x7FF;
    EXPECT_EQ(pos.positionCheck, transTable[kWhite][home].check);
    EXPECT_EQ(0, transTable[kBlack][home].depth);

    EXPECT_EQ(0, Ask(kBlack, 1).hit);
    const Probe white = Ask(kWhite, 4);
    EXPECT_EQ(1, white.hit);
    EXPECT_EQ(30, white.score);
    EXPECT_EQ(MakeMoveWord(14, 24), white.reply);

    // Another position, same side: not found.
    ASSERT_EQ(kWhite, SetFen("4k5/10/10/10/10/4P5/10/4K5 w - - 0 1"));
    EXPECT_EQ(0, Ask(kWhite, 1).hit);
}

TEST_F(TransTable, ExactHitGivesScoreAndStopSignal) {
    Identify(100, kCheck);
    StoreInTable(kWhite, 42, 5, -100, 100, 0x0A14);
    const Probe p = Ask(kWhite, 5, -100, 100);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(42, p.score);
    EXPECT_EQ(kExactHitBeta, p.beta);
    EXPECT_EQ(-100, p.alpha);
    EXPECT_EQ(0x0A14, p.reply);
}

// What a hit on a bound does to the window: a lower bound above alpha raises
// alpha to one below it, anything else gives only the move.
TEST_F(TransTable, BoundHitsMoveOnlyWhatTheyMay) {
    struct Case {
        uint8_t bounds;
        int16_t stored, alpha, wantAlpha;
    };
    const Case cases[] = {
        {kLowerBound, 100, 50, 99}, {kLowerBound, 40, 50, 50},   {kLowerBound, 50, 50, 50},
        {kUpperBound, 100, 50, 50}, {kUpperBound, -300, 50, 50},
    };
    Identify(7, kCheck);
    for (const Case& c : cases) {
        Put(kBlack, 7, kCheck, 6, c.stored, 0x3344, c.bounds);
        const Probe p = Ask(kBlack, 6, c.alpha, 500);
        EXPECT_EQ(1, p.hit) << int(c.bounds) << " " << c.stored;
        EXPECT_EQ(c.wantAlpha, p.alpha) << int(c.bounds) << " " << c.stored;
        EXPECT_EQ(500, p.beta);
        EXPECT_EQ(7, p.score);
        EXPECT_EQ(0x3344, p.reply);
    }
}

TEST_F(TransTable, StoredBoundFollowsTheWindow) {
    struct Case {
        int16_t score, alpha, beta;
        uint8_t want;
    };
    const Case cases[] = {
        {10, 0, 20, kExactBound}, {20, 0, 20, kExactBound}, {0, 0, 20, kExactBound},
        {21, 0, 20, kLowerBound}, {-1, 0, 20, kUpperBound},
    };
    Identify(9, kCheck);
    for (const Case& c : cases) {
        StoreInTable(kWhite, c.score, 3, c.alpha, c.beta, 0);
        EXPECT_EQ(c.want, transTable[kWhite][9].bounds) << c.score;
        EXPECT_EQ(c.score, transTable[kWhite][9].score);
    }
}

TEST_F(TransTable, NeedsEnoughDepthAndShallowSlotEndsTheWalk) {
    Identify(200, kCheck);
    Put(kWhite, 200, kCheck, 4, 11);
    EXPECT_EQ(1, Ask(kWhite, 3).hit);
    EXPECT_EQ(1, Ask(kWhite, 4).hit);
    EXPECT_EQ(0, Ask(kWhite, 5).hit);

    // A deeper copy further along is never reached: the walk stops on the
    // first slot with the position.
    Put(kWhite, 201, kCheck, 9, 22);
    const Probe p = Ask(kWhite, 5);
    EXPECT_EQ(0, p.hit);
    EXPECT_EQ(7, p.score);
    EXPECT_EQ(0x1111, p.reply);
}

TEST_F(TransTable, ShallowerSearchReplacesTheSamePosition) {
    Identify(300, kCheck);
    StoreInTable(kWhite, 50, 8, -100, 100, 0x0102);
    StoreInTable(kWhite, -20, 3, -100, 100, 0x0304);
    const TableEntry& slot = transTable[kWhite][300];
    EXPECT_EQ(3, slot.depth);
    EXPECT_EQ(-20, slot.score);
    EXPECT_EQ(0x0304, slot.move);
    EXPECT_EQ(0, transTable[kWhite][301].depth);
}

TEST_F(TransTable, StorePassesDeeperOthersAndTakesFirstShallowSlot) {
    Identify(400, kCheck);
    Put(kWhite, 400, kOtherCheck, 9);
    Put(kWhite, 401, kOtherCheck + 1, 6);
    Put(kWhite, 402, kOtherCheck + 2, 5);  // not deeper than 5: replaced
    StoreInTable(kWhite, 12, 5, -100, 100, 0);
    EXPECT_EQ(kOtherCheck + 1, transTable[kWhite][401].check);
    EXPECT_EQ(kCheck, transTable[kWhite][402].check);
    EXPECT_EQ(5, transTable[kWhite][402].depth);

    const Probe p = Ask(kWhite, 5);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(12, p.score);
}

TEST_F(TransTable, NothingStoredWhenAllSevenSlotsAreDeeperOthers) {
    Identify(500, kCheck);
    for (uint32_t i = 0; i < 7; ++i) Put(kBlack, 500 + i, kOtherCheck + i, 6);
    const std::vector<TableEntry> before = Snapshot();
    StoreInTable(kBlack, 1, 5, -100, 100, 0x0102);
    EXPECT_EQ(0, std::memcmp(before.data(), &transTable[0][0], before.size() * sizeof(TableEntry)));

    // The eighth slot is outside the sequence: still nothing is stored
    // there, and the position is not found.
    EXPECT_EQ(0, transTable[kBlack][507].depth);
    EXPECT_EQ(0, Ask(kBlack, 1).hit);
}

// Home at the third-last slot of a half: the sequence is 2045, 2046, 2047,
// then 0, 1, 2, 3 of the same half.
TEST_F(TransTable, SequenceWrapsInsideItsHalf) {
    Identify(2045, kCheck);
    const uint32_t taken[] = {2045, 2046, 2047, 0, 1, 2};
    for (uint32_t slot : taken) Put(kBlack, slot, kOtherCheck + slot, 9);
    StoreInTable(kBlack, 77, 4, -100, 100, 0x0506);

    EXPECT_EQ(kCheck, transTable[kBlack][3].check);
    EXPECT_EQ(4, transTable[kBlack][3].depth);
    EXPECT_EQ(0, transTable[kWhite][3].depth);
    EXPECT_EQ(0, transTable[kWhite][0].depth);  // nothing spilled into White's half

    const Probe p = Ask(kBlack, 4);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(77, p.score);

    // One slot more taken: the last of the seven, so the store gives up.
    Identify(2045, kCheck + 1);
    Put(kBlack, 3, kCheck, 9);
    StoreInTable(kBlack, 5, 4, -100, 100, 0);
    EXPECT_EQ(0, transTable[kBlack][4].depth);
}

TEST_F(TransTable, ClearFreesEverySlotOnlyWhenTheTableIsInUse) {
    Identify(600, kCheck);
    Put(kWhite, 600, kCheck, 5, 1);
    Put(kBlack, 2047, kOtherCheck, 7, 2);

    flags.hash = 0;
    ClearTransTable();
    EXPECT_EQ(5, transTable[kWhite][600].depth);

    flags.hash = 1;
    ClearTransTable();
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kTableHalf; ++i) ASSERT_EQ(0, transTable[side][i].depth);
    }
    EXPECT_EQ(kCheck, transTable[kWhite][600].check);  // the other fields stay
    EXPECT_EQ(0, Ask(kWhite, 1).hit);
}

}  // namespace
