// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/trans_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/search_memory.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/trans_table.h"

namespace {

constexpr int kRecordBytes = 38;

// A folder of its own for every test, with the file's path in it.
class TransFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        char folder[] = "/tmp/varno-transfile-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        folder_ = folder;
        path_ = folder_ + "/hash.dat";
    }
    void TearDown() override {
        CloseTransFile();
        std::filesystem::remove_all(folder_);
    }

    void WriteBytes(const std::string& bytes) const {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string ReadBytes() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A file of `records` empty records, opened as the search's file.
    void OpenEmptyFile(int records) {
        WriteBytes(std::string(static_cast<std::size_t>(records) * kRecordBytes, '\0'));
        OpenTransFile(path_.c_str());
        ASSERT_TRUE(TransFileIsOpen());
    }
    std::string RecordAt(int number) const {
        return ReadBytes().substr(static_cast<std::size_t>(number) * kRecordBytes, kRecordBytes);
    }
    void PutRecord(int number, const FileRecord& record) const {
        std::string bytes = ReadBytes();
        bytes.replace(static_cast<std::size_t>(number) * kRecordBytes, kRecordBytes,
                      reinterpret_cast<const char*>(&record), kRecordBytes);
        WriteBytes(bytes);
    }

    struct Probe {
        int16_t hit, alpha, beta, score;
        Move reply;
    };
    static Probe Ask(Side side, int16_t depth, int16_t alpha = -500, int16_t beta = 500) {
        int16_t score = 7;
        searchMemory.expectedReply = 0x1111;
        const int16_t hit = ProbeFile(side, depth, alpha, beta, score);
        return Probe{hit, alpha, beta, score, searchMemory.expectedReply};
    }

    std::string folder_;
    std::string path_;
};

// A few men on ranks 1 to 6 and a Black king out of the record's reach.
// White may castle on the j-side only.
constexpr const char* kSmallFen = "5k4/10/10/4p5/10/2c7/P9/5K3R w K - 0 1";

TEST_F(TransFile, RecordIsWrittenByteForByteAndReadBack) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    pos.positionKey = 0x00012345;  // White's first candidate: 0x344 = 836
    OpenEmptyFile(0);

    StoreInFile(kWhite, -300, 7, -400, 400, 9, 39);

    // Squares pack to their kind, ORed with 8 unless White stands there: the
    // Black cardinal on c3 looks like an empty square, the Black pawn on e5
    // is 9.
    std::string want(32, '\x88');
    want[2] = '\x86';                                    // e1 empty, f1 White king
    want[4] = '\x84';                                    // i1 empty, j1 White rook
    want[5] = '\x18';                                    // a2 White pawn, b2 empty
    want[22] = '\x98';                                   // e5 Black pawn, f5 empty
    want += std::string("\x09\x27\x09\x07\xFE\xD4", 6);  // j1-j4, exact + j-side, depth 7, -300

    const std::string file = ReadBytes();
    ASSERT_EQ(837u * kRecordBytes, file.size());  // the store grew the empty file to its record
    EXPECT_EQ(want, RecordAt(836));
    EXPECT_EQ(std::string(836u * kRecordBytes, '\0'), file.substr(0, 836u * kRecordBytes));

    const Probe p = Ask(kWhite, 7);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(-300, p.score);
    EXPECT_EQ(kExactHitBeta, p.beta);
    EXPECT_EQ(MakeMoveWord(9, 39), p.reply);

    // The record travels with the file: closed and opened again, still there.
    CloseTransFile();
    OpenTransFile(path_.c_str());
    EXPECT_EQ(1, Ask(kWhite, 7).hit);
}

TEST_F(TransFile, WhiteUsesEvenRecordsAndBlackOddOnes) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    pos.positionKey = 0x0000064B;  // base 0x64A for White, 0x64B for Black
    OpenEmptyFile(kFileRecords);

    StoreInFile(kBlack, 15, 6, -100, 100, 75, 74);
    EXPECT_EQ(6, RecordAt(0x64B)[35]);
    EXPECT_EQ(std::string(kRecordBytes, '\0'), RecordAt(0x64A));
    EXPECT_EQ(0, Ask(kWhite, 6).hit);
    EXPECT_EQ(1, Ask(kBlack, 6).hit);

    StoreInFile(kWhite, 25, 6, -100, 100, 5, 6);
    EXPECT_EQ(6, RecordAt(0x64A)[35]);
    EXPECT_EQ(15, Ask(kBlack, 6).score);
    EXPECT_EQ(25, Ask(kWhite, 6).score);
}

