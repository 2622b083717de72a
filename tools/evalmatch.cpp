// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-evalmatch: the modern engine against itself, each side with
// its own table of evaluation weights, to weigh a change of the weights (a
// term switched off is a term whose weights are zero) without building two
// programs. Both sides run the same search under the same node or time
// limit; each owns its engine, so nothing learned by one reaches the other.
//
//   varnochess-evalmatch --b new-weights.cpp [--a old-weights.cpp]
//                        [--pairs 100] [--nodes 20000 | --ms 50]
//                        [--concurrency 6] [--seed 1]
//
// A table file is anything holding the table as weights.cpp does (weights.cpp
// itself will do); without --a the side A plays the committed table. Games
// come in pairs: one opening of random moves, played once with each colour.
// The result is B's: wins, draws, losses, the score and the Elo difference
// with its 95 % margin.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/weights.h"

namespace {

using namespace engine;

struct Options {
    std::string fileA, fileB;
    int pairs = 50;
    uint64_t nodes = 20000;
    int64_t ms = 0;
    int concurrency = 1;
    unsigned seed = 1;
    int openingPlies = 8;
    std::string record;  // where to write the quiet positions of the games with their results
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: varnochess-evalmatch --b FILE [--a FILE] [--pairs N] [--nodes N | --ms N]\n"
                 "                            [--concurrency N] [--seed N] [--opening-plies N]\n",
                 why);
    std::exit(2);
}

bool LoadTable(const std::string& file, Weights& w) {
    if (file.empty()) {
        w = kDefaultWeights;
        return true;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !ParseWeights(text.str(), w, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), in ? error.c_str() : "cannot be read");
        return false;
    }
    return true;
}

class Quiet : public SearchListener {};

// 1 for a White win, 0 for a draw, -1 for a Black win.
int PlayGame(const Options& opt, const Weights tables[2], const std::vector<Move>& opening, bool bIsWhite,
             Engine engines[2], std::vector<std::string>* kept) {
    Position pos;
    for (Move m : opening) pos.DoMove(m);
    for (int e = 0; e < 2; ++e) engines[e].NewGame();
    SearchLimits limits;
    limits.nodes = opt.ms ? 0 : opt.nodes;
    limits.softMs = opt.ms;
    limits.hardMs = opt.ms * 2;
    Quiet quiet;
    int decisive = 0;  // plies in a row both sides saw one side far ahead
    Score lastScore = 0;
    for (int ply = 0; ply < 500; ++ply) {
        MoveList moves;
        GenerateLegal(pos, moves);
        if (moves.size == 0) return pos.InCheck() ? (pos.SideToMove() == kWhite ? -1 : 1) : 0;
        if (pos.HalfmoveClock() >= 100 || pos.RepeatedAtLeast(2) || pos.InsufficientMaterial()) return 0;
        const Color mover = pos.SideToMove();
        const int side = (mover == kWhite) == bIsWhite ? 1 : 0;  // 1: B to move
        weights = tables[side];
        const SearchResult result = engines[side].Search(pos, limits, quiet);
        if (result.best == kNoMove) return 0;
        // A score from White's view; the game is given up once both sides
        // agree for eight plies that one of them is lost.
        const Score white = mover == kWhite ? result.score : -result.score;
        if (std::abs(white) >= 1200 && std::abs(lastScore) >= 1200 && (white > 0) == (lastScore > 0)) {
            if (++decisive >= 8) return white > 0 ? 1 : -1;
        } else {
            decisive = 0;
        }
        lastScore = white;
        // A position for tuning: not in check, its best move no capture or
        // promotion, and no mate in sight.
        if (kept && !pos.InCheck() && !pos.IsCapture(result.best) && KindOf(result.best) != kPromotion &&
            !IsMateScore(result.score)) {
            kept->push_back(pos.Fen());
        }
        pos.DoMove(result.best);
    }
    return 0;
}

std::vector<Move> Opening(unsigned seed, int pair, int plies) {
    std::mt19937 rng(seed * 100003u + static_cast<unsigned>(pair));
    for (;;) {
        Position pos;
        std::vector<Move> line;
        for (int i = 0; i < plies; ++i) {
            MoveList moves;
            GenerateLegal(pos, moves);
            if (moves.size == 0) break;
            const Move m = moves.entries[rng() % moves.size].move;
            line.push_back(m);
            pos.DoMove(m);
        }
        MoveList moves;
        GenerateLegal(pos, moves);
        // An opening must leave a game to play, not one side a piece down.
        if (static_cast<int>(line.size()) == plies && moves.size > 0 && std::abs(Evaluate(pos)) < 150) return line;
    }
}

