// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the search: a whole search of fixed nominal depth from an opening
// and a middle-game position, as the computer thinks on the opponent's time
// (no time limit). The rate is in nodes per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "console/clock.h"
#include "console/new_game.h"
#include "console/players.h"
#include "frame/tables.h"
#include "platform/console_io.h"
#include "search/driver.h"

namespace {

const char* const kPositions[] = {
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 4 4",
    "r2ck1m2r/ppp2ppbpp/2nbpn4/3p6/3P1B4/2N1PN4/PPP1CPPPPP/R3KBM2R b - - 0 1",
};

// A new game with the position set up and the computer to move.
Side SetUp(int index) {
    if (!SetUpTablesOnce()) std::abort();
    level = 1;  // so that a new game does not ask for a level
    StartNewGame();
    Side side = kWhite;
    std::string error;
    if (!ReadFen(kPositions[index], side, error)) {
        std::fprintf(stderr, "search_bench: %s: %s\n", kPositions[index], error.c_str());
        std::abort();
    }
    computer = side;
    opponent = opposite[side];
    return side;
}

void BM_Search(benchmark::State& state) {
    StartOutputCapture();
    const int index = static_cast<int>(state.range(0));
    const auto depth = static_cast<int16_t>(state.range(1));
    int64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Side side = SetUp(index);
        depthLimit = depth;
        iterationDepth = 0;
        state.ResumeTiming();
        ChooseComputerMove(side, 2);
        nodes += nodeCount;
        TakeCapturedOutput();
    }
    StopOutputCapture();
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Search)->Args({0, 5})->Args({1, 5})->Unit(benchmark::kMillisecond);

}  // namespace
