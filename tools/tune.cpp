// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-tune: fits the evaluation's weights to game results (Texel's
// method). Each position, with the result of the game it came from, says how
// likely a win its score should mean; the tool moves the weights one step at
// a time, keeping each step that lowers the mean squared error between the
// results and the win chances the scores predict, and writes the table back
// as source.
//
// Only quiet positions are kept: not in check, and where the engine's
// quiescence search returns the static score, so that no capture pending on
// the board decides what the score should have said. The scale K between
// scores and win chances is fitted first, on the weights as read, and then
// held while every weight moves. A weight's step starts at a few units
// (five for material) and halves, down to one, whenever a whole pass over
// the table finds no step that helps.
//
//   varnochess-tune --out new-weights.cpp [--source src/engine/weights.cpp]
//                   [--seconds 300] [--threads 8] [--groups material,tempo]
//                   positions-file...
//
// A positions file has one line a position: "FEN;result", the result from
// White's view (1, 0.5 or 0); `varnochess-selfplay` writes them (and so does
// `varnochess-evalmatch --record`).
// Every tenth position is held out: its error is printed beside the fitted
// one, so a fit that only learns its own positions shows. The output is the
// source file with its table replaced; weigh it with evalmatch before
// committing it, since a lower error is no proof of strength.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/evaluate.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/weights.h"

namespace {

using namespace engine;

struct Sample {
    Position pos;
    float result;
    int sign;  // turns the side to move's score into White's
};

struct Options {
    std::string out;
    std::string source = "src/engine/weights.cpp";
    double seconds = 300;
    int threads = 8;
    std::vector<std::string> groups;
    std::vector<std::string> files;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr,
                 "%s\nusage: varnochess-tune --out FILE [--source FILE] [--seconds N] [--threads N]\n"
                 "                       [--groups NAME,NAME..] positions-file...\n",
                 why.c_str());
    std::exit(2);
}

// The mean squared error of samples [from, to) under the current weights.
// The threads only read the table, which stays still while they run.
double Error(const std::vector<Sample>& samples, std::size_t from, std::size_t to, double k, int threads) {
    std::vector<double> part(threads, 0.0);
    std::vector<std::thread> workers;
    const std::size_t n = to - from;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            double sum = 0;
            for (std::size_t i = from + n * t / threads; i < from + n * (t + 1) / threads; ++i) {
                const double score = samples[i].sign * Evaluate(samples[i].pos);
                const double chance = 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0));
                sum += (samples[i].result - chance) * (samples[i].result - chance);
            }
            part[t] = sum;
        });
    }
    for (std::thread& w : workers) w.join();
    double sum = 0;
    for (double p : part) sum += p;
    return n ? sum / n : 0;
}

// Whether each sample is quiet: the quiescence search finds nothing that
// changes the static score. One engine a thread, each with its own table.
std::vector<char> QuietFlags(const std::vector<Sample>& samples, int threads) {
    std::vector<char> quiet(samples.size(), 0);
    std::vector<std::thread> workers;
    const std::size_t n = samples.size();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            Engine engine;
            engine.SetHashMegabytes(1);
            for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) {
                const Position& pos = samples[i].pos;
                quiet[i] = !pos.InCheck() && engine.Quiesce(pos) == Evaluate(pos);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    return quiet;
}

