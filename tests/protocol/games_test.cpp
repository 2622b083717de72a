// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games between two copies of the program, with the test as the GUI
// and its clocks: the time and otim commands before every move, the moves
// relayed, and every move's time charged to the side that made it. No side
// may lose on time, and a side must not sit on half its period unused. Both
// searches play such games, each against itself, pondering on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine_pipe.h"

namespace {

struct ClockCase {
    const char* name;
    const char* search;   // the Search option: "modern" or "classic"
    const char* command;  // "level ..." or "st ..."
    int movesPerPeriod;   // 0: the whole game
    double periodSeconds;
    double incrementSeconds;
    double perMoveSeconds;  // st; 0 when not in force
    int maxPlies;
};

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool IsResult(const std::string& line) {
    return line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 ||
           line.rfind("1/2-1/2 {", 0) == 0;
}

class ProtocolGames : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ProtocolGames, WholeGameWithoutLossOnTime) {
    const ClockCase& c = GetParam();
    EnginePipe engines[2];
    for (EnginePipe& engine : engines) {
        ASSERT_TRUE(engine.Start());
        for (const char* line : {"xboard", "protover 2", "new", "variant varno", "hard"})
            ASSERT_TRUE(engine.Send(line));
        ASSERT_TRUE(engine.Send(std::string("option Search=") + c.search));
        ASSERT_TRUE(engine.Send(c.command));
        ASSERT_TRUE(engine.Sync().has_value());
    }
    double clockMs[2] = {c.periodSeconds * 1000, c.periodSeconds * 1000};
    double leastUsedShare = 1.0;  // of a whole period, at its end
    int moves[2] = {0, 0};
    std::string lastMove;
    int side = 0;
    for (int ply = 0; ply < c.maxPlies; ++ply) {
        EnginePipe& mover = engines[side];
        const double own = clockMs[side] / 10;
        const double other = clockMs[1 - side] / 10;
        ASSERT_TRUE(mover.Send("time " + std::to_string(static_cast<long>(own))));
        ASSERT_TRUE(mover.Send("otim " + std::to_string(static_cast<long>(other))));
        const double sent = NowMs();
        ASSERT_TRUE(mover.Send(ply == 0 ? std::string("go") : "usermove " + lastMove));
        const double limitMs = (c.perMoveSeconds > 0 ? c.perMoveSeconds * 1000 : clockMs[side]);
        const auto answer = mover.WaitForLine(
            [](const std::string& l) {
                return l.rfind("move ", 0) == 0 || IsResult(l) || l.rfind("Illegal", 0) == 0 ||
                       l.rfind("resign", 0) == 0;
            },
            static_cast<int>(limitMs) + 2000);
        ASSERT_TRUE(answer.has_value()) << c.name << ": no answer at ply " << ply;
        ASSERT_NE(answer->rfind("Illegal", 0), 0u) << c.name << ": " << *answer << " after "
                                                   << lastMove;
        if (answer->rfind("move ", 0) != 0) break;  // the game is over by rule
        const double used = NowMs() - sent;
        if (c.perMoveSeconds > 0) {
            EXPECT_LE(used, c.perMoveSeconds * 1000) << c.name << " ply " << ply;
        } else {
            clockMs[side] -= used;
            ASSERT_GT(clockMs[side], 0) << c.name << ": side " << side << " lost on time at ply "
                                        << ply;
            clockMs[side] += c.incrementSeconds * 1000;
            ++moves[side];
            if (c.movesPerPeriod > 0 && moves[side] % c.movesPerPeriod == 0) {
                const double share = 1.0 - clockMs[side] / (c.periodSeconds * 1000);
                if (share < leastUsedShare) leastUsedShare = share;
                clockMs[side] += c.periodSeconds * 1000;
            }
        }
        lastMove = answer->substr(5);
        // The mover may have seen the game end with its own move.
        if (mover.WaitForLine(IsResult, 50).has_value()) break;
        side = 1 - side;
    }
    if (c.movesPerPeriod > 0) {
        EXPECT_GE(leastUsedShare, 0.5) << c.name << ": half a period or more left unused";
    }
    for (EnginePipe& engine : engines) {
        ASSERT_TRUE(engine.Send("quit"));
        EXPECT_EQ(engine.WaitForExit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ProtocolGames,
    ::testing::Values(
        ClockCase{"increment", "classic", "level 0 0:06 0.1", 0, 6, 0.1, 0, 160},
        ClockCase{"periods", "classic", "level 10 0:04 0", 10, 4, 0, 0, 44},
        ClockCase{"st", "classic", "st 1", 0, 0, 0, 1, 14},
        ClockCase{"modern_increment", "modern", "level 0 0:10 0.1", 0, 10, 0.1, 0, 160},
        ClockCase{"modern_periods", "modern", "level 40 1 0", 40, 60, 0, 0, 84},
        ClockCase{"modern_st", "modern", "st 1", 0, 0, 0, 1, 14}),
    [](const ::testing::TestParamInfo<ClockCase>& param) { return std::string(param.param.name); });

}  // namespace
