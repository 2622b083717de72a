// SPDX-License-Identifier: GPL-3.0-or-later
// The search with the transposition table and the transposition file: what
// it stores, when it asks, and that what it finds saves nodes.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "search/trans_file.h"
#include "search/trans_table.h"
#include "search_fixture.h"

namespace {

constexpr const char* kEndingFen = "10/5k4/3p6/2pP6/2P3K3/10/10/10 w - - 0 1";
constexpr const char* kMiddleFen =
    "r2ck1m2r/ppp2ppbpp/2nbpn4/3p6/3P1B4/2N1PN4/PPP1CPPPPP/R3KBM2R b - - 0 1";

class SearchTranspositionTest : public SearchTest {
  protected:
    void TearDown() override {
        CloseTransFile();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        SearchTest::TearDown();
    }

    // Forgets what earlier searches taught the move ordering (and the table
    // with it unless kept), so that a search gains only from what it finds
    // in the table or the file.
    static void ForgetSearches(bool keepTable = false) {
        if (!keepTable) std::memset(transTable, 0, sizeof(TableEntry) * 2 * kTableHalf);
        std::memset(history, 0, kHistorySize);
        searchMemory = SearchMemory{};
        for (Move& mv : principalLine) mv = 0;
    }

    // Searches the root of the position on the board to `depth` and returns
    // the nodes it took.
    int32_t Search(Side side, int16_t depth) {
        PrepareRoot(side, depth);
        nodeCount = 0;
        int16_t repetitions = 0;
        SearchNode(side, 1, depth, -9000, 9000, principalLine, repetitions);
        return nodeCount;
    }

    static int UsedSlots(Side side) {
        int used = 0;
        for (int i = 0; i < kTableHalf; ++i) used += transTable[side][i].depth != 0;
        return used;
    }

    // A full file of empty records, opened as the search's file.
    void OpenEmptyFile() {
        char folder[] = "/tmp/varno-search-file-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        folder_ = folder;
        path_ = folder_ + "/hash.dat";
        std::ofstream(path_, std::ios::binary) << std::string(kFileRecords * 38, '\0');
        OpenTransFile(path_.c_str());
        ASSERT_TRUE(TransFileIsOpen());
    }
    std::string FileBytes() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int UsedRecords(const std::string& bytes, int parity) {
        int used = 0;
        for (int r = parity; r < kFileRecords; r += 2) used += bytes[r * 38 + 35] != 0;
        return used;
    }

