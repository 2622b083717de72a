// SPDX-License-Identifier: GPL-3.0-or-later
// The search on several threads: the pool runs each job once on every
// worker; a parallel search finds what one thread finds, tells only the
// calling thread, stops every helper, counts their nodes, and keeps its
// threads from one search to the next; and one thread after many searches
// as a fresh engine does.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/threads.h"
#include "search/signature_positions.h"

namespace {

using engine::Engine;
using engine::Move;
using engine::Position;
using engine::SearchLimits;
using engine::SearchReport;
using engine::SearchResult;

Position FromFen(const char* fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(pos.SetFen(fen, &error)) << fen << ": " << error;
    return pos;
}

bool IsLegalIn(const Position& pos, Move m) {
    engine::MoveList legal;
    engine::GenerateLegal(pos, legal);
    return legal.Contains(m);
}

// The threads of this process, as the kernel lists them.
int ThreadsOfProcess() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count;
}

// Notes whether every call came on the thread that made it, and can stop
// or change the engine from Poll.
class ThreadWatch : public engine::SearchListener {
public:
    void OnReport(const SearchReport& report) override {
        Check();
        reports.push_back(report);
    }
    void OnRootMove(int, Move, int, int64_t) override {
        Check();
        started = true;
    }
    bool Poll() override {
        Check();
        ++polls;
        if (onPoll) onPoll();
        return false;
    }
    void Check() {
        if (std::this_thread::get_id() != owner) foreign = true;
    }
    std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> foreign{false};
    std::atomic<bool> started{false};
    int polls = 0;
    std::vector<SearchReport> reports;
    std::function<void()> onPoll;
};

TEST(WorkerPool, RunsEachJobOnceOnEveryWorker) {
    engine::WorkerPool pool;
    for (const int size : {3, 5, 1, 0}) {
        SCOPED_TRACE(size);
        pool.Resize(size);
        EXPECT_EQ(pool.Size(), size);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(8);
            pool.Start([&](int worker) { runs[worker].fetch_add(1); });
            pool.Wait();
            for (int i = 0; i < 8; ++i) ASSERT_EQ(runs[i].load(), i < size ? 1 : 0) << i;
        }
    }
}

