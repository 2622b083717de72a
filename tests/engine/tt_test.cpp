// The transposition table: what goes in comes out whole, mate scores read
// right at any ply, and a full bucket gives up its least useful entry.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/tt.h"
#include "engine/types.h"

namespace {

using engine::TranspositionTable;
using engine::TtData;

// Keys that differ only in their low bits fall into one bucket.
constexpr uint64_t kBucketKey = 0x9E3779B97F4A7C15ull & ~uint64_t{0xFFFF};

TEST(TranspositionTable, GivesBackEveryFieldAsStored) {
    TranspositionTable tt;
    ASSERT_TRUE(tt.Resize(1));
    struct Stored {
        uint64_t key;
        engine::Move move;
        engine::Score score;
        engine::Score eval;
        int depth;
        engine::TtBound bound;
    };
    const Stored stored[] = {
        {0x0123456789ABCDEFull, engine::MakeMove(15, 35), -31990, -800, 126, engine::kTtExact},
        {0xFEDCBA9876543210ull, engine::MakeMove(66, 76, engine::kPromotion, engine::kMarshal), 30990,
         engine::kNoScore, engine::kTtMinDepth, engine::kTtLower},
        {0x0F0F0F0F0F0F0F0Full, engine::kNoMove, 0, 12, 0, engine::kTtUpper},
        {0x7777777700000001ull, engine::MakeMove(5, 8, engine::kCastling), 321, -32000 + 1, 17,
         engine::kTtUpper},
    };
    for (const Stored& s : stored) tt.Store(s.key, s.move, s.score, s.eval, s.depth, s.bound);
    for (const Stored& s : stored) {
        TtData out;
        ASSERT_TRUE(tt.Probe(s.key, out)) << s.key;
        EXPECT_EQ(out.move, s.move);
        EXPECT_EQ(out.score, s.score);
        EXPECT_EQ(out.eval, s.eval);
        EXPECT_EQ(out.depth, s.depth);
        EXPECT_EQ(out.bound, s.bound);
    }
    TtData out;
    EXPECT_FALSE(tt.Probe(0x1111111111111111ull, out));
    tt.Clear();
    EXPECT_FALSE(tt.Probe(stored[0].key, out));
}

TEST(TranspositionTable, MateScoresAreStoredAsDistancesFromTheEntry) {
    // A mate found 7 plies from the root, stored at ply 3, is a mate in 4
    // from the stored position; read back at ply 5 it is a mate 9 plies from
    // that root.
    const engine::Score mate = engine::MateIn(7);
    EXPECT_EQ(engine::ScoreToTt(mate, 3), engine::MateIn(4));
    EXPECT_EQ(engine::ScoreFromTt(engine::ScoreToTt(mate, 3), 5), engine::MateIn(9));
    const engine::Score mated = engine::MatedIn(6);
    EXPECT_EQ(engine::ScoreToTt(mated, 2), engine::MatedIn(4));
    EXPECT_EQ(engine::ScoreFromTt(engine::ScoreToTt(mated, 2), 1), engine::MatedIn(5));
    // Ordinary scores pass unchanged, up to the mate bound.
    for (const engine::Score s : {0, 250, -250, engine::kMateBound, -engine::kMateBound}) {
        EXPECT_EQ(engine::ScoreToTt(s, 9), s);
        EXPECT_EQ(engine::ScoreFromTt(s, 9), s);
    }
}

TEST(TranspositionTable, ReplacesTheShallowestOrOldestEntryOfAFullBucket) {
    TranspositionTable tt;
    ASSERT_TRUE(tt.Resize(1));
    const int depths[] = {10, 3, 7, 5};
    for (int i = 0; i < 4; ++i) {
        tt.Store(kBucketKey + i, engine::MakeMove(i, 40), 0, 0, depths[i], engine::kTtExact);
    }
    TtData out;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tt.Probe(kBucketKey + i, out)) << i;

