// SPDX-License-Identifier: GPL-3.0-or-later
// Whole lines from standard input, for a program at the other end of a pipe,
// and the look at the first line that chooses the front end.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"

namespace {

class InputLinesTest : public ::testing::Test {
  protected:
    void TearDown() override { ResetKeyboardForTest(); }
};

TEST_F(InputLinesTest, FirstLineIsTakenOnlyWhenItIsExactlyTheWord) {
    struct Case {
        const char* input;
        bool taken;
        const char* nextWord;  // what a word read afterwards finds
    };
    for (const Case& c : {Case{"xboard\nprotover 2\n", true, "protover"},
                          Case{"xboard\r\nnew\n", true, "new"},
                          Case{"xboard", true, ""},
                          Case{"xboardx\nnew\n", false, "xboardx"},
                          Case{"xboard new\n", false, "xboard"},
                          Case{"xboar\n", false, "xboar"},
                          Case{"e2e4\n", false, "e2e4"},
                          Case{"", false, ""}}) {
        SetInputTextForTest(c.input);
        EXPECT_EQ(TakeFirstLineIf("xboard"), c.taken) << c.input;
        char word[80];
        ReadWord(word, sizeof word);
        EXPECT_STREQ(word, c.nextWord) << c.input;
    }
}

TEST_F(InputLinesTest, LinesComeWithoutTheirEndsAndLongOnesAreCut) {
    const std::string longLine(10000, 'y');
    SetInputTextForTest("usermove e2e4\r\n\nping 1\n" + longLine + "\nlast");
    std::string line;
    bool cut = true;
    ASSERT_TRUE(InputLineWaiting());
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, "usermove e2e4");
    EXPECT_FALSE(cut);
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, "ping 1");
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, std::string(100, 'y'));
    EXPECT_TRUE(cut);
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, "last");  // the end of input ends the last line
    EXPECT_FALSE(cut);
    EXPECT_TRUE(InputLineWaiting());  // the end of input is there at once
    EXPECT_FALSE(ReadInputLine(line, 100, cut));
}

TEST_F(InputLinesTest, AnyBytesPassThrough) {
    SetInputTextForTest(std::string("a\0b\xff\n", 5));
    std::string line;
    bool cut = false;
    ASSERT_TRUE(ReadInputLine(line, 100, cut));
    EXPECT_EQ(line, std::string("a\0b\xff", 4));
}

}  // namespace