struct Tally {
    int wins = 0, draws = 0, losses = 0;  // B's
};

Tally PlaySlice(const Options& opt, const Weights tables[2], int first, int step) {
    Tally t;
    FILE* record = nullptr;
    if (!opt.record.empty()) record = std::fopen((opt.record + "." + std::to_string(first)).c_str(), "w");
    Engine engines[2];
    for (Engine& e : engines) e.SetHashMegabytes(16);
    for (int pair = first; pair < opt.pairs; pair += step) {
        // The opening is chosen under the committed table, whoever plays.
        weights = kDefaultWeights;
        const std::vector<Move> opening = Opening(opt.seed, pair, opt.openingPlies);
        for (int bWhite = 0; bWhite < 2; ++bWhite) {
            std::vector<std::string> positions;
            const int white = PlayGame(opt, tables, opening, bWhite != 0, engines, record ? &positions : nullptr);
            for (const std::string& fen : positions) {
                std::fprintf(record, "%s;%s\n", fen.c_str(), white > 0 ? "1" : white < 0 ? "0" : "0.5");
            }
            const int forB = bWhite ? white : -white;
            if (forB > 0) ++t.wins;
            else if (forB < 0) ++t.losses;
            else ++t.draws;
        }
    }
    if (record) std::fclose(record);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(("no value after " + arg).c_str());
            return argv[++i];
        };
        if (arg == "--a") opt.fileA = value();
        else if (arg == "--b") opt.fileB = value();
        else if (arg == "--pairs") opt.pairs = std::atoi(value().c_str());
        else if (arg == "--nodes") opt.nodes = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--ms") opt.ms = std::atoll(value().c_str());
        else if (arg == "--concurrency") opt.concurrency = std::atoi(value().c_str());
        else if (arg == "--seed") opt.seed = static_cast<unsigned>(std::atoi(value().c_str()));
        else if (arg == "--opening-plies") opt.openingPlies = std::atoi(value().c_str());
        else if (arg == "--record") opt.record = value();
        else Usage(("unknown argument " + arg).c_str());
    }
    if (opt.fileB.empty()) Usage("--b is needed");
    if (opt.pairs < 1 || opt.concurrency < 1 || (opt.ms <= 0 && opt.nodes == 0)) Usage("bad numbers");

    Weights tables[2];
    if (!LoadTable(opt.fileA, tables[0]) || !LoadTable(opt.fileB, tables[1])) return 1;

    // Each worker is a process of its own: the table the evaluation reads is
    // one per process, so two tables can only alternate within one.
    std::vector<int> readers;
    for (int k = 0; k < opt.concurrency; ++k) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            close(fds[0]);
            const Tally t = PlaySlice(opt, tables, k, opt.concurrency);
            const int out[3] = {t.wins, t.draws, t.losses};
            if (write(fds[1], out, sizeof out) != static_cast<ssize_t>(sizeof out)) _exit(1);
            _exit(0);
        }
        close(fds[1]);
        readers.push_back(fds[0]);
    }
    Tally total;
    bool ok = true;
    for (int fd : readers) {
        int in[3];
        if (read(fd, in, sizeof in) != static_cast<ssize_t>(sizeof in)) ok = false;
        else {
            total.wins += in[0];
            total.draws += in[1];
            total.losses += in[2];
        }
        close(fd);
    }
    while (wait(nullptr) > 0) {
    }
    if (!ok) {
        std::fprintf(stderr, "a worker failed\n");
        return 1;
    }

    const int games = total.wins + total.draws + total.losses;
    const double score = (total.wins + 0.5 * total.draws) / games;
    // The spread of one game's result around the mean, for the margin.
    const double var = (total.wins * (1 - score) * (1 - score) + total.draws * (0.5 - score) * (0.5 - score) +
                        total.losses * score * score) /
                       games;
    const double margin = 1.96 * std::sqrt(var / games);
    auto elo = [](double s) {
        s = std::min(std::max(s, 1e-3), 1 - 1e-3);
        return -400.0 * std::log10(1.0 / s - 1.0);
    };
    std::printf("B: +%d =%d -%d of %d games, score %.1f%%, Elo %+.1f (95%%: %+.1f .. %+.1f)\n", total.wins,
                total.draws, total.losses, games, 100 * score, elo(score), elo(score - margin),
                elo(score + margin));
    return 0;
}