// The K of least error over the fitted samples: a coarse scan, then a fine
// one around the best of it.
double FitK(const std::vector<Sample>& samples, std::size_t nFitted, int threads, double& best) {
    double k = 1.0;
    best = 1e9;
    for (double tryK = 0.2; tryK <= 3.0; tryK += 0.05) {
        const double e = Error(samples, 0, nFitted, tryK, threads);
        if (e < best) best = e, k = tryK;
    }
    const double coarse = k;
    for (double tryK = coarse - 0.05; tryK <= coarse + 0.05; tryK += 0.005) {
        const double e = Error(samples, 0, nFitted, tryK, threads);
        if (e < best) best = e, k = tryK;
    }
    return k;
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
        else if (arg == "--source") opt.source = value();
        else if (arg == "--seconds") opt.seconds = std::atof(value().c_str());
        else if (arg == "--threads") opt.threads = std::atoi(value().c_str());
        else if (arg == "--groups") {
            std::stringstream list(value());
            for (std::string name; std::getline(list, name, ',');) opt.groups.push_back(name);
        } else if (!arg.empty() && arg[0] == '-') Usage("unknown argument " + arg);
        else opt.files.push_back(arg);
    }
    if (opt.out.empty() || opt.files.empty() || opt.threads < 1) Usage("--out and a positions file are needed");

    std::ifstream sourceFile(opt.source);
    std::stringstream sourceText;
    sourceText << sourceFile.rdbuf();
    std::string error;
    if (!sourceFile || !ParseWeights(sourceText.str(), weights, &error)) {
        std::fprintf(stderr, "%s: %s\n", opt.source.c_str(), sourceFile ? error.c_str() : "cannot be read");
        return 1;
    }

    std::vector<Sample> all;
    std::size_t read = 0;
    for (const std::string& file : opt.files) {
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "%s cannot be read\n", file.c_str());
            return 1;
        }
        for (std::string line; std::getline(in, line);) {
            const std::size_t semi = line.find(';');
            if (semi == std::string::npos) continue;
            Sample s;
            if (!s.pos.SetFen(line.substr(0, semi))) continue;
            s.result = std::strtof(line.c_str() + semi + 1, nullptr);
            s.sign = s.pos.SideToMove() == kWhite ? 1 : -1;
            all.push_back(std::move(s));
            ++read;
        }
    }
    // The quiet ones are kept; of them every tenth goes to the held-out part
    // at the end.
    const std::vector<char> quiet = QuietFlags(all, opt.threads);
    std::vector<Sample> fitted, held;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (quiet[i]) ((fitted.size() + held.size()) % 10 == 9 ? held : fitted).push_back(std::move(all[i]));
    }
    all.clear();
    all.shrink_to_fit();
    const std::size_t nFitted = fitted.size();
    std::vector<Sample> samples = std::move(fitted);
    for (Sample& s : held) samples.push_back(std::move(s));
    const std::size_t nAll = samples.size();
    if (nFitted == 0) Usage("no positions");

    // The scale between scores and win chances, fitted first and then held.
    double best = 0;
    const double k = FitK(samples, nFitted, opt.threads, best);
    const double before = best, heldBefore = Error(samples, nFitted, nAll, k, opt.threads);
    std::printf("%zu positions read, %zu quiet: %zu fitted, %zu held out\n", read, nAll, nFitted, nAll - nFitted);
    std::printf("K %.3f; error before %.6f, held out %.6f\n", k, before, heldBefore);

    std::vector<int32_t*> params;
    std::vector<int> steps;
    for (int g = 0; g < weightGroupCount; ++g) {
        const WeightGroup& group = weightGroups[g];
        bool wanted = opt.groups.empty();
        for (const std::string& name : opt.groups) wanted = wanted || name == group.name;
        // The phase and the scale factors are definitions more than weights.
        if (opt.groups.empty() && !group.pairs) wanted = false;
        // The mop-up terms only score a lone king, which self-play games
        // almost never reach (they are adjudicated long before): the data
        // cannot teach them, and a fit of them once drove the lone king to
        // the centre. They stay as set by hand unless named.
        if (opt.groups.empty() && std::string(group.name).rfind("mopUp", 0) == 0) wanted = false;
        if (!wanted) continue;
        int32_t* values = GroupValues(weights, group);
        for (int i = 0; i < GroupValueCount(group); ++i) {
            params.push_back(values + i);
            steps.push_back(std::string(group.name) == "material" ? 5 : 2);
        }
    }
    std::printf("%zu values to move\n", params.size());

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    for (int pass = 1; elapsed() < opt.seconds; ++pass) {
        int moved = 0;
        for (std::size_t p = 0; p < params.size() && elapsed() < opt.seconds; ++p) {
            const int32_t kept = *params[p];
            bool better = false;
            for (int dir : {1, -1}) {
                *params[p] = kept + dir * steps[p];
                const double e = Error(samples, 0, nFitted, k, opt.threads);
                if (e < best) {
                    best = e;
                    better = true;
                    break;
                }
            }
            if (better) ++moved;
            else *params[p] = kept;
        }
        std::printf("pass %d: %d values moved, error %.6f, held out %.6f (%.0f s)\n", pass, moved, best,
                    Error(samples, nFitted, nAll, k, opt.threads), elapsed());
        std::fflush(stdout);
        if (moved > 0) continue;
        bool finer = false;
        for (int& step : steps) {
            if (step > 1) step /= 2, finer = true;
        }
        if (!finer) break;
        std::printf("steps halved\n");
    }
    std::printf("error before %.6f, after %.6f; held out before %.6f, after %.6f\n", before, best, heldBefore,
                Error(samples, nFitted, nAll, k, opt.threads));

    std::ofstream out(opt.out);
    out << ReplaceWeights(sourceText.str(), weights);
    if (!out) {
        std::fprintf(stderr, "%s cannot be written\n", opt.out.c_str());
        return 1;
    }
    std::printf("written to %s\n", opt.out.c_str());
    return 0;
}