    std::string folder_, path_;
};

TEST_F(SearchTranspositionTest, TableIsFilledAndReusedOnlyWhenInUse) {
    Side side = SetPosition(kMiddleFen);
    flags.hash = 0;
    ForgetSearches();
    const int32_t without = Search(side, 4);
    EXPECT_EQ(0, UsedSlots(kWhite) + UsedSlots(kBlack));

    side = SetPosition(kMiddleFen);
    flags.hash = 1;
    ForgetSearches();
    const int32_t first = Search(side, 4);
    // Black is to move at the root: both sides' nodes below it are stored.
    EXPECT_GT(UsedSlots(kBlack), 0);
    EXPECT_GT(UsedSlots(kWhite), 0);
    EXPECT_LT(first, without);

    // The same search again finds its own results.
    side = SetPosition(kMiddleFen);
    ForgetSearches(true);
    const int32_t again = Search(side, 4);
    EXPECT_LT(again, first);
}

TEST_F(SearchTranspositionTest, FileIsUsedOnlyEarlyAndDeep) {
    OpenEmptyFile();
    const std::string empty = FileBytes();

    // Too late in the game: the file stays as it was.
    Side side = SetPosition(kEndingFen);
    pos.gameLength = 12;
    pos.lastIrreversible = 12;
    Search(side, 7);
    EXPECT_EQ(empty, FileBytes());

    // Not deep enough: no node has more than 5 plies left.
    side = SetPosition(kEndingFen);
    Search(side, 5);
    EXPECT_EQ(empty, FileBytes());

    side = SetPosition(kEndingFen);
    ForgetSearches();
    const int32_t first = Search(side, 7);
    const std::string filled = FileBytes();
    EXPECT_EQ(empty.size(), filled.size());
    EXPECT_GT(UsedRecords(filled, 0), 0);  // White to move at the root
    EXPECT_GT(UsedRecords(filled, 1), 0);

    // Everything else forgotten, as in a later run: the file alone saves
    // nodes.
    side = SetPosition(kEndingFen);
    ForgetSearches();
    const int32_t fromFile = Search(side, 7);
    EXPECT_LT(fromFile, first);
}

// A file that reads as nothing but empty records and refuses every write
// (the disk is full) is simply of no use: the search finds nothing in it,
// shrugs off the failed stores and goes exactly as without a file.
TEST_F(SearchTranspositionTest, FileThatTakesNoWritesChangesNothing) {
    if (access("/dev/full", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Side side = SetPosition(kEndingFen);
    ForgetSearches();
    const int32_t without = Search(side, 7);
    const Move best = principalLine[1];

    OpenTransFile("/dev/full");
    ASSERT_TRUE(TransFileIsOpen());
    side = SetPosition(kEndingFen);
    ForgetSearches();
    EXPECT_EQ(without, Search(side, 7));
    EXPECT_EQ(best, principalLine[1]);
    EXPECT_TRUE(TransFileIsOpen());
}

// What a node below the root does with what the table and the file know of
// its position: an exact score or a lower bound above beta ends it before
// any move is generated, with the stored move as its line; anything else
// lets it search. The file is asked only after the table missed, at six
// plies left or more, and while the game (with the search path) is shorter
// than 12 plies.
struct LookupCase {
    const char* what;
    int16_t tableBound;  // kind of the table's entry, 0 for none
    int16_t tableDepth;
    int16_t fileBound;  // kind of the file's record, 0 for none
    int16_t fileDepth;
    int16_t nodeDepth;
    int16_t gameLength;
    int16_t hash;
    int16_t wantScore;  // 0: the node searches its moves
    Move wantLine;
};

class LookupTest : public SearchTranspositionTest,
                   public ::testing::WithParamInterface<LookupCase> {};

// The moves stored; the node only passes them on in its line.
constexpr Move kTableMove = 0x1E28;
constexpr Move kFileMove = 0x2223;

// The score that gives an entry of this kind in the window -100..100.
int16_t ScoreOfBound(int16_t bound, int16_t exact) {
    return bound == kLowerBound ? 300 : bound == kUpperBound ? -300 : exact;
}

TEST_P(LookupTest, ExactOrAboveBetaEndsTheNode) {
    const LookupCase& c = GetParam();
    const Side side = SetPosition(kEndingFen);
    OpenEmptyFile();
    PrepareRoot(side, 7);
    if (c.tableBound) {
        StoreInTable(side, ScoreOfBound(c.tableBound, 40), c.tableDepth, -100, 100, kTableMove);
    }
    if (c.fileBound) {
        StoreInFile(side, ScoreOfBound(c.fileBound, 60), c.fileDepth, -100, 100,
                    static_cast<Square>(kFileMove >> 8), static_cast<Square>(kFileMove & 0xFF));
    }
    flags.hash = c.hash;
    pos.gameLength = c.gameLength;
    pos.lastIrreversible = c.gameLength;
    plyStart[3] = -1;  // a generator would overwrite it

    Move line[kMaxPly] = {};
    line[3] = 0x7777;
    int16_t repetitions = 0;
    const int16_t score = SearchNode(side, 2, c.nodeDepth, -100, 100, line, repetitions);
    if (c.wantScore == 0) {
        EXPECT_NE(-1, plyStart[3]) << c.what;
        return;
    }
    EXPECT_EQ(-1, plyStart[3]) << c.what;
    EXPECT_EQ(c.wantScore, score) << c.what;
    EXPECT_EQ(c.wantLine, line[2]) << c.what;
    EXPECT_EQ(0, line[3]) << c.what;
}

constexpr int16_t E = kExactBound, L = kLowerBound, U = kUpperBound;
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"exact entry", E, 6, 0, 0, 6, 0, 1, 40, kTableMove},
        LookupCase{"deeper exact entry", E, 9, 0, 0, 6, 0, 1, 40, kTableMove},
        LookupCase{"too shallow an entry", E, 5, 0, 0, 6, 0, 1, 0, 0},
        LookupCase{"lower bound above beta gives alpha", L, 6, 0, 0, 6, 0, 1, 299, kTableMove},
        LookupCase{"upper bound", U, 6, 0, 0, 6, 0, 1, 0, 0},
        LookupCase{"table out of use", E, 6, E, 6, 6, 0, 0, 0, 0},
        LookupCase{"exact record", 0, 0, E, 6, 6, 0, 1, 60, kFileMove},
        LookupCase{"lower bound record above beta", 0, 0, L, 6, 6, 0, 1, 299, kFileMove},
        LookupCase{"file after a too shallow entry", E, 5, E, 6, 6, 0, 1, 60, kFileMove},
        LookupCase{"no file after a table hit", U, 6, E, 6, 6, 0, 1, 0, 0},
        LookupCase{"no file at five plies left", 0, 0, E, 8, 5, 0, 1, 0, 0},
        LookupCase{"file at ply 11 of the game", 0, 0, E, 6, 6, 11, 1, 60, kFileMove},
        LookupCase{"no file from ply 12 of the game", 0, 0, E, 6, 6, 12, 1, 0, 0}));

}  // namespace
