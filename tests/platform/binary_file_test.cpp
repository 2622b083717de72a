// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/binary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BinaryFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/varno-binary-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        folder_ = folder;
        path_ = folder_ + "/records.dat";
    }
    void TearDown() override {
        CloseBinaryFile(file_);
        std::filesystem::remove_all(folder_);
    }
    std::string folder_, path_;
    BinaryFile file_;
};

TEST_F(BinaryFileTest, EveryCallOnAClosedHandleFails) {
    char record[4] = {};
    int32_t length = 0;
    EXPECT_FALSE(BinaryFileIsOpen(file_));
    EXPECT_FALSE(SeekBinaryFile(file_, 0));
    EXPECT_FALSE(BinaryFileLength(file_, length));
    EXPECT_FALSE(ReadBinaryRecord(file_, record, sizeof record));
    EXPECT_FALSE(WriteBinaryRecord(file_, record, sizeof record));
    CloseBinaryFile(file_);                                       // harmless
    EXPECT_FALSE(OpenBinaryFileForUpdate(file_, path_.c_str()));  // never creates
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(BinaryFileTest, RecordsGoWhereTheyAreSeekedAndTheGapReadsAsZeros) {
    ASSERT_TRUE(CreateBinaryFile(file_, path_.c_str()));
    ASSERT_TRUE(SeekBinaryFile(file_, 10));
    ASSERT_TRUE(WriteBinaryRecord(file_, "abcd", 4));
    int32_t length = 0;
    ASSERT_TRUE(BinaryFileLength(file_, length));
    EXPECT_EQ(14, length);
    CloseBinaryFile(file_);

    ASSERT_TRUE(OpenBinaryFileForUpdate(file_, path_.c_str()));
    char record[4];
    ASSERT_TRUE(SeekBinaryFile(file_, 10));
    ASSERT_TRUE(ReadBinaryRecord(file_, record, 4));
    EXPECT_EQ("abcd", std::string(record, 4));
    ASSERT_TRUE(SeekBinaryFile(file_, 6));
    ASSERT_TRUE(ReadBinaryRecord(file_, record, 4));
    EXPECT_EQ(std::string(4, '\0'), std::string(record, 4));

    // Only two bytes left: no whole record, and the handle still works.
    ASSERT_TRUE(SeekBinaryFile(file_, 12));
    EXPECT_FALSE(ReadBinaryRecord(file_, record, 4));
    EXPECT_FALSE(SeekBinaryFile(file_, -1));
    ASSERT_TRUE(SeekBinaryFile(file_, 0));
    EXPECT_TRUE(ReadBinaryRecord(file_, record, 4));

    // Creating again empties the file.
    ASSERT_TRUE(CreateBinaryFile(file_, path_.c_str()));
    ASSERT_TRUE(BinaryFileLength(file_, length));
    EXPECT_EQ(0, length);
}

// Lengths beyond 32 bits must not wrap: a file of 4 GiB and 38 bytes cut to
// 32 bits would look like one record, and filling it up would write over
// the records after the first. The files are sparse, so they cost no room.
TEST_F(BinaryFileTest, LengthOfAHugeFileIsTheLargestThereIs) {
    struct Case {
        off_t size;
        int32_t want;
    };
    const Case cases[] = {
        {INT32_MAX, INT32_MAX},
        {off_t{1} << 31, INT32_MAX},
        {(off_t{1} << 32) + 38, INT32_MAX},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateBinaryFile(file_, path_.c_str()));
        ASSERT_EQ(0, truncate(path_.c_str(), c.size));
        int32_t length = 0;
        ASSERT_TRUE(BinaryFileLength(file_, length));
        EXPECT_EQ(c.want, length) << c.size;
    }
}

}  // namespace
