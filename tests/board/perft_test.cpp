// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/perft.h"

#include "board/movegen.h"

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

// The number of moves that MakeLegalMove accepts, every one made and taken back.
uint64_t CountByMaking(Side side, int16_t ply) {
    MoveList(side, ply);
    uint64_t count = 0;
    MoveUndo undo{};
    for (int i = plyStart[ply]; i < plyStart[ply + 1]; ++i) {
        if (!MakeLegalMove(side, moveBuffer[i], undo)) continue;
        ++count;
        UnmakeMove(side, moveBuffer[i], undo);
    }
    return count;
}

// Counting without making must agree with making every move, in the given
// position and after each legal reply to it: pins along files, ranks and
// diagonals by every kind of slider, checks by each part of a compound man,
// an en passant capture that uncovers the king, and every perft position.
TEST(PerftTest, CountingLegalMovesAgreesWithMakingThem) {
    std::vector<std::string> fens = {
        "4k5/10/10/10/7c2/10/5B4/4K5 w - - 0 1",   // bishop pinned by a cardinal
        "4m4k/10/10/10/10/10/4R5/4K5 w - - 0 1",   // rook pinned by a marshal on the file
        "4k5/10/10/10/10/6b3/5P4/4K5 w - - 0 1",   // pawn pinned, may take the pinner
        "10/10/10/K2Pp4r/10/10/10/9k w - e6 0 1",  // en passant would uncover the king
        "4k5/10/10/10/10/3m6/10/4K5 w - - 0 1",    // check by the marshal's jump
        "4k5/10/10/1q8/10/10/10/R4K3R w KQ - 0 1",  // check along a diagonal, castling rights
        "r4k3r/5q4/10/10/10/10/5M4/R4K3R b KQkq - 0 1",  // queen pinned by a marshal, castlings
    };
    for (const char* file : {"perft.txt", "perft-extra.txt"})
        for (const PerftLine& line : ReadPerftFile(file)) fens.push_back(line.fen);

    for (const std::string& fen : fens) {
        ResetProgramState();
        const Side side = SetFen(fen);
        const Position root = pos;
        plyStart[1] = 0;
        const uint64_t made = CountByMaking(side, 1);
        pos = root;
        EXPECT_EQ(CountLegalMoves(side, 1), made) << fen;
        ExpectSamePosition(root, pos, ListOrder::kAsSets, false);

        // One ply further: the replies to every legal move.
        pos = root;
        MoveList(side, 1);
        MoveUndo undo{};
        for (int i = plyStart[1]; i < plyStart[2]; ++i) {
            MoveNode node = moveBuffer[i];
            if (!MakeLegalMove(side, node, undo)) continue;
            const Position after = pos;
            const uint64_t replies = CountByMaking(opposite[side], 2);
            pos = after;
            EXPECT_EQ(CountLegalMoves(opposite[side], 2), replies)
                << fen << " after " << CoordinateText(node);
            pos = after;
            UnmakeMove(side, node, undo);
        }
    }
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
