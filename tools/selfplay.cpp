// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-selfplay: games of the modern engine against itself, written
// out as positions labelled with each game's result, the data the weight
// tuner (varnochess-tune) learns from.
//
//   varnochess-selfplay --out FILE [--games 20000] [--threads 8]
//                       [--nodes 3000 | --depth N] [--random-plies 8]
//                       [--seed 1] [--hash 8]
//
// Every game starts from a few uniformly random legal plies (a line whose
// end the evaluation scores beyond 1.5 pawns either way is drawn again), so
// games differ; after that both sides search a fixed number of nodes (or a
// fixed depth) a move. Each thread owns its engine and plays its share of
// the games. A game ends by the rules (mate, stalemate, threefold
// repetition, fifty moves, bare material), or early when the searches agree
// for a while that it is decided or dead: won when the mover's score stays
// beyond a margin for eight plies in a row, drawn when it stays within ten
// centipawns for forty plies past move forty, drawn at 500 plies.
//
// Output: one line a position, "FEN;result" with the result from White's
// view (1, 0.5 or 0). The random plies are not written, nor any position in
// check (its score says little about the game). A summary goes to stderr:
// the results, and how many games ended each way.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"

namespace {

using namespace engine;

struct Options {
    std::string out;
    int games = 20000;
    int threads = 8;
    uint64_t nodes = 3000;
    int depth = 0;
    int randomPlies = 8;
    unsigned seed = 1;
    int hash = 8;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr,
                 "%s\nusage: varnochess-selfplay --out FILE [--games N] [--threads N] [--nodes N | --depth N]\n"
                 "                           [--random-plies N] [--seed N] [--hash MB]\n",
                 why.c_str());
    std::exit(2);
}

constexpr Score kWinMargin = 1000;   // the mover's score past which a game is taken as won
constexpr int kWinPlies = 8;
constexpr Score kDrawMargin = 10;    // within which it is taken as dead
constexpr int kDrawPlies = 40;
constexpr int kDrawAfterPly = 80;
constexpr int kMaxPlies = 500;

// Random legal plies from the start, redrawn until the position left is a
// game still to play and not lopsided.
Position RandomOpening(std::mt19937_64& rng, int plies) {
    for (;;) {
        Position pos;
        bool ok = true;
        for (int i = 0; i < plies && ok; ++i) {
            MoveList moves;
            GenerateLegal(pos, moves);
            if (moves.size == 0) ok = false;
            else pos.DoMove(moves.entries[rng() % moves.size].move);
        }
        MoveList moves;
        GenerateLegal(pos, moves);
        if (ok && moves.size > 0 && !pos.InCheck() && std::abs(Evaluate(pos)) <= 150) return pos;
    }
}

struct Game {
    int white = 0;  // 1 White won, 0 drawn, -1 Black won
    std::vector<std::string> fens;
    const char* end = "";
};

