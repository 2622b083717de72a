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

}  // namespace
