// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the game files and of the speed test's work: writing and
// reading back (with every check) a long game, and one move list of the
// start position as the "test" command generates it 10000 times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/movegen.h"
#include "console/game_files.h"
#include "console/players.h"
#include "frame/tables.h"

namespace {

void SetUpTables() {
    static bool ready = false;
    if (ready) return;
    if (!SetUpTablesOnce()) std::abort();
    InitHashKeys();
    ready = true;
}

// The start position with a record of 500 plies of knights going out and
// back, which every check of a load goes through.
void SetUpLongGame() {
    SetUpTables();
    Side side = kWhite;
    std::string error;
    ReadFen("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1", side, error);
    const Move cycle[4] = {MakeMoveWord(8, 27), MakeMoveWord(78, 57), MakeMoveWord(27, 8),
                           MakeMoveWord(57, 78)};
    for (int i = 1; i <= 500; ++i) {
        gameRecord[i] = GameRecord{};
        gameRecord[i].move = cycle[(i - 1) % 4];
        gameRecord[i].capturedSide = kNeutral;
    }
    pos.gameLength = 500;
    computer = kBlack;
    opponent = kWhite;
}

std::string TempName() {
    char name[] = "/tmp/varno-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

void BM_SaveGameOf500Plies(benchmark::State& state) {
    SetUpLongGame();
    const std::string name = TempName();
    for (auto _ : state) benchmark::DoNotOptimize(WriteGameFile(name.c_str()));
    unlink(name.c_str());
}
BENCHMARK(BM_SaveGameOf500Plies);

void BM_ReadAndCheckGameOf500Plies(benchmark::State& state) {
    SetUpLongGame();
    const std::string name = TempName();
    WriteGameFile(name.c_str());
    static GameFileImage image;
    for (auto _ : state) {
        if (!ReadGameFile(name.c_str(), image)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(image.gameLength);
    }
    unlink(name.c_str());
}
BENCHMARK(BM_ReadAndCheckGameOf500Plies);

void BM_MoveListOfTheStartPosition(benchmark::State& state) {
    SetUpLongGame();
    for (auto _ : state) {
        MoveList(kWhite, 2);
        benchmark::DoNotOptimize(plyStart[3]);
    }
    state.counters["moves/s"] = benchmark::Counter(
        static_cast<double>(plyStart[3] - plyStart[2]) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoveListOfTheStartPosition);

}  // namespace
