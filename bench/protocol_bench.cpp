// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the xboard protocol, measured on the real program over pipes as a
// GUI sees it: the time from start to "feature done=1", the delay of a
// "pong" while the program is idle, and how long "?" takes to bring a move
// from a search that would otherwise go on for a minute.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine_pipe.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool FeaturesDone(const std::string& line) {
    return line.find("done=1") != std::string::npos;
}

void StartToFeatureDone(benchmark::State& state) {
    for (auto _ : state) {
        EnginePipe engine;
        const auto start = std::chrono::steady_clock::now();
        if (!engine.Start() || !engine.Send("xboard") || !engine.Send("protover 2") ||
            !engine.WaitForLine(FeaturesDone)) {
            state.SkipWithError("no feature done=1");
            return;
        }
        state.SetIterationTime(Seconds(start));
        engine.Send("quit");
        engine.WaitForExit();
    }
}
BENCHMARK(StartToFeatureDone)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdlePong(benchmark::State& state) {
    EnginePipe engine;
    if (!engine.Start() || !engine.Send("xboard") || !engine.Send("protover 2") ||
        !engine.WaitForLine(FeaturesDone)) {
        state.SkipWithError("no feature done=1");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!engine.Sync()) {
            state.SkipWithError("no pong");
            return;
        }
        state.SetIterationTime(Seconds(start));
    }
    engine.Send("quit");
}
BENCHMARK(IdlePong)->UseManualTime()->Unit(benchmark::kMicrosecond);

void MoveNow(benchmark::State& state) {
    EnginePipe engine;
    if (!engine.Start() || !engine.Send("xboard") || !engine.Send("protover 2") ||
        !engine.WaitForLine(FeaturesDone)) {
        state.SkipWithError("no feature done=1");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine.Send("new");
        engine.Send("st 60");
        engine.Sync();
        engine.Send("usermove e2e4");
        // Let the search get deep into its work first.
        engine.WaitForPrefix("move ", 300);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine.Send("?");
        if (!engine.WaitForPrefix("move ", 5000)) {
            state.SkipWithError("no move after ?");
            return;
        }
        state.SetIterationTime(Seconds(start));
    }
    engine.Send("quit");
}
BENCHMARK(MoveNow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
