// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-bench [--search classic|modern] [--threads N] [DEPTH]
//
// The search's signature: a search of fixed nominal depth (6 unless DEPTH is
// given, at most 16) from each of a fixed set of positions, with no time
// limit. Prints the nodes of each position, then the total node count and
// the node rate. The node count depends only on what the search does, so it
// is the same on every run and every machine; a change that should leave the
// search alone must leave it as it was.
//
// The classic engine's search is the default. With --search modern the same
// positions go to the modern engine (depth 15 unless DEPTH is given, at most
// 100), each from a new game with a table of 16 MB, so that its count is as
// fixed as the classic one's. --threads N searches each position with N
// threads on that table (modern only): the count then varies from run to run
// and the node rate is the figure to read.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/flags.h"
#include "console/clock.h"
#include "console/new_game.h"
#include "console/players.h"
#include "engine/position.h"
#include "engine/search.h"
#include "frame/tables.h"
#include "platform/console_io.h"
#include "search/driver.h"
#include "search/signature_positions.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "Usage: varnochess-bench [--search classic|modern] [--threads N] [DEPTH]\n");
    return 2;
}

constexpr int kModernDefaultDepth = 15;
constexpr int kModernMaxDepth = 100;
constexpr std::size_t kModernHashMegabytes = 16;

// The modern engine over the signature positions.
int ModernBench(int depth, int threads) {
    engine::Engine searcher;
    searcher.SetHashMegabytes(kModernHashMegabytes);
    searcher.SetThreads(threads);
    engine::SearchListener quiet;
    uint64_t total = 0;
    double seconds = 0;
    int index = 0;
    for (const char* fen : kSignaturePositions) {
        ++index;
        engine::Position pos;
        std::string error;
        if (!pos.SetFen(fen, &error)) {
            std::fprintf(stderr, "varnochess-bench: position %d refused: %s\n", index,
                         error.c_str());
            return 1;
        }
        searcher.NewGame();
        engine::SearchLimits limits;
        limits.depth = depth;
        const auto start = std::chrono::steady_clock::now();
        const engine::SearchResult result = searcher.Search(pos, limits, quiet);
        const auto stop = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(stop - start).count();
        total += result.nodes;
        std::printf("position %d: %llu nodes\n", index,
                    static_cast<unsigned long long>(result.nodes));
    }
    if (threads > 1) {
        std::printf("modern search, depth %d, %d positions, %d threads\n", depth, index, threads);
    } else {
        std::printf("modern search, depth %d, %d positions\n", depth, index);
    }
    std::printf("Total nodes: %llu\n", static_cast<unsigned long long>(total));
    std::printf("Nodes/second: %.0f\n", seconds > 0 ? total / seconds : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool modern = false;
    int threads = 0;
    int first = 1;
    while (argc > first + 1 && argv[first][0] == '-' && argv[first][1] == '-') {
        const std::string option = argv[first];
        const std::string value = argv[first + 1];
        if (option == "--search" && (value == "modern" || value == "classic")) {
            modern = value == "modern";
        } else if (option == "--threads" && threads == 0) {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 1 || n > engine::kMaxThreads) return Usage();
            threads = static_cast<int>(n);
        } else {
            return Usage();
        }
        first += 2;
    }
    if (argc > first && argv[first][0] == '-') return Usage();
    // The classic search runs on one thread only.
    if (threads > 1 && !modern) return Usage();
    const int maxDepth = modern ? kModernMaxDepth : kMaxIterationDepth;
    int depth = modern ? kModernDefaultDepth : 6;
    if (argc > first + 1) return Usage();
    if (argc == first + 1) {
        char* end = nullptr;
        const long value = std::strtol(argv[first], &end, 10);
        if (*end != '\0' || value < 1 || value > maxDepth) return Usage();
        depth = static_cast<int>(value);
    }
    if (modern) return ModernBench(depth, threads > 0 ? threads : 1);
    if (!SetUpTablesOnce()) return 1;
    // A fixed time per move, so that a new game does not ask for a level.
    level = 1;

    int32_t total = 0;
    double seconds = 0;
    int index = 0;
    for (const char* fen : kSignaturePositions) {
        ++index;
        // The screen output of the game and of the search is not wanted here.
        StartOutputCapture();
        StartNewGame();
        Side side = kWhite;
        std::string error;
        if (!ReadFen(fen, side, error)) {
            StopOutputCapture();
            std::fprintf(stderr, "varnochess-bench: position %d refused: %s\n", index,
                         error.c_str());
            return 1;
        }
        computer = side;
        opponent = opposite[side];
        depthLimit = static_cast<int16_t>(depth);
        iterationDepth = 0;
        const auto start = std::chrono::steady_clock::now();
        // Thinking on the opponent's time has no budget: the search runs to
        // its depth.
        ChooseComputerMove(side, 2);
        const auto stop = std::chrono::steady_clock::now();
        TakeCapturedOutput();
        StopOutputCapture();
        seconds += std::chrono::duration<double>(stop - start).count();
        total += nodeCount;
        std::printf("position %d: %ld nodes\n", index, static_cast<long>(nodeCount));
    }
    std::printf("depth %d, %d positions\n", depth, index);
    std::printf("Total nodes: %ld\n", static_cast<long>(total));
    std::printf("Nodes/second: %.0f\n", seconds > 0 ? total / seconds : 0.0);
    return 0;
}
