// SPDX-License-Identifier: GPL-3.0-or-later
// What the transposition table does for the search: the same fixed-depth
// searches of the search bench's positions with the table in use and out of
// use. The node counts are exact and the same on every machine; the rates
// depend on the machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/flags.h"
#include "board/hash_keys.h"
#include "console/clock.h"
#include "console/new_game.h"
#include "console/players.h"
#include "frame/tables.h"
#include "platform/console_io.h"
#include "search/driver.h"
#include "search/signature_positions.h"

namespace {

void SetUpOnce() {
    if (!SetUpTablesOnce()) std::abort();
    level = 1;  // a fixed time per move, so that a new game asks for no level
}

// Searches every position to `depth` from a new game, with the table on or
// off, and returns the nodes of all of them. Every new game draws fresh hash
// keys, and the keys decide which positions share slots, so each round
// starts the generator afresh, as a run of the program does: the counts are
// then the same in every round and equal to the search bench's.
int64_t SearchAll(int16_t hash, int16_t depth) {
    randomSeed = kInitialRandomSeed;
    int64_t total = 0;
    for (const char* fen : kSignaturePositions) {
        StartOutputCapture();
        StartNewGame();
        Side side = kWhite;
        std::string error;
        if (!ReadFen(fen, side, error)) std::abort();
        flags.hash = hash;
        computer = side;
        opponent = opposite[side];
        depthLimit = depth;
        iterationDepth = 0;
        // Thinking on the opponent's time has no budget: the search runs to
        // its depth.
        ChooseComputerMove(side, 2);
        TakeCapturedOutput();
        StopOutputCapture();
        total += nodeCount;
    }
    return total;
}

// Arguments: table in use (1) or not (0), nominal depth.
void BM_SearchWithTable(benchmark::State& state) {
    SetUpOnce();
    const auto hash = static_cast<int16_t>(state.range(0));
    const auto depth = static_cast<int16_t>(state.range(1));
    int64_t nodes = 0;
    for (auto _ : state) {
        nodes = SearchAll(hash, depth);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes_per_second"] =
        benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchWithTable)
    ->ArgNames({"hash", "depth"})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({0, 6})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond);

}  // namespace