TEST_F(TransFile, StoredDepthServesShallowerProbesOnly) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    OpenEmptyFile(kFileRecords);
    StoreInFile(kWhite, 33, 7, -100, 100, 5, 4);
    EXPECT_EQ(1, Ask(kWhite, 6).hit);
    EXPECT_EQ(1, Ask(kWhite, 7).hit);
    EXPECT_EQ(0, Ask(kWhite, 8).hit);
}

TEST_F(TransFile, LowerBoundRaisesAlphaAndUpperBoundGivesTheMoveOnly) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    OpenEmptyFile(kFileRecords);

    StoreInFile(kWhite, 100, 6, 0, 60, 5, 4);  // above beta: lower bound
    EXPECT_EQ(0x02 | kKingSideCastle, RecordAt(pos.positionKey & 0x7FE)[34]);
    Probe p = Ask(kWhite, 6, 50, 500);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(99, p.alpha);
    EXPECT_EQ(500, p.beta);
    EXPECT_EQ(7, p.score);
    EXPECT_EQ(MakeMoveWord(5, 4), p.reply);

    StoreInFile(kWhite, -80, 6, 0, 60, 5, 15);  // below alpha: upper bound
    p = Ask(kWhite, 6, -500, 500);
    EXPECT_EQ(1, p.hit);
    EXPECT_EQ(-500, p.alpha);
    EXPECT_EQ(500, p.beta);
    EXPECT_EQ(MakeMoveWord(5, 15), p.reply);
}

TEST_F(TransFile, CastlingStateIsPartOfThePosition) {
    ASSERT_EQ(kWhite, SetFen("rnbcqkmbnr/10/10/10/10/10/10/RNBCQKMBNR w KQkq - 0 1"));
    OpenEmptyFile(kFileRecords);
    StoreInFile(kWhite, 5, 6, -100, 100, 1, 22);
    EXPECT_EQ(0x01 | kCastleBits, RecordAt(pos.positionKey & 0x7FE)[34]);
    EXPECT_EQ(1, Ask(kWhite, 6).hit);

    pos.moveCount[queenRookStart[kWhite]] = 2;  // the a-rook went away and came back
    EXPECT_EQ(0, Ask(kWhite, 6).hit);
    pos.moveCount[queenRookStart[kWhite]] = 0;
    pos.moveCount[kingStart[kWhite]] = 2;
    EXPECT_EQ(0, Ask(kWhite, 6).hit);
    // Black's rights do not matter with White to move.
    pos.moveCount[kingStart[kWhite]] = 0;
    pos.moveCount[kingStart[kBlack]] = 2;
    EXPECT_EQ(1, Ask(kWhite, 6).hit);
}

// The record sees squares 0..63 only, and a cardinal as an empty square:
// positions that differ only there are one position to the file.
TEST_F(TransFile, PositionsTheRecordCannotTellApart) {
    const char* pairs[][2] = {
        {"5k4/10/10/10/10/10/10/5K4 w - - 0 1", "5k4/4p5/10/10/10/10/10/5K4 w - - 0 1"},
        {"5k4/10/10/10/10/10/10/5K4 w - - 0 1", "5k4/10/10/10/10/3C6/10/5K4 w - - 0 1"},
        {"5k4/10/10/10/10/10/10/5K4 w - - 0 1", "5k4/10/10/10/3c6/10/10/5K4 w - - 0 1"},
    };
    OpenEmptyFile(kFileRecords);
    for (const auto& pair : pairs) {
        ASSERT_EQ(kWhite, SetFen(pair[0]));
        const uint32_t key = pos.positionKey;
        StoreInFile(kWhite, 44, 6, -100, 100, 5, 4);
        ASSERT_EQ(kWhite, SetFen(pair[1]));
        pos.positionKey = key;  // the same slots
        EXPECT_EQ(44, Ask(kWhite, 6).score) << pair[1];
    }
    // A White pawn where the other had nothing is another position.
    ASSERT_EQ(kWhite, SetFen("5k4/10/10/10/10/10/10/5K4 w - - 0 1"));
    const uint32_t key = pos.positionKey;
    ASSERT_EQ(kWhite, SetFen("5k4/10/10/10/10/10/P9/5K4 w - - 0 1"));
    pos.positionKey = key;
    EXPECT_EQ(0, Ask(kWhite, 6).hit);
}