Game PlayGame(Engine& engine, std::mt19937_64& rng, const Options& opt) {
    Game game;
    Position pos = RandomOpening(rng, opt.randomPlies);
    engine.NewGame();
    SearchLimits limits;
    limits.nodes = opt.depth ? 0 : opt.nodes;
    limits.depth = opt.depth;
    SearchListener silent;
    int winning = 0, dead = 0;
    for (int ply = 0;; ++ply) {
        MoveList moves;
        GenerateLegal(pos, moves);
        if (moves.size == 0) {
            game.white = pos.InCheck() ? (pos.SideToMove() == kWhite ? -1 : 1) : 0;
            game.end = pos.InCheck() ? "mate" : "stalemate";
            return game;
        }
        if (pos.HalfmoveClock() >= 100) return game.end = "fifty moves", game;
        if (pos.RepeatedAtLeast(2)) return game.end = "repetition", game;
        if (pos.InsufficientMaterial()) return game.end = "material", game;
        if (ply >= kMaxPlies) return game.end = "length", game;

        const SearchResult result = engine.Search(pos, limits, silent);
        if (result.best == kNoMove) return game.end = "no move", game;
        const Score white = pos.SideToMove() == kWhite ? result.score : -result.score;
        winning = std::abs(white) >= kWinMargin && (winning == 0 || (winning > 0) == (white > 0))
                      ? (white > 0 ? std::max(winning, 0) + 1 : std::min(winning, 0) - 1)
                      : 0;
        if (std::abs(winning) >= kWinPlies) {
            game.white = winning > 0 ? 1 : -1;
            game.end = "adjudicated win";
            return game;
        }
        dead = std::abs(white) <= kDrawMargin && ply >= kDrawAfterPly ? dead + 1 : 0;
        if (dead >= kDrawPlies) return game.end = "adjudicated draw", game;

        if (!pos.InCheck()) game.fens.push_back(pos.Fen());
        pos.DoMove(result.best);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage("no value after " + arg);
            return argv[++i];
        };
        if (arg == "--out") opt.out = value();
        else if (arg == "--games") opt.games = std::atoi(value().c_str());
        else if (arg == "--threads") opt.threads = std::atoi(value().c_str());
        else if (arg == "--nodes") opt.nodes = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--depth") opt.depth = std::atoi(value().c_str());
        else if (arg == "--random-plies") opt.randomPlies = std::atoi(value().c_str());
        else if (arg == "--seed") opt.seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        else if (arg == "--hash") opt.hash = std::atoi(value().c_str());
        else Usage("unknown argument " + arg);
    }
    if (opt.out.empty()) Usage("--out is needed");
    if (opt.games < 1 || opt.threads < 1 || opt.randomPlies < 0 || opt.hash < 1 ||
        (opt.depth <= 0 && opt.nodes == 0)) {
        Usage("bad numbers");
    }
    FILE* out = std::fopen(opt.out.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "%s cannot be written\n", opt.out.c_str());
        return 1;
    }

    std::atomic<int> next{0};
    std::mutex lock;  // guards the file and the tallies below
    long long positions = 0;
    int results[3] = {0, 0, 0};  // Black wins, draws, White wins
    std::map<std::string, int> endings;  // how the games ended, by name
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

    std::vector<std::thread> workers;
    for (int t = 0; t < opt.threads; ++t) {
        workers.emplace_back([&] {
            Engine engine;
            engine.SetHashMegabytes(static_cast<std::size_t>(opt.hash));
            for (int g = next++; g < opt.games; g = next++) {
                // The game's number, not the thread, seeds it: a run's games
                // are the same whatever the number of threads.
                std::mt19937_64 rng(opt.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(g));
                const Game game = PlayGame(engine, rng, opt);
                const char* label = game.white > 0 ? "1" : game.white < 0 ? "0" : "0.5";
                std::lock_guard<std::mutex> hold(lock);
                for (const std::string& fen : game.fens) std::fprintf(out, "%s;%s\n", fen.c_str(), label);
                positions += static_cast<long long>(game.fens.size());
                ++results[game.white + 1];
                ++endings[game.end];
                const int done = results[0] + results[1] + results[2];
                if (done % 500 == 0) {
                    std::fprintf(stderr, "%d games, %lld positions, %.0f s\n", done, positions, seconds());
                }
            }
        });
    }
    for (std::thread& w : workers) w.join();
    const bool written = std::fclose(out) == 0;
    std::fprintf(stderr,
                 "%d games (White +%d =%d -%d), %lld positions in %.0f s, %s a move, %d threads\n", opt.games,
                 results[2], results[1], results[0], positions, seconds(),
                 opt.depth ? ("depth " + std::to_string(opt.depth)).c_str()
                           : (std::to_string(opt.nodes) + " nodes").c_str(),
                 opt.threads);
    std::string ends;
    for (const auto& [how, count] : endings) ends += (ends.empty() ? "" : ", ") + how + " " + std::to_string(count);
    std::fprintf(stderr, "endings: %s\n", ends.c_str());
    if (!written) {
        std::fprintf(stderr, "%s could not be written whole\n", opt.out.c_str());
        return 1;
    }
    return 0;
}
