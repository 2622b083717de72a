// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the modern engine's static evaluation: over a fixed set of
// positions from seeded random games (openings, middlegames, endings alike,
// so that no single position's branches are learned), and over one
// middlegame position alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/position.h"

namespace {

// The board is ten files wide: in rn2q3nr the men and gaps add up to 1+1+2+1+3+1+1 = 10.
constexpr const char* kMiddlegame =
    "rn2q3nr/1p2pp1kp1/2C3pB1p/p1cpb2p2/4P1P1P1/P1PP5N/1P3P1PMP/RN2QK3b b Q - 0 20";

// The static is filled by the first call, which the benchmark makes before its timed loop; later
// calls return the same vector, of at most 64 * 120 = 7680 positions.
const std::vector<engine::Position>& GamePositions() {
    static const std::vector<engine::Position> positions = [] {
        std::vector<engine::Position> out;
        std::mt19937 rng(7);
        for (int game = 0; game < 64; ++game) {
            engine::Position pos;
            for (int ply = 0; ply < 120; ++ply) {
                engine::MoveList moves;
                engine::GenerateLegal(pos, moves);
                // Ends a finished game early and keeps the modulo below from dividing by zero.
                if (moves.size == 0) break;
                // The standard fixes mt19937's output for a given seed, so the choices do not hang
                // on a library's own distribution code.
                pos.DoMove(moves.entries[rng() % moves.size].move);
                engine::Position copy;
                copy.SetFen(pos.Fen());
                out.push_back(copy);
            }
        }
        return out;
    }();
    return positions;
}

void BM_EvaluateGamePositions(benchmark::State& state) {
    const std::vector<engine::Position>& positions = GamePositions();
    std::size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += engine::Evaluate(positions[i]);
        // Wraps with a compare, which spares the timed loop a division.
        if (++i == positions.size()) i = 0;
    }
    // Using the sum keeps the compiler from dropping the evaluations.
    benchmark::DoNotOptimize(sum);
    state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateGamePositions);

void BM_EvaluateOnePosition(benchmark::State& state) {
    engine::Position pos;
    std::string error;
    if (!pos.SetFen(kMiddlegame, &error)) {
        std::fprintf(stderr, "bad FEN: %s\n", error.c_str());
        std::abort();
    }
    // The position never changes here, so the branch predictor can learn its branches.
    for (auto _ : state) benchmark::DoNotOptimize(engine::Evaluate(pos));
    state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateOnePosition);

}  // namespace
