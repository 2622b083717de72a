// Speed of the attack maps alone: both sides' maps of the six middlegame
// positions that eval_bench scores, built afresh by FillAttackMap.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board_model.h"
#include "board/fen.h"
#include "board/hash_keys.h"
#include "eval/evaluate.h"
#include "frame/tables.h"

namespace {

const char* const kMiddlegames[] = {
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 4 4",
    "r2cqk1bnr/ppp2ppppp/2nbp5/3p2m3/3P1B4/2N1PN4/PPP2PPPPP/R2CQKMB1R w KQkq - 0 6",
    "2rcqr1mk1/pp1b1ppbpp/2np1n4/2p1p5/2P1P5/2NP1N4/PPBB1PPQPP/2RC1RMK2 w - - 0 12",
    "r3kr4/pp1c1pp1pp/2nqb1m3/2pp4n1/3P1P4/2P1BNM3/PP2Q1PPPP/R1C2RK3 b - - 0 14",
    "4r1k2r/1p1m2ppp1/p1n1qc1n2/2pp4p1/3P1P4/2PBQ1NP2/PP3C1PP1/1M2R1K2R w - - 0 18",
    "6rk2/1p3m1pp1/p2q1c2p1/2p1p5/2P1P2N2/1P1Q1C1P2/P5PPP1/5MK3 w - - 0 24",
};
// The count follows the array: six pointers divided by the size of one gives 6, so DenseRange
// below runs the arguments 0 to 5.
constexpr int kPositions = sizeof kMiddlegames / sizeof kMiddlegames[0];

// The library may call a benchmark function several times while it settles on an iteration count,
// so the tables and keys are built on the first call only, while the position is read on every
// call.
void SetUp(int index) {
    static bool ready = false;
    if (!ready) {
        if (!SetUpTablesOnce()) std::abort();
        InitHashKeys();
        ready = true;
    }
    // The side read from the FEN goes no further, since both maps are filled whoever is to move.
    Side side = kWhite;
    std::string error;
    if (!ReadFen(kMiddlegames[index], side, error)) {
        std::fprintf(stderr, "attack_map_bench: %s: %s\n", kMiddlegames[index], error.c_str());
        std::abort();
    }
}

void BM_FillAttackMapBoth(benchmark::State& state) {
    SetUp(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FillAttackMap(kWhite, ev.attacks[kWhite]);
        FillAttackMap(kBlack, ev.attacks[kBlack]);
        // Nothing here reads the maps, so these two calls keep the compiler from dropping the
        // stores that are being timed.
        benchmark::DoNotOptimize(ev.attacks);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FillAttackMapBoth)->DenseRange(0, kPositions - 1);

}  // namespace
