// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the move generators, the attack test and perft.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "frame/tables.h"

namespace {

constexpr const char* kStart =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";
constexpr const char* kMiddlegame =
    "rn2q3nr/1p2pp1kp1/2C3pB1p/p1cpb2p2/4P1P1P1/P1PP5N/1P3P1PMP/RN2QK3b b Q - 0 20";
// Many men in contact: a position for the capture generator.
constexpr const char* kTactical =
    "Brb1k2r2/3p2mp1p/4qppb1n/pp6N1/N1p2CncpP/4R5/PPPPPP2P1/1RB1Q3KM b - - 1 31";

// Loads the FEN into the program's global board state and returns only the side to move, so each
// call replaces the position of the benchmark before it. The tables and hash keys are built on the
// first call alone; the plain static flag assumes calls from one thread.
Side Setup(const char* fen) {
    static bool ready = false;
    if (!ready) {
        if (!SetUpTablesOnce()) std::abort();
        InitHashKeys();
        ready = true;
    }
    Side side = kWhite;
    std::string error;
    if (!ReadFen(fen, side, error)) {
        std::fprintf(stderr, "bad FEN: %s\n", error.c_str());
        std::abort();
    }
    // The moves of a ply lie in moveBuffer from plyStart[ply] up to, but not including,
    // plyStart[ply + 1]. Ply 1 must therefore have its start set before a generator is called for
    // it.
    plyStart[1] = 0;
    return side;
}

void BM_MoveList(benchmark::State& state, const char* fen) {
    const Side side = Setup(fen);
    int64_t moves = 0;
    for (auto _ : state) {
        // Ply 1 starts at 0 each time, so every pass overwrites the same slots. With 30 moves
        // plyStart[2] becomes 30, and the difference below adds 30.
        MoveList(side, 1);
        benchmark::DoNotOptimize(moveBuffer[0]);
        moves += plyStart[2] - plyStart[1];
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_MoveList, start, kStart);
BENCHMARK_CAPTURE(BM_MoveList, middlegame, kMiddlegame);

void BM_CaptureList(benchmark::State& state, const char* fen) {
    const Side side = Setup(fen);
    int64_t moves = 0;
    for (auto _ : state) {
        // Fills the same ply 1 range as MoveList, so the count is again the difference of the two
        // starts.
        CaptureList(side, 1);
        benchmark::DoNotOptimize(moveBuffer[0]);
        moves += plyStart[2] - plyStart[1];
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_CaptureList, tactical, kTactical);
BENCHMARK_CAPTURE(BM_CaptureList, middlegame, kMiddlegame);

// Every square of the board asked for both sides.
void BM_SquareAttacked(benchmark::State& state, const char* fen) {
    // The side returned is not needed, as each square is asked for both colours.
    Setup(fen);
    int64_t calls = 0;
    for (auto _ : state) {
        int attacked = 0;
        for (Square sq = 0; sq < kSquares; ++sq)
            attacked += SquareAttacked(sq, kWhite) + SquareAttacked(sq, kBlack);
        // Summing the answers into one value that is used keeps every call in the loop.
        benchmark::DoNotOptimize(attacked);
        calls += 2 * kSquares;
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SquareAttacked, start, kStart);
BENCHMARK_CAPTURE(BM_SquareAttacked, middlegame, kMiddlegame);

void BM_PerftStart(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    uint64_t nodes = 0;
    for (auto _ : state) {
        // Set up inside the timed loop, so each run starts from a freshly read position; the time
        // includes reading the FEN, and the table building too if no earlier benchmark has done
        // it.
        const Side side = Setup(kStart);
        nodes += Perft(side, depth, 1);
    }
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftStart)->Arg(4)->ArgName("depth")->Unit(benchmark::kMillisecond);
// Iterations(1) fixes this deeper run at a single pass instead of letting the library choose the
// number.
BENCHMARK(BM_PerftStart)->Arg(5)->ArgName("depth")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
