// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the modern engine's position: legal and pseudo-legal generation,
// making and taking back every move of a position, and perft.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/bitboard.h"
#include "engine/movegen.h"
#include "engine/position.h"

namespace {

constexpr const char* kStart = "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";
constexpr const char* kMiddlegame = "rn2q3nr/1p2pp1kp1/2C3pB1p/p1cpb2p2/4P1P1P1/P1PP5N/1P3P1PMP/RN2QK3b b Q - 0 20";
constexpr const char* kTactical = "Brb1k2r2/3p2mp1p/4qppb1n/pp6N1/N1p2CncpP/4R5/PPPPPP2P1/1RB1Q3KM b - - 1 31";

// Parses the FEN into a position returned by value, so each benchmark owns its board. A FEN that
// is refused ends the whole run, since a rate measured on a wrong board would mean nothing.
engine::Position Setup(const char* fen) {
    engine::Position pos;
    std::string error;
    if (!pos.SetFen(fen, &error)) {
        std::fprintf(stderr, "bad FEN: %s\n", error.c_str());
        std::abort();
    }
    return pos;
}

using Generator = void (*)(const engine::Position&, engine::MoveList&);

// One body times whichever generator the registration passes in. The rate counts moves and not
// calls: a position with 40 moves adds 40 per iteration, so positions with longer lists can show
// higher rates at the same time per call.
void BM_Generate(benchmark::State& state, Generator generate, const char* fen) {
    const engine::Position pos = Setup(fen);
    int64_t moves = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so the list's construction is part of the measured time.
        engine::MoveList list;
        generate(pos, list);
        benchmark::DoNotOptimize(list.entries[0]);
        moves += list.size;
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Generate, legal_start, engine::GenerateLegal, kStart);
BENCHMARK_CAPTURE(BM_Generate, legal_middlegame, engine::GenerateLegal, kMiddlegame);
BENCHMARK_CAPTURE(BM_Generate, pseudo_middlegame, engine::GeneratePseudoLegal, kMiddlegame);
BENCHMARK_CAPTURE(BM_Generate, captures_tactical, engine::GenerateCaptures, kTactical);

// The list is generated once, before timing, and stays valid only because each move is taken back
// before the next is made. A move made and unmade counts once in the rate.
void BM_DoUndo(benchmark::State& state, const char* fen) {
    engine::Position pos = Setup(fen);
    engine::MoveList list;
    engine::GenerateLegal(pos, list);
    int64_t moves = 0;
    for (auto _ : state) {
        for (const auto& e : list) {
            pos.DoMove(e.move);
            pos.UndoMove();
        }
        moves += list.size;
    }
    // Reading the key after the loop gives the final state of the position a use, so the work on
    // it is not optimized away.
    benchmark::DoNotOptimize(pos.Key());
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DoUndo, middlegame, kMiddlegame);
BENCHMARK_CAPTURE(BM_DoUndo, tactical, kTactical);

void BM_Perft(benchmark::State& state, const char* fen) {
    engine::Position pos = Setup(fen);
    const int depth = static_cast<int>(state.range(0));
    uint64_t leaves = 0;
    // The same position serves every iteration, so equal counts depend on Perft leaving it as it
    // found it.
    for (auto _ : state) leaves += engine::Perft(pos, depth);
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
// Arg gives the depth that BM_Perft reads through range(0): 4 plies here, 3 for the middlegame.
BENCHMARK_CAPTURE(BM_Perft, start, kStart)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perft, middlegame, kMiddlegame)->Arg(3)->Unit(benchmark::kMillisecond);

// The slider lookups over every square of a crowded and a sparse board.
void BM_SliderAttacks(benchmark::State& state, const char* fen) {
    const engine::Position pos = Setup(fen);
    // Taken once outside the loop, so that only the lookups are timed.
    const engine::Bitboard occupied = pos.Occupied();
    for (auto _ : state) {
        engine::Bitboard all = 0;
        // The XOR folds both lookups of every square into one value, so none of them can be left
        // out as unused.
        for (engine::Square s = 0; s < engine::kSquares; ++s)
            all ^= engine::BishopAttacks(s, occupied) ^ engine::RookAttacks(s, occupied);
        benchmark::DoNotOptimize(all);
    }
    // Each iteration makes one bishop and one rook lookup per square, hence the factor 2; the cast
    // comes first so that the product is formed in floating point.
    state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2 * engine::kSquares,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SliderAttacks, start, kStart);
BENCHMARK_CAPTURE(BM_SliderAttacks, middlegame, kMiddlegame);

}  // namespace
