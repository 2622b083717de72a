// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the calls that open, read, write and close text files against real files and checks both
// the results and the reported failures. Each test gets a fresh temporary folder, made before its
// body and removed after it. Input is planted and output fetched through plain C++ streams, so an
// error in the calls under test cannot hide itself. The reading tests depend on order, since each
// read starts where the one before it stopped.
class TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/varno-textfile-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // One test leaves the folder at 0500, and entries cannot be removed from a folder without
        // write permission.
        chmod(folder_.c_str(), 0700);
        std::filesystem::remove_all(folder_);
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    void Put(const std::string& name, const std::string& contents) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the code under test opens it.
        std::ofstream(Path(name), std::ios::binary) << contents;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_;
};

TEST_F(TextFileTest, WritesFormattedLinesAndReplacesEarlierContent) {
    // The old text is longer than the new, so a file that was not truncated would show a leftover
    // tail.
    Put("game", "old content that is longer than the new one\n");
    TextFile file;
    ASSERT_TRUE(OpenTextFileForWriting(file, Path("game").c_str()));
    EXPECT_TRUE(WriteTextFormatted(file, "%d %d %d\n", 2, 1, -5));
    // The width 5 pads "e2e4" with one blank, which together with the blank in the format makes
    // the two expected below.
    EXPECT_TRUE(WriteTextFormatted(file, "%ld %5s|\n", -1234567L, "e2e4"));
    EXPECT_TRUE(CloseTextFile(file));
    EXPECT_EQ(Get("game"), "2 1 -5\n-1234567  e2e4|\n");
}

TEST_F(TextFileTest, ReadsNumbersWordsAndLinesInSequence) {
    Put("in", "  12 -7\n+3 word next\n\n  4 5 6 \nlast");
    TextFile file;
    ASSERT_TRUE(OpenTextFileForReading(file, Path("in").c_str()));
    long value = 0;
    ASSERT_EQ(ReadTextNumber(file, &value), TextReadStatus::kOk);
    EXPECT_EQ(value, 12);
    ASSERT_EQ(ReadTextNumber(file, &value), TextReadStatus::kOk);
    EXPECT_EQ(value, -7);
    ASSERT_EQ(ReadTextNumber(file, &value), TextReadStatus::kOk);
    EXPECT_EQ(value, 3);
    // A word is not a number, and is left whole for the word reader.
    EXPECT_EQ(ReadTextNumber(file, &value), TextReadStatus::kNotNumber);
    char word[5];
    ASSERT_EQ(ReadTextWord(file, word, sizeof word), TextReadStatus::kOk);
    EXPECT_STREQ(word, "word");
    // Room for 3 means two letters and the terminator. The "xt" is dropped, so the next line read
    // finds only the line feed.
    ASSERT_EQ(ReadTextWord(file, word, 3), TextReadStatus::kOk);
    EXPECT_STREQ(word, "ne");  // cut to the room given, the rest skipped
    char line[40];
    bool fits = false;
    ASSERT_EQ(ReadTextLine(file, line, sizeof line, &fits), TextReadStatus::kOk);
    EXPECT_STREQ(line, "");  // the rest of the line of "next"
    ASSERT_EQ(ReadTextLine(file, line, sizeof line, &fits), TextReadStatus::kOk);
    EXPECT_STREQ(line, "");  // the empty line
    // Room for 5 takes the four characters "  4 " and the terminator; "5 6 " is dropped with its
    // line feed, so the next read gives "last".
    ASSERT_EQ(ReadTextLine(file, line, 5, &fits), TextReadStatus::kOk);
    EXPECT_STREQ(line, "  4 ");
    EXPECT_FALSE(fits);
    ASSERT_EQ(ReadTextLine(file, line, sizeof line, &fits), TextReadStatus::kOk);
    EXPECT_STREQ(line, "last");
    EXPECT_TRUE(fits);
    EXPECT_EQ(ReadTextLine(file, line, sizeof line, &fits), TextReadStatus::kEndOfFile);
    EXPECT_EQ(ReadTextNumber(file, &value), TextReadStatus::kEndOfFile);
    EXPECT_TRUE(CloseTextFile(file));
}

TEST_F(TextFileTest, NumbersBeyondALongAndLoneSignsAreNoNumbers) {
    Put("in", "99999999999999999999999 - 5");
    TextFile file;
    ASSERT_TRUE(OpenTextFileForReading(file, Path("in").c_str()));
    long value = 0;
    EXPECT_EQ(ReadTextNumber(file, &value), TextReadStatus::kNotNumber);
    EXPECT_EQ(ReadTextNumber(file, &value), TextReadStatus::kNotNumber);
    CloseTextFile(file);
}

TEST_F(TextFileTest, OpeningFailsForMissingFilesUnwritableFoldersAndEmptyNames) {
    TextFile file;
    EXPECT_FALSE(OpenTextFileForReading(file, Path("missing").c_str()));
    EXPECT_FALSE(OpenTextFileForWriting(file, ""));
    EXPECT_FALSE(OpenTextFileForReading(file, ""));
    if (geteuid() != 0) {  // root writes into any folder
        ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
        EXPECT_FALSE(OpenTextFileForWriting(file, Path("new").c_str()));
    }
    // The parent folders do not exist, so this fails for root as well.
    EXPECT_FALSE(OpenTextFileForWriting(file, (folder_ + "/no/such/folder").c_str()));
    EXPECT_FALSE(CloseTextFile(file));  // nothing open
}

TEST_F(TextFileTest, AFullDeviceIsReportedAtTheLatestByTheClose) {
    TextFile file;
    // Opening /dev/full succeeds on Linux; writes that reach the device fail for lack of space.
    ASSERT_TRUE(OpenTextFileForWriting(file, "/dev/full"));
    // Small writes sit in the stream's buffer; the failure shows when it is
    // flushed, at a later write or at the close.
    for (int i = 0; i < 10; ++i) WriteTextFormatted(file, "%d %d\n", i, i);
    EXPECT_FALSE(CloseTextFile(file));

    ASSERT_TRUE(OpenTextFileForWriting(file, "/dev/full"));
    // Text this large is expected to outgrow the stream's buffer, so the write itself reports the
    // failure and the close reports it again.
    std::string big(100000, 'x');
    EXPECT_FALSE(WriteTextFormatted(file, "%s", big.c_str()));
    EXPECT_FALSE(CloseTextFile(file));
}

}  // namespace
