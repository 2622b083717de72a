// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-perft [--divide] [--search classic|modern] FEN DEPTH
//
// Counts the legal move sequences of DEPTH plies from the position FEN and
// prints the count as the last line. With --divide, first one line per legal
// root move in coordinate form with the count below it ("g1f3: 1234").
// --search picks the engine whose move generator counts: the classic one
// (the default) or the modern one (src/engine).

#include "board/perft.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hash_keys.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "frame/tables.h"

namespace {

int Usage(const char* problem) {
    if (problem != nullptr) std::fprintf(stderr, "varnochess-perft: %s\n", problem);
    std::fprintf(stderr, "Usage: varnochess-perft [--divide] [--search classic|modern] FEN DEPTH\n");
    return 2;
}

bool ReadDepth(const char* text, int& depth) {
    if (*text == '\0' || std::strlen(text) > 3) return false;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    depth = std::atoi(text);
    return depth <= kMaxPerftDepth;
}

// The count with the modern engine's position and generator.
int ModernPerft(const char* fen, int depth, bool divide) {
    engine::Position position;
    std::string error;
    if (!position.SetFen(fen, &error)) return Usage(("bad FEN: " + error).c_str());
    uint64_t total = 0;
    if (divide) {
        engine::MoveList moves;
        engine::GenerateLegal(position, moves);
        for (const engine::ScoredMove& entry : moves) {
            if (depth <= 0) break;
            position.DoMove(entry.move);
            const uint64_t below = engine::Perft(position, depth - 1);
            position.UndoMove();
            std::printf("%s: %" PRIu64 "\n", engine::MoveText(entry.move).c_str(), below);
            total += below;
        }
        if (depth == 0) total = 1;
    } else {
        total = engine::Perft(position, depth);
    }
    std::printf("%" PRIu64 "\n", total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool divide = false;
    bool modern = false;
    int first = 1;
    while (argc - first > 2) {
        if (std::strcmp(argv[first], "--divide") == 0) {
            divide = true;
            ++first;
        } else if (std::strcmp(argv[first], "--search") == 0 && argc - first > 3) {
            if (std::strcmp(argv[first + 1], "modern") == 0) {
                modern = true;
            } else if (std::strcmp(argv[first + 1], "classic") == 0) {
                modern = false;
            } else {
                return Usage("--search takes classic or modern");
            }
            first += 2;
        } else {
            break;
        }
    }
    if (argc - first != 2) return Usage(nullptr);
    int depth = 0;
    if (!ReadDepth(argv[first + 1], depth)) {
        const std::string problem =
            "DEPTH must be a number from 0 to " + std::to_string(kMaxPerftDepth);
        return Usage(problem.c_str());
    }
    if (modern) return ModernPerft(argv[first], depth, divide);

    if (!SetUpTablesOnce()) {
        std::fprintf(stderr, "varnochess-perft: cannot allocate the tables\n");
        return 1;
    }
    InitHashKeys();

    Side side = kWhite;
    std::string error;
    if (!ReadFen(argv[first], side, error)) return Usage(("bad FEN: " + error).c_str());
    // The side that has just moved must not be in check: a move taking its
    // king would break the piece lists.
    if (SquareAttacked(pos.pieceList[opposite[side]][0], side))
        return Usage("bad FEN: the side not to move is in check");

    uint64_t total = 0;
    if (divide) {
        static PerftDivideLine lines[kMoveBufferSize];
        const int count = PerftDivide(side, depth, lines);
        for (int i = 0; i < count; ++i) {
            std::printf("%s: %" PRIu64 "\n", CoordinateText(lines[i].move).c_str(), lines[i].count);
            total += lines[i].count;
        }
        if (depth == 0) total = 1;
    } else {
        plyStart[1] = 0;
        total = Perft(side, depth, 1);
    }
    std::printf("%" PRIu64 "\n", total);
    return 0;
}
