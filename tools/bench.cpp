// varnochess-bench [DEPTH]
//
// The search's signature: a search of fixed nominal depth (6 unless DEPTH is
// given, at most 16) from each of a fixed set of positions, with no time
// limit. Prints the nodes of each position, then the total node count and
// the node rate. The node count depends only on what the search does, so it
// is the same on every run and every machine; a change that should leave the
// search alone must leave it as it was.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "console/clock.h"
#include "console/new_game.h"
#include "console/players.h"
#include "frame/flags.h"
#include "frame/tables.h"
#include "platform/console_io.h"
#include "search/driver.h"

namespace {

// Opening, middle game and ending positions, with the compound men in play.
constexpr const char* kPositions[] = {
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 0 1",
    "r2ck1m2r/ppp2ppbpp/2nbpn4/3p6/3P1B4/2N1PN4/PPP1CPPPPP/R3KBM2R b - - 0 1",
    "r3k4r/ppp1mppppp/2n7/3c6/10/2N2C4/PPPM1PPPPP/R3K4R w - - 0 1",
    "10/5k4/3p6/2pP6/2P3K3/10/10/10 w - - 0 1",
    "6k3/pp3ppp2/2p7/10/3M6/10/PP3PPP2/3c2K3 b - - 0 1",
};

int Usage() {
    std::fprintf(stderr, "Usage: varnochess-bench [DEPTH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = 6;
    if (argc > 2) return Usage();
    if (argc == 2) {
        char* end = nullptr;
        const long value = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || value < 1 || value > kMaxIterationDepth) return Usage();
        depth = static_cast<int>(value);
    }
    if (!SetUpTablesOnce()) return 1;
    // A fixed time per move, so that a new game does not ask for a level.
    level = 1;

    int32_t total = 0;
    double seconds = 0;
    int index = 0;
    for (const char* fen : kPositions) {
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