    // A fifth key pushes out the entry of depth 3.
    tt.Store(kBucketKey + 4, engine::MakeMove(4, 40), 0, 0, 4, engine::kTtExact);
    EXPECT_TRUE(tt.Probe(kBucketKey + 4, out));
    EXPECT_FALSE(tt.Probe(kBucketKey + 1, out));
    EXPECT_TRUE(tt.Probe(kBucketKey + 0, out));
    EXPECT_TRUE(tt.Probe(kBucketKey + 2, out));
    EXPECT_TRUE(tt.Probe(kBucketKey + 3, out));

    // Entries of the last search count as shallower than one of depth 1 of
    // this search: the shallowest old one goes first, then the next.
    tt.NewSearch();
    tt.Store(kBucketKey + 5, engine::MakeMove(5, 40), 0, 0, 1, engine::kTtExact);
    EXPECT_FALSE(tt.Probe(kBucketKey + 4, out));
    tt.Store(kBucketKey + 6, engine::MakeMove(6, 40), 0, 0, 1, engine::kTtExact);
    EXPECT_FALSE(tt.Probe(kBucketKey + 3, out));
    EXPECT_TRUE(tt.Probe(kBucketKey + 5, out));
    EXPECT_TRUE(tt.Probe(kBucketKey + 0, out));
}

TEST(TranspositionTable, ANewResultForAKeyOverwritesItsEntry) {
    TranspositionTable tt;
    ASSERT_TRUE(tt.Resize(1));
    const engine::Move move = engine::MakeMove(12, 32);
    tt.Store(kBucketKey, move, 50, 40, 6, engine::kTtLower);
    // No move given: the one known is kept.
    tt.Store(kBucketKey, engine::kNoMove, -20, 40, 7, engine::kTtUpper);
    TtData out;
    ASSERT_TRUE(tt.Probe(kBucketKey, out));
    EXPECT_EQ(out.move, move);
    EXPECT_EQ(out.score, -20);
    EXPECT_EQ(out.depth, 7);
    EXPECT_EQ(out.bound, engine::kTtUpper);
    // A much shallower bound of the same search leaves the deep result, but
    // takes its move.
    const engine::Move other = engine::MakeMove(13, 33);
    tt.Store(kBucketKey, other, 400, 40, 1, engine::kTtLower);
    ASSERT_TRUE(tt.Probe(kBucketKey, out));
    EXPECT_EQ(out.move, other);
    EXPECT_EQ(out.score, -20);
    EXPECT_EQ(out.depth, 7);
    // An exact result always goes in.
    tt.Store(kBucketKey, other, 99, 40, 1, engine::kTtExact);
    ASSERT_TRUE(tt.Probe(kBucketKey, out));
    EXPECT_EQ(out.score, 99);
    EXPECT_EQ(out.bound, engine::kTtExact);
    // Only one entry of the bucket is used for the key.
    tt.Store(kBucketKey + 1, other, 1, 1, 1, engine::kTtExact);
    tt.Store(kBucketKey + 2, other, 2, 2, 2, engine::kTtExact);
    tt.Store(kBucketKey + 3, other, 3, 3, 3, engine::kTtExact);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(tt.Probe(kBucketKey + i, out)) << i;
}

TEST(TranspositionTable, HashfullCountsThisSearchsEntries) {
    TranspositionTable tt;
    ASSERT_TRUE(tt.Resize(1));
    EXPECT_EQ(tt.Hashfull(), 0);
    // Keys spread evenly over the whole table fill every bucket.
    for (uint64_t i = 0; i < 4 * 16384; ++i) {
        tt.Store(i * (~uint64_t{0} / (4 * 16384)), engine::kNoMove, 0, 0, 1, engine::kTtExact);
    }
    EXPECT_GT(tt.Hashfull(), 900);
    tt.NewSearch();
    EXPECT_EQ(tt.Hashfull(), 0);
}

}  // namespace