// Six candidates from the home record, two apart, wrapping at 2048.
TEST_F(TransFile, StoreReplacesTheFirstCandidateNotDeeper) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    pos.positionKey = 0x7FE;
    OpenEmptyFile(kFileRecords);
    FileRecord deep{};
    std::memset(deep.packedBoard, 0x11, sizeof deep.packedBoard);
    deep.depth = 9;
    const int candidates[] = {2046, 0, 2, 4, 6, 8};
    for (int number : candidates) PutRecord(number, deep);

    const std::string before = ReadBytes();
    StoreInFile(kWhite, 1, 8, -100, 100, 5, 4);
    EXPECT_EQ(before, ReadBytes());  // all six deeper: nothing written
    EXPECT_EQ(0, Ask(kWhite, 8).hit);

    deep.depth = 8;  // as deep as the store: replaced, whatever it holds
    PutRecord(4, deep);
    StoreInFile(kWhite, 2, 8, -100, 100, 5, 4);
    EXPECT_EQ(8, RecordAt(4)[35]);
    EXPECT_EQ(2, Ask(kWhite, 8).score);
    EXPECT_EQ(std::string(kRecordBytes, '\0'), RecordAt(10));

    // The probe finds it after passing the other five.
    EXPECT_EQ(1, Ask(kWhite, 6).hit);
}

// A file shorter than its records: the missing ones read as empty, and a
// store writes its record in place, the file growing around it.
TEST_F(TransFile, ShortFileAndPartialRecordReadAsEmpty) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    pos.positionKey = 0x10;
    WriteBytes(std::string(16 * kRecordBytes + 20, '\0'));  // records 0..15, then 20 bytes
    OpenTransFile(path_.c_str());
    ASSERT_TRUE(TransFileIsOpen());
    EXPECT_EQ(0, Ask(kWhite, 6).hit);

    StoreInFile(kWhite, 9, 6, -100, 100, 5, 4);
    EXPECT_EQ(17u * kRecordBytes, ReadBytes().size());
    EXPECT_EQ(6, RecordAt(16)[35]);
    EXPECT_EQ(9, Ask(kWhite, 6).score);
}