TEST(ParallelSearch, FindsTheMateAndOnlyTheCallerHearsOfIt) {
    Engine engine;
    engine.SetThreads(4);
    EXPECT_EQ(engine.Threads(), 4);
    struct Case {
        const char* fen;
        engine::Score score;
    } const cases[] = {
        {"4k5/10/10/10/10/10/10/RR7K w - - 0 1", engine::MateIn(3)},
        {"kr8/pp8/10/10/10/10/10/2M6K w - - 0 1", engine::MateIn(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Position pos = FromFen(c.fen);
        ThreadWatch watch;
        SearchLimits limits;
        limits.depth = 9;
        const SearchResult result = engine.Search(pos, limits, watch);
        EXPECT_EQ(result.score, c.score);
        EXPECT_TRUE(IsLegalIn(pos, result.best));
        EXPECT_FALSE(watch.foreign.load()) << "a helper called the listener";
        ASSERT_FALSE(watch.reports.empty());
        // The nodes of every thread are counted once each.
        EXPECT_EQ(engine.Nodes(), result.nodes);
        EXPECT_GE(result.nodes, watch.reports.back().nodes);
    }
    // A middle-game position, deep enough for the helpers to work.
    const Position pos = FromFen(kSignaturePositions[0]);
    ThreadWatch watch;
    SearchLimits limits;
    limits.depth = 12;
    const SearchResult result = engine.Search(pos, limits, watch);
    EXPECT_TRUE(IsLegalIn(pos, result.best));
    EXPECT_GE(result.depth, 12);
    EXPECT_FALSE(watch.foreign.load());
    EXPECT_EQ(engine.Nodes(), result.nodes);
}

TEST(ParallelSearch, StopEndsEveryThreadAndTheNodeLimitCountsThemAll) {
    Engine engine;
    engine.SetThreads(4);
    const Position pos = FromFen(kSignaturePositions[5]);
    // An infinite search, stopped from another thread.
    SearchLimits limits;
    limits.infinite = true;
    ThreadWatch watch;
    std::thread stopper([&] {
        while (!watch.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine.Stop();
    });
    const SearchResult result = engine.Search(pos, limits, watch);
    stopper.join();
    EXPECT_TRUE(IsLegalIn(pos, result.best));
    EXPECT_FALSE(watch.foreign.load());
    // No helper goes on counting once the search has returned.
    const uint64_t after = engine.Nodes();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(engine.Nodes(), after);

    // A node limit is the sum of every thread's nodes: each helper may run
    // past it only until it next looks at the shared count and the stop.
    limits = SearchLimits{};
    limits.nodes = 300000;
    ThreadWatch counted;
    const SearchResult limited = engine.Search(pos, limits, counted);
    EXPECT_TRUE(IsLegalIn(pos, limited.best));
    EXPECT_GE(limited.nodes, limits.nodes);
    EXPECT_LT(limited.nodes, limits.nodes + 4 * 4096);
}

TEST(ParallelSearch, ThreadsAreMadeOnceAndAChangeWaitsForTheNextSearch) {
    const int before = ThreadsOfProcess();
    ASSERT_GT(before, 0);
    Engine engine;
    engine.SetThreads(4);
    EXPECT_EQ(ThreadsOfProcess(), before + 3);
    const Position pos = FromFen(kSignaturePositions[1]);
    // Searches without end, each stopped from its own Poll once the thread
    // count has been seen there.
    SearchLimits limits;
    limits.infinite = true;
    for (int i = 0; i < 5; ++i) {
        ThreadWatch watch;
        int during = 0;
        watch.onPoll = [&] {
            during = ThreadsOfProcess();
            if (watch.polls >= 2) engine.Stop();
        };
        EXPECT_TRUE(IsLegalIn(pos, engine.Search(pos, limits, watch).best));
        EXPECT_EQ(during, before + 3);
        EXPECT_EQ(ThreadsOfProcess(), before + 3);
    }
    // Asked for during a search, a new count waits for the next one.
    ThreadWatch watch;
    int during = 0;
    watch.onPoll = [&] {
        engine.SetThreads(2);
        during = ThreadsOfProcess();
        if (watch.polls >= 2) engine.Stop();
    };
    engine.Search(pos, limits, watch);
    EXPECT_EQ(during, before + 3);
    EXPECT_EQ(ThreadsOfProcess(), before + 3);
    engine::SearchListener quiet;
    limits = SearchLimits{};
    limits.depth = 3;
    engine.Search(pos, limits, quiet);
    EXPECT_EQ(engine.Threads(), 2);
    EXPECT_EQ(ThreadsOfProcess(), before + 1);
    engine.SetThreads(1);
    EXPECT_EQ(ThreadsOfProcess(), before);
    // Out of range: cut to what there can be.
    engine.SetThreads(0);
    EXPECT_EQ(engine.Threads(), 1);
    engine.SetThreads(100000);
    EXPECT_EQ(engine.Threads(), engine::kMaxThreads);
}

uint64_t SignatureNodes(Engine& engine, int depth) {
    engine::SearchListener quiet;
    uint64_t total = 0;
    for (const char* fen : kSignaturePositions) {
        engine.NewGame();
        SearchLimits limits;
        limits.depth = depth;
        total += engine.Search(FromFen(fen), limits, quiet).nodes;
    }
    return total;
}

TEST(ParallelSearch, OneThreadAfterManySearchesAsAFreshEngine) {
    Engine fresh;
    fresh.SetHashMegabytes(16);
    const uint64_t nodes = SignatureNodes(fresh, 7);
    Engine used;
    used.SetHashMegabytes(16);
    used.SetThreads(3);
    SignatureNodes(used, 7);
    used.SetThreads(1);
    EXPECT_EQ(SignatureNodes(used, 7), nodes);
}

}  // namespace
