// SPDX-License-Identifier: GPL-3.0-or-later
// The transposition table: what goes in comes out whole, mate scores read
// right at any ply, a full bucket gives up its least useful entry, and
// threads that write one bucket at once never make a reader take half of
// one entry and half of another for an entry; its size is what can be had.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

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

// Every field of the entry of key i follows from i, so that a reader can
// tell an entry that mixes two stores from a whole one.
struct DerivedEntry {
    engine::Move move;
    engine::Score score;
    engine::Score eval;
    int depth;
};

DerivedEntry Derive(uint64_t i) {
    return {engine::MakeMove(static_cast<engine::Square>(i % 80), static_cast<engine::Square>((i * 7 + 3) % 80)),
            static_cast<engine::Score>(i * 37 % 2000) - 1000, static_cast<engine::Score>(i * 11 % 900),
            static_cast<int>(i % 40)};
}

TEST(TranspositionTable, EntriesWrittenByManyThreadsAreReadWholeOrNotAtAll) {
    TranspositionTable tt;
    ASSERT_TRUE(tt.Resize(1));
    // Sixteen keys fight over one bucket of four entries.
    constexpr uint64_t kKeys = 16;
    constexpr int kRounds = 200000;
    std::atomic<int> torn{0};
    std::atomic<int> hits{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kRounds; ++n) {
                const uint64_t i = (static_cast<uint64_t>(n) * 5 + static_cast<uint64_t>(t)) % kKeys;
                if (t % 2 == 0) {
                    const DerivedEntry e = Derive(i);
                    tt.Store(kBucketKey + i, e.move, e.score, e.eval, e.depth, engine::kTtExact);
                    continue;
                }
                TtData out;
                if (!tt.Probe(kBucketKey + i, out)) continue;
                hits.fetch_add(1, std::memory_order_relaxed);
                const DerivedEntry e = Derive(i);
                if (out.move != e.move || out.score != e.score || out.eval != e.eval ||
                    out.depth != e.depth || out.bound != engine::kTtExact) {
                    torn.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(torn.load(), 0);
    // The readers did find entries, so the check above was made.
    EXPECT_GT(hits.load(), 0);
}

// The process's address space now, in bytes.
std::size_t AddressSpaceInUse() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[128];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmSize: %llu kB", &kb) == 1) break;
    }
    std::fclose(f);
    return static_cast<std::size_t>(kb) * 1024;
}

TEST(TranspositionTable, ASizeThatCannotBeHadFallsBackToASmallerTable) {
    // In a child, so that the limit binds nobody else: 200 MB more address
    // space than it has. A terabyte, then a gigabyte, are refused, and the
    // table is the largest halving that fits, still working.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TranspositionTable tt;
        tt.Resize(1);
        const std::size_t headroom = AddressSpaceInUse() + (std::size_t{200} << 20);
        const rlimit limit{headroom, headroom};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
        for (const std::size_t asked : {std::size_t{1} << 20, std::size_t{1024}}) {
            if (tt.Resize(asked)) _exit(11);
            if (tt.Megabytes() < 64 || tt.Megabytes() > 128) _exit(12);
            tt.Store(kBucketKey, engine::MakeMove(1, 2), 5, 5, 5, engine::kTtExact);
            TtData out;
            if (!tt.Probe(kBucketKey, out) || out.score != 5) _exit(13);
        }
        // What fits is had whole.
        if (!tt.Resize(32) || tt.Megabytes() != 32) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the size was granted, 12: the wrong "
                                         "fallback size, 13: the table does not work, 14: 32 MB refused";
}

}  // namespace
