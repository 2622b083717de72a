// The selection on copied scores against PickBest: run through whole lists
// as the move loop runs them (the first pick on the entries, then the copy,
// then the copied selection while eight or more entries are left), every
// state of the list must be the one PickBest alone gives. Lists come from
// the generators on positions reached by play and from scores drawn at the
// ends of the 16-bit range with many ties, anywhere in the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/search.h"
#include "search/signature_positions.h"

namespace {

std::vector<MoveNode> Entries(int first, int last) {
    return std::vector<MoveNode>(moveBuffer + first, moveBuffer + last + 1);
}

bool Same(const std::vector<MoveNode>& a, const std::vector<MoveNode>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// Both selections over moveBuffer[first..last]; the buffer is left as the
// selection leaves it.
::testing::AssertionResult SelectsAsPickBest(int16_t first, int16_t last) {
    const std::vector<MoveNode> start = Entries(first, last);
    std::vector<std::vector<MoveNode>> plain;
    for (int16_t i = first; i <= last; ++i) {
        PickBest(i, last);
        plain.push_back(Entries(first, last));
    }
    std::memcpy(moveBuffer + first, start.data(), start.size() * sizeof start[0]);
    bool copied = false;
    for (int16_t i = first; i <= last; ++i) {
        if (last - i < 7 || i == first) {
            PickBest(i, last);
        } else {
            if (!copied) CopyListScores(i, static_cast<int16_t>(last + 1));
            copied = true;
            PickBestOfCopied(i, last);
        }
        if (!Same(Entries(first, last), plain[static_cast<size_t>(i - first)]))
            return ::testing::AssertionFailure()
                   << "after the pick at " << i << " of " << first << ".." << last;
    }
    return ::testing::AssertionSuccess();
}

TEST(CopiedPickTest, AgreesWithPickBestAtTheEndsOfTheScoreRange) {
    ResetProgramState();
    constexpr int16_t kValues[] = {INT16_MIN, INT16_MIN + 1, -1, 0, INT16_MAX - 1, INT16_MAX};
    std::mt19937 random(4409);
    for (int length = 8; length <= 90; ++length) {
        for (const int first : {0, 1, 5, 8, 13, kMoveBufferSize - length}) {
            for (int round = 0; round < 3; ++round) {
                for (int k = 0; k < length; ++k) {
                    // Few distinct scores in the first rounds, many in the last.
                    const int16_t score = round < 2 ? kValues[random() % (round == 0 ? 2 : 6)]
                                                    : static_cast<int16_t>(random() % 40 - 20);
                    moveBuffer[first + k] = MoveNode{static_cast<int16_t>(k), static_cast<int16_t>(k),
                                                     score, static_cast<int16_t>(k), 0};
                }
                ASSERT_TRUE(SelectsAsPickBest(static_cast<int16_t>(first),
                                              static_cast<int16_t>(first + length - 1)))
                    << "length " << length << " round " << round;
            }
        }
    }
}

TEST(CopiedPickTest, AgreesWithPickBestOnGeneratedLists) {
    std::mt19937 random(808);
    int lists = 0;
    for (const char* fen : kSignaturePositions) {
        ResetProgramState();
        Side side = SetFen(fen);
        for (int step = 0; step < 30; ++step) {
            for (int k = 0; k < kHistorySize; ++k) history[k] = static_cast<uint8_t>(random() % 4);
            const auto start = static_cast<int16_t>(random() % 60);
            plyStart[3] = start;
            MoveList(side, 3);
            if (plyStart[4] - start >= 8) {
                ++lists;
                ASSERT_TRUE(SelectsAsPickBest(start, static_cast<int16_t>(plyStart[4] - 1))) << fen;
            }
            plyStart[1] = 0;
            MoveList(side, 1);
            std::vector<MoveNode> moves(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
            std::shuffle(moves.begin(), moves.end(), random);
            bool moved = false;
            for (MoveNode& node : moves) {
                if (pos.board[node.to] == kKing) continue;
                MoveUndo undo{};
                if (MakeLegalMove(side, node, undo)) {
                    moved = true;
                    break;
                }
            }
            if (!moved) break;
            side = opposite[side];
        }
    }
    EXPECT_GT(lists, 50);
}

}  // namespace
