// SPDX-License-Identifier: GPL-3.0-or-later
// The modern generator's perft against the counts of tests/data (from an
// independent engine) and against the classic generator, for every position
// there at every listed depth small enough for a quick test; the deeper ones
// are for `PERFT_SEARCH=modern tools/perft-check.sh`.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "fen_fixture.h"
#include "program_state.h"

namespace {

struct PerftLine {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] is perft(d)
};

std::vector<PerftLine> ReadPerftFile(const std::string& path) {
    std::vector<PerftLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PerftLine entry;
        std::getline(fields, entry.fen, ';');
        for (std::string count; std::getline(fields, count, ';');) entry.counts.push_back(std::stoull(count));
        lines.push_back(entry);
    }
    return lines;
}

// Counts up to this size are checked here; above it the tool checks them.
constexpr uint64_t kLargestCount = 1500000;

TEST(ModernPerftTest, EqualsTheListedCountsAndTheClassicGenerator) {
    int checked = 0;
    for (const char* file : {VARNO_TEST_DATA "/perft.txt", VARNO_TEST_DATA "/perft-extra.txt"}) {
        const std::vector<PerftLine> lines = ReadPerftFile(file);
        ASSERT_FALSE(lines.empty()) << file;
        for (const PerftLine& line : lines) {
            engine::Position pos;
            std::string error;
            ASSERT_TRUE(pos.SetFen(line.fen, &error)) << error << ": " << line.fen;
            const std::string before = pos.Fen();
            for (size_t d = 1; d <= line.counts.size() && line.counts[d - 1] <= kLargestCount; ++d) {
                const int depth = static_cast<int>(d);
                const uint64_t modern = engine::Perft(pos, depth);
                EXPECT_EQ(modern, line.counts[d - 1]) << "depth " << depth << ": " << line.fen;
                ResetProgramState();
                const Side side = SetFen(line.fen);
                plyStart[1] = 0;
                EXPECT_EQ(modern, Perft(side, depth, 1)) << "classic, depth " << depth << ": " << line.fen;
                ++checked;
            }
            EXPECT_EQ(pos.Fen(), before) << "perft left the position changed: " << line.fen;
            EXPECT_EQ(pos.HistoryLength(), 0);
        }
    }
    EXPECT_GT(checked, 100);
    ResetProgramState();
}

// Depth 0 counts the position itself, even one without a move.
TEST(ModernPerftTest, DepthZeroIsOne) {
    engine::Position pos;
    EXPECT_EQ(engine::Perft(pos, 0), 1u);
    ASSERT_TRUE(pos.SetFen("10/10/10/10/10/3k6/2q7/K9 w - - 0 1"));
    EXPECT_EQ(engine::Perft(pos, 0), 1u);
    EXPECT_EQ(engine::Perft(pos, 1), 0u);
}

}  // namespace
