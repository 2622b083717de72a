// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/hash_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "program_state.h"

namespace {

// Checks the seeded random generator and the hash key table filled from it, using fixed numbers.
// Both work on globals, so the fixture resets the program state before each test, and the tests
// then set randomSeed themselves because every draw advances it.
class HashKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// Expected values computed apart from the program, from (16807 * seed) mod (2^31 - 1).
TEST_F(HashKeysTest, FirstDrawsFollowTheStartingSeed) {
    randomSeed = kInitialRandomSeed;
    // Each pair holds the seed after the draw and the value returned. The last seed's low half is
    // 63918, which reads as -1618 and comes back as 1618.
    const struct {
        uint32_t seed;
        int32_t result;
    } expected[] = {{1265971214, 12302}, {2057702869, 3541}, {735467995, 23003},
                    {94719833, 20313},   {670850804, 24308}, {700316078, 1618}};
    for (const auto& e : expected) {
        EXPECT_EQ(NextRandom(), e.result);
        EXPECT_EQ(randomSeed, e.seed);
    }
}

TEST_F(HashKeysTest, LowHalfIsReadAsSignedAndMadeNonNegative) {
    randomSeed = 728562614;  // next seed 0x00018000: low half 0x8000
    // The magnitude of -32768 does not fit in 16 bits, so the result must be wider.
    EXPECT_EQ(NextRandom(), 32768);
    randomSeed = 49448228;  // next seed 0x0002FFFF: low half -1
    EXPECT_EQ(NextRandom(), 1);
}

TEST_F(HashKeysTest, KeysAreDrawnFourPerEntrySideKindSquareInOrder) {
    hashKeys[0][0][0] = HashKey{0x12345678, 0x9ABCDEF0};  // kind 0 is never filled
    randomSeed = kInitialRandomSeed;
    InitHashKeys();
    // Of two draws the first gives the low half: 12302 is 0x300E and 3541 is 0x0DD5.
    EXPECT_EQ(hashKeys[0][1][0].key, 0x0dd5300eu);
    EXPECT_EQ(hashKeys[0][1][0].check, 0x4f5959dbu);
    EXPECT_EQ(hashKeys[0][1][1].key, 0x06525ef4u);
    EXPECT_EQ(hashKeys[0][1][1].check, 0x14d923eau);
    // The last entry filled, so a changed loop order or draw count shows up here.
    EXPECT_EQ(hashKeys[1][9][79].key, 0x2eb94e56u);
    EXPECT_EQ(hashKeys[1][9][79].check, 0x543e6e1fu);
    EXPECT_EQ(randomSeed, 588600382u);  // 2 x 9 x 80 x 4 draws taken
    EXPECT_EQ(hashKeys[0][0][0].key, 0x12345678u);
    EXPECT_EQ(hashKeys[0][0][0].check, 0x9ABCDEF0u);
}

TEST_F(HashKeysTest, DrawOf32768LowersTheHighHalf) {
    randomSeed = 728562614;  // draws 32768, 32768, 19838, 24025
    InitHashKeys();
    EXPECT_EQ(hashKeys[0][1][0].key, 0x7FFF8000u);  // 0x8000 << 16, less 32768
    EXPECT_EQ(hashKeys[0][1][0].check, 0x5DD94D7Eu);
}

TEST_F(HashKeysTest, SameSeedSameTableAndLaterGamesGetFreshKeys) {
    // Spans the kind 0 rows too; no fill touches them, so they compare equal.
    const size_t bytes = sizeof(HashKey) * 2 * kKinds * kSquares;
    randomSeed = kInitialRandomSeed;
    InitHashKeys();
    std::vector<unsigned char> first(bytes);
    std::memcpy(first.data(), hashKeys, bytes);
    InitHashKeys();  // a second game goes on from where the seed stands
    EXPECT_NE(std::memcmp(first.data(), hashKeys, bytes), 0);
    randomSeed = kInitialRandomSeed;
    InitHashKeys();
    EXPECT_EQ(std::memcmp(first.data(), hashKeys, bytes), 0);
}

}  // namespace