// A damaged or foreign file can hold a record that matches the position
// with any move and score in it. A move off the board is not passed on (the
// hint and the shown line would index the board with it); any other move is
// only a poor hint, which the move list and the parser of typed moves never
// find among the moves of the position. A score the search could never have
// made is no hit.
TEST_F(TransFile, DamagedRecordGivesNoHarmfulHint) {
    struct Case {
        uint8_t from, to, high, low;
        int16_t wantHit;
        Move wantReply;
        int16_t wantScore;
    };
    const Case cases[] = {
        {5, 4, 0x00, 0x2A, 1, MakeMoveWord(5, 4), 42},
        {200, 4, 0x00, 0x2A, 1, 0, 42},  // from beyond the board
        {5, 255, 0x00, 0x2A, 1, 0, 42},  // to beyond the board
        {80, 4, 0x00, 0x2A, 1, 0, 42},   // the first square past j8
        {5, 80, 0x00, 0x2A, 1, 0, 42},
        {79, 0, 0x00, 0x2A, 1, MakeMoveWord(79, 0), 42},    // corners of the board
        {54, 53, 0x00, 0x2A, 1, MakeMoveWord(54, 53), 42},  // from an empty square
        {44, 34, 0x00, 0x2A, 1, MakeMoveWord(44, 34), 42},  // a Black man with White to move
        {5, 9, 0x00, 0x2A, 1, MakeMoveWord(5, 9), 42},      // onto a White man
        {5, 4, 0x80, 0x00, 0, 0x1111, 7},                   // -32768
        {5, 4, 0x7F, 0xFF, 0, 0x1111, 7},                   // 32767
        {5, 4, 0xD8, 0xEF, 1, MakeMoveWord(5, 4), -10001},  // the lowest the search makes
        {5, 4, 0xD8, 0xEE, 0, 0x1111, 7},                   // -10002
    };
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    OpenEmptyFile(kFileRecords);
    FileRecord record = PackPosition(kWhite);
    record.bounds |= 0x01;
    record.depth = 6;
    const int number = static_cast<int>(pos.positionKey & 0x7FE);
    for (const Case& c : cases) {
        record.from = c.from;
        record.to = c.to;
        record.scoreHigh = c.high;
        record.scoreLow = c.low;
        PutRecord(number, record);
        const Probe p = Ask(kWhite, 6);
        EXPECT_EQ(c.wantHit, p.hit) << int(c.from) << "-" << int(c.to) << " " << int(c.high);
        EXPECT_EQ(c.wantReply, p.reply) << int(c.from) << "-" << int(c.to);
        EXPECT_EQ(c.wantScore, p.score) << int(c.from) << "-" << int(c.to);
    }
}

// Random bytes in place of records: many positions probed and stored give
// only moves on the board and scores of the search's band.
TEST_F(TransFile, GarbageFileIsHarmless) {
    std::string bytes(kFileRecords * kRecordBytes + 7, '\0');
    uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    WriteBytes(bytes);
    OpenTransFile(path_.c_str());
    ASSERT_TRUE(TransFileIsOpen());
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    for (uint32_t key = 0; key < 4096; key += 3) {
        pos.positionKey = key;
        const Side side = static_cast<Side>(key & 1);
        const Probe p = Ask(side, 6);
        if (p.hit) {
            EXPECT_LT(p.reply >> 8, kSquares) << key;
            EXPECT_LT(p.reply & 0xFF, kSquares) << key;
            EXPECT_LE(std::abs(p.score), 10001);
        }
        StoreInFile(side, 3, 6, -100, 100, 5, 4);
    }
    EXPECT_EQ(bytes.size(), ReadBytes().size());  // stores never change the size of a full file
    // A store deeper than anything in it still lands on the first candidate.
    pos.positionKey = 3;
    StoreInFile(kBlack, 3, 200, -100, 100, 75, 74);
    EXPECT_EQ(3, Ask(kBlack, 6).score);
}

// No file, or one that cannot be opened for update: nothing is read or
// written and the search carries on without it.
TEST_F(TransFile, FileThatCannotBeOpenedIsNotUsed) {
    ASSERT_EQ(kWhite, SetFen(kSmallFen));
    OpenTransFile(path_.c_str());  // missing: not created
    EXPECT_FALSE(TransFileIsOpen());
    EXPECT_FALSE(std::filesystem::exists(path_));

    ASSERT_EQ(0, mkdir(path_.c_str(), 0755));  // a folder in its place
    OpenTransFile(path_.c_str());
    EXPECT_FALSE(TransFileIsOpen());
    EXPECT_FALSE(TransFileServes(10));
    StoreInFile(kWhite, 1, 8, -100, 100, 5, 4);
    const Probe p = Ask(kWhite, 6);
    EXPECT_EQ(0, p.hit);
    EXPECT_EQ(0x1111, p.reply);
}

TEST_F(TransFile, ServesOnlyEarlyDeepNodesOfAnOpenFile) {
    OpenEmptyFile(kFileRecords);
    struct Case {
        int16_t depth, gameLength;
        bool want;
    };
    const Case cases[] = {{6, 0, true}, {5, 0, false}, {6, 11, true}, {6, 12, false}};
    for (const Case& c : cases) {
        pos.gameLength = c.gameLength;
        EXPECT_EQ(c.want, TransFileServes(c.depth)) << c.depth << " " << c.gameLength;
    }
}

}  // namespace
