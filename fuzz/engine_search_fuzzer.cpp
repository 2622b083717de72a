// SPDX-License-Identifier: GPL-3.0-or-later
// The modern search on any position its reader accepts. The input is a FEN,
// then (after a newline) up to three bytes of settings: the deepest
// iteration (1 to 6), the node limit (100 to 2000) and the number of best
// lines (1 to 3). The move returned must be legal, or kNoMove exactly when
// the position has no legal move; every line reported must be a sequence of
// legal moves from the root, and its first move one of the root's.
#include <string>
#include <vector>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/types.h"
#include "fuzz_support.h"

namespace {

struct Recorder : engine::SearchListener {
    std::vector<engine::SearchReport> reports;
    void OnReport(const engine::SearchReport& r) override { reports.push_back(r); }
};

engine::Engine& SharedEngine() {
    static engine::Engine* e = [] {
        auto* made = new engine::Engine;
        made->SetHashMegabytes(1);
        made->SetThreads(1);
        return made;
    }();
    return *e;
}

std::string LineText(const std::vector<engine::Move>& pv) {
    std::string text;
    for (engine::Move m : pv) text += engine::MoveText(m) + ' ';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 300) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string fen = input.substr(0, newline);
    const std::string settings = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    auto setting = [&](size_t i) { return i < settings.size() ? static_cast<unsigned char>(settings[i]) : 0u; };

    engine::Position root;
    if (!root.SetFen(fen)) return 0;
    const std::string rootFen = root.Fen();

    engine::SearchLimits limits;
    limits.depth = 1 + static_cast<int>(setting(0) % 6);
    limits.nodes = 2000 - 100 * static_cast<uint64_t>(setting(1) % 20);
    limits.multiPV = 1 + static_cast<int>(setting(2) % 3);

    engine::Engine& e = SharedEngine();
    e.NewGame();
    Recorder recorder;
    const engine::SearchResult result = e.Search(root, limits, recorder);
    const std::string where = fen + "\ndepth " + std::to_string(limits.depth) + ", nodes " +
                              std::to_string(limits.nodes) + ", lines " + std::to_string(limits.multiPV);

    if (root.Fen() != rootFen) Fault("the search changed the root position", where);
    engine::MoveList legal;
    engine::GenerateLegal(root, legal);
    if (legal.size == 0) {
        if (result.best != engine::kNoMove)
            Fault("a move was returned where there is none", where + "\nmove " + engine::MoveText(result.best));
    } else if (result.best == engine::kNoMove) {
        Fault("no move was returned where there are legal ones", where);
    } else if (!legal.Contains(result.best)) {
        Fault("the move returned is not legal", where + "\nmove " + engine::MoveText(result.best));
    }

    for (const engine::SearchReport& r : recorder.reports) {
        engine::Position line = root;
        for (size_t i = 0; i < r.pv.size(); ++i) {
            engine::MoveList here;
            engine::GenerateLegal(line, here);
            if (!here.Contains(r.pv[i]))
                Fault("a reported line holds an illegal move",
                      where + "\nline " + LineText(r.pv) + "\nmove " + std::to_string(i + 1) + " is illegal in " +
                          line.Fen());
            line.DoMove(r.pv[i]);
        }
    }
    return 0;
}
