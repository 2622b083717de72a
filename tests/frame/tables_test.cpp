// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "program_state.h"

namespace {

// Runs AllocateTables with an allocator that logs each requested size and can fail on a chosen
// call, checking the sizes, their order and that gameRecord is unchanged after a failure.
std::vector<std::size_t> requested;
// One-based number of the request to fail: with 3, the third push brings the size to 3 and null is
// returned, while -1 never matches. Clear requested before each run, or the count carries over.
int failAt = -1;

void* RecordingAllocate(std::size_t bytes) {
    requested.push_back(bytes);
    if (static_cast<int>(requested.size()) == failAt) return nullptr;
    return std::malloc(bytes);
}

TEST(TablesTest, NineTablesInTheirOrderAndAFailureIsReported) {
    ResetProgramState();  // the real tables exist already
    GameRecord* const before = gameRecord;

    requested.clear();
    failAt = 3;
    EXPECT_FALSE(AllocateTables(RecordingAllocate));
    EXPECT_EQ(requested, (std::vector<std::size_t>{8192, 8192, 64000}));
    EXPECT_EQ(gameRecord, before) << "a failed allocation must leave the shared tables alone";

    requested.clear();
    failAt = -1;
    ASSERT_TRUE(AllocateTables(RecordingAllocate));
    EXPECT_EQ(requested, (std::vector<std::size_t>{8192, 8192, 64000, 64000, 12800, 12800, 12800,
                                                   40960, 20000}));
    // Give the rest of the test program fresh, fully built tables again.
    ASSERT_TRUE(AllocateTables());
    InitDistanceTables();
    BuildMoveTables();
}

}  // namespace
