#include "board/perft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fen_fixture.h"
#include "position_compare.h"
#include "program_state.h"

namespace {

struct PerftLine {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] is perft(d)
};

std::vector<PerftLine> ReadPerftFile(const char* name) {
    std::vector<PerftLine> lines;
    std::ifstream in(std::string(VARNO_TEST_DATA) + "/" + name);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        PerftLine line;
        std::getline(fields, line.fen, ';');
        for (std::string count; std::getline(fields, count, ';');)
            line.counts.push_back(std::strtoull(count.c_str(), nullptr, 10));
        lines.push_back(line);
    }
    return lines;
}

// Every position of both files, counted to depth 3 (the perft-check script
// runs them to their last listed depth).
void CheckFile(const char* name, size_t expectedPositions) {
    const std::vector<PerftLine> lines = ReadPerftFile(name);
    ASSERT_GE(lines.size(), expectedPositions) << name;
    for (const PerftLine& line : lines) {
        ResetProgramState();
        const Side side = SetFen(line.fen);
        const Position before = pos;
        for (size_t depth = 1; depth <= 3 && depth <= line.counts.size(); ++depth) {
            pos = before;  // retracting clears the en passant square
            plyStart[1] = 0;
            EXPECT_EQ(Perft(side, static_cast<int>(depth), 1), line.counts[depth - 1])
                << "depth " << depth << ": " << line.fen;
        }
        ExpectSamePosition(before, pos, ListOrder::kAsSets, false);
    }
}

TEST(PerftTest, IndependentCountsToDepthThree) {
    CheckFile("perft.txt", 15);
}
TEST(PerftTest, FurtherCountsToDepthThree) {
    CheckFile("perft-extra.txt", 24);
}

TEST(PerftTest, DivideSplitsTheCountByRootMove) {
    ResetProgramState();
    const Side side = SetFen(kStartFen);
    static PerftDivideLine lines[kMoveBufferSize];
    const int count = PerftDivide(side, 3, lines);
    ASSERT_EQ(count, 28);
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) total += lines[i].count;
    EXPECT_EQ(total, 25225u);
    EXPECT_EQ(CoordinateText(lines[0].move), "j2j3");
    EXPECT_EQ(CoordinateText(lines[27].move), "b1c3");
}

}  // namespace
