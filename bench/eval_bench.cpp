// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the evaluation on middlegame positions: the full score alone (the
// root and the display's value views), a node scored in full (both attack
// maps and the full score), a node given the cheap estimate, and the two
// attack maps alone. Then the full score and the maps over the positions of
// a tree walk, which do not repeat, beside the same work on one position.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/fen.h"
#include "board/hash_keys.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_bookkeeping.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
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
constexpr int kPositions = sizeof kMiddlegames / sizeof kMiddlegames[0];

Side SetUp(int index) {
    static bool ready = false;
    if (!ready) {
        if (!SetUpTablesOnce()) std::abort();
        InitHashKeys();
        ready = true;
    }
    ev = EvalState{};
    analysis = AnalysisState{};
    ev.phase = -1;
    ev.latePhase = -1;
    ev.xwndw = 90;
    Side side = kWhite;
    std::string error;
    if (!ReadFen(kMiddlegames[index], side, error)) {
        std::fprintf(stderr, "eval_bench: %s: %s\n", kMiddlegames[index], error.c_str());
        std::abort();
    }
    pos.lastMoveTo = kNoSquare;
    PrepareEvaluation();
    return side;
}

void BM_FullScore(benchmark::State& state) {
    const Side side = SetUp(static_cast<int>(state.range(0)));
    int16_t score = 0;
    for (auto _ : state) {
        FullScore(side, score);
        benchmark::DoNotOptimize(score);
    }
    state.SetLabel("score " + std::to_string(score));
}

// A node next to the root: always scored in full.
void BM_EvaluateNodeFull(benchmark::State& state) {
    const Side side = SetUp(static_cast<int>(state.range(0)));
    iterationDepth = 4;
    int16_t bare = 0, check = 0, s = 0;
    for (auto _ : state) {
        s = EvaluateNode(side, 1, -100, 100, 0, bare, check);
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel("score " + std::to_string(s));
}

// A node at the nominal depth: always the estimate.
void BM_EvaluateNodeCheap(benchmark::State& state) {
    const Side side = SetUp(static_cast<int>(state.range(0)));
    iterationDepth = 4;
    int16_t bare = 0, check = 0;
    for (auto _ : state) {
        int16_t s = EvaluateNode(side, 4, -100, 100, 0, bare, check);
        benchmark::DoNotOptimize(s);
    }
}

// Both sides' attack maps alone, built afresh.
void BM_FillAttackMapBoth(benchmark::State& state) {
    SetUp(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FillAttackMap(kWhite, ev.attacks[kWhite]);
        FillAttackMap(kBlack, ev.attacks[kBlack]);
        benchmark::DoNotOptimize(ev.attacks);
        benchmark::ClobberMemory();
    }
}

// The same two maps from the one call that reads the board once for both.
void BM_FillAttackMaps(benchmark::State& state) {
    SetUp(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FillAttackMaps(ev.attacks[kWhite], ev.attacks[kBlack]);
        benchmark::DoNotOptimize(ev.attacks);
        benchmark::ClobberMemory();
    }
}

// A search scores each position in full about once: the processor's branch
// predictor, which learns the branches of one position (or of a few) by
// heart, meets every time a position it has not seen. The benchmarks below
// score the positions three plies from a middlegame position, in the order
// of a walk over the legal moves (neighbours differ by a move or two, as in
// a search), and, beside them, one of those positions copied to as many
// places. Every call reads its position from a place of its own, fetched a
// few calls ahead, so the two differ only in the variety of the positions:
// the difference is what the branches the predictor cannot learn cost.
struct Snapshot {
    Position position;
    int16_t attacks[2][kSquares];
    Side side;
};

constexpr size_t kMaxLeaves = 16384;

void WalkLeaves(Side side, int depth, int16_t ply, std::vector<Snapshot>& out) {
    if (depth == 0) {
        SettlePieceLists();
        Snapshot& leaf = out.emplace_back();
        FillAttackMaps(leaf.attacks[kWhite], leaf.attacks[kBlack]);
        leaf.position = pos;
        leaf.side = side;
        return;
    }
    // As in Perft: the list is made before any move of it, so what taking a
    // move back leaves of the en passant square and the last move's squares
    // is set anew by the next move made.
    MoveList(side, ply);
    const int first = plyStart[ply];
    const int last = plyStart[ply + 1];
    for (int i = first; i < last && out.size() < kMaxLeaves; ++i) {
        MoveUndo undo{};
        if (!MakeLegalMove(side, moveBuffer[i], undo)) continue;
        WalkLeaves(opposite[side], depth - 1, static_cast<int16_t>(ply + 1), out);
        UnmakeMove(side, moveBuffer[i], undo);
    }
}

// The leaves of middlegame `index`, or (repeated) the first of them in as
// many places.
std::vector<Snapshot> Leaves(int index, bool repeated) {
    const Side side = SetUp(index);
    const Position root = pos;
    std::vector<Snapshot> leaves;
    leaves.reserve(kMaxLeaves);
    plyStart[1] = 0;
    WalkLeaves(side, 3, 1, leaves);
    pos = root;
    if (repeated) leaves.assign(leaves.size(), leaves.front());
    return leaves;
}

template <typename Work>
void OverLeaves(benchmark::State& state, bool repeated, Work work) {
    const std::vector<Snapshot> leaves = Leaves(static_cast<int>(state.range(0)), repeated);
    const size_t n = leaves.size();
    size_t k = 0;
    for (auto _ : state) {
        const auto* ahead = reinterpret_cast<const char*>(&leaves[(k + 4) % n]);
        for (size_t b = 0; b < sizeof(Snapshot); b += 64) __builtin_prefetch(ahead + b);
        const Snapshot& leaf = leaves[k];
        pos = leaf.position;
        work(leaf);
        benchmark::ClobberMemory();
        if (++k == n) k = 0;
    }
    state.SetLabel(std::to_string(n) + (repeated ? " copies of one position" : " positions"));
}

void ScoreLeaf(const Snapshot& leaf) {
    std::memcpy(ev.attacks, leaf.attacks, sizeof ev.attacks);
    int16_t score = 0;
    FullScore(leaf.side, score);
    benchmark::DoNotOptimize(score);
}

void MapLeaf(const Snapshot&) {
    FillAttackMaps(ev.attacks[kWhite], ev.attacks[kBlack]);
    benchmark::DoNotOptimize(ev.attacks);
}

void BM_FullScoreLeaves(benchmark::State& state) {
    OverLeaves(state, false, ScoreLeaf);
}
void BM_FullScoreOneLeaf(benchmark::State& state) {
    OverLeaves(state, true, ScoreLeaf);
}
void BM_FillAttackMapsLeaves(benchmark::State& state) {
    OverLeaves(state, false, MapLeaf);
}
void BM_FillAttackMapsOneLeaf(benchmark::State& state) {
    OverLeaves(state, true, MapLeaf);
}

BENCHMARK(BM_FullScore)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_EvaluateNodeFull)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_EvaluateNodeCheap)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FillAttackMapBoth)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FillAttackMaps)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FullScoreLeaves)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FullScoreOneLeaf)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FillAttackMapsLeaves)->DenseRange(0, kPositions - 1);
BENCHMARK(BM_FillAttackMapsOneLeaf)->DenseRange(0, kPositions - 1);

}  // namespace
