// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class ConsoleOutput : public ::testing::Test {
  protected:
    void SetUp() override { StartOutputCapture(); }
    void TearDown() override { StopOutputCapture(); }
};

TEST_F(ConsoleOutput, LineFeedsBecomeReturnAndLineFeedInTheOrderWritten) {
    ConsoleWrite("Illegal Move!!\n");
    ConsoleChar('\n');
    ConsolePrintf("%d:%2d   \n%s", 5, 7, "x\ny");
    ConsoleBell();
    ConsoleChar('z');
    EXPECT_EQ(TakeCapturedOutput(), "Illegal Move!!\r\n\r\n5: 7   \r\nx\r\ny\az");
    EXPECT_EQ(TakeCapturedOutput(), "");  // taking empties the capture
}

TEST_F(ConsoleOutput, LongFormattedTextIsNotCutOff) {
    std::string longText(3000, 'q');
    longText[2000] = '\n';
    ConsolePrintf("<%s>", longText.c_str());
    std::string expected(1, '<');
    expected.append(longText, 0, 2000).append("\r\n").append(longText, 2001).append(">");
    EXPECT_EQ(TakeCapturedOutput(), expected);
}

TEST_F(ConsoleOutput, ErasingTheDisplayAlsoHomesTheCursor) {
    struct Case {
        const char* written;
        const char* sent;
    };
    const Case cases[] = {
        {"\x1b[2J", "\x1b[2J\x1b[H"},
        {"ab\x1b[2Jcd", "ab\x1b[2J\x1b[Hcd"},
        {"\x1b[\x1b[2J", "\x1b[\x1b[2J\x1b[H"},  // a broken start does not hide the next one
        {"\x1b[2K\x1b[K\x1b[7m2J", "\x1b[2K\x1b[K\x1b[7m2J"},  // other sequences untouched
    };
    for (const Case& c : cases) {
        ConsoleWrite(c.written);
        EXPECT_EQ(TakeCapturedOutput(), c.sent) << "written: " << c.written + 1;
    }
    // The sequence is recognised when sent one character at a time, as the
    // screen primitives do.
    for (char c : std::string("\x1b[2J")) ConsoleChar(c);
    EXPECT_EQ(TakeCapturedOutput(), "\x1b[2J\x1b[H");
}

// Without the capture the bytes go to file descriptor 1 and are all there as
// soon as each call returns.
TEST(ConsoleTerminal, EveryCallReachesStandardOutputBeforeItReturns) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    int savedOut = dup(1);
    ASSERT_GE(savedOut, 0);
    ASSERT_EQ(dup2(fds[1], 1), 1);

    auto drain = [&]() {
        std::string got;
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
        return got;
    };
    ConsoleChar('\x1b');
    std::string afterChar = drain();
    ConsoleWrite("[7mA\n");
    std::string afterWrite = drain();
    ConsolePrintf("%3d", 42);
    std::string afterPrintf = drain();
    ConsoleBell();
    std::string afterBell = drain();

    dup2(savedOut, 1);
    close(savedOut);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(afterChar, "\x1b");
    EXPECT_EQ(afterWrite, "[7mA\r\n");
    EXPECT_EQ(afterPrintf, " 42");
    EXPECT_EQ(afterBell, "\a");
}

TEST(ShadeCharacters, ForcedCharsets) {
    SetShadeCharsetForTest(true);
    EXPECT_STREQ(LightShade(), "\xE2\x96\x91");
    EXPECT_STREQ(DarkShade(), "\xE2\x96\x93");
    SetShadeCharsetForTest(false);
    EXPECT_STREQ(LightShade(), "\xB0");
    EXPECT_STREQ(DarkShade(), "\xB2");
    SetShadeCharsetForTest(ShadeCharset::kAscii);
    EXPECT_STREQ(LightShade(), ".");
    EXPECT_STREQ(DarkShade(), "#");
}

// A UTF-8 terminal once showed no squares at all under LANG=C or with no
// locale: the board came in code page 437 bytes. Only code page 437 itself
// gets them; another 8-bit set gets ASCII shades, everything else UTF-8.
TEST(ShadeCharacters, ChosenByTheCharacterSet) {
    const struct {
        const char* codeset;
        bool singleByte;
        ShadeCharset charset;
    } cases[] = {
        {"UTF-8", false, ShadeCharset::kUtf8},
        {"utf8", false, ShadeCharset::kUtf8},
        {"ANSI_X3.4-1968", true, ShadeCharset::kUtf8},  // the "C" locale
        {"", true, ShadeCharset::kUtf8},
        {"US-ASCII", true, ShadeCharset::kUtf8},
        {"IBM437", true, ShadeCharset::kCp437},
        {"cp437", true, ShadeCharset::kCp437},
        {"ISO-8859-1", true, ShadeCharset::kAscii},
        {"iso88591", true, ShadeCharset::kAscii},
        {"KOI8-R", true, ShadeCharset::kAscii},
        {"CP1252", true, ShadeCharset::kAscii},
        {"EUC-JP", false, ShadeCharset::kUtf8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadeCharsetFor(c.codeset, c.singleByte), c.charset) << c.codeset;
    }
}

// The choice follows the user's locale, or the character set its name gives
// when it is not installed, and leaves the program's own locale as it was.
TEST(ShadeCharacters, DecidedFromTheLocale) {
    struct Case {
        const char* locale;
        const char* light;
        const char* dark;
    };
    const Case cases[] = {
        {"C.UTF-8", "\xE2\x96\x91", "\xE2\x96\x93"},
        {"C", "\xE2\x96\x91", "\xE2\x96\x93"},
        {"POSIX", "\xE2\x96\x91", "\xE2\x96\x93"},
        {"xx_XX.ISO-8859-15@euro", ".", "#"},
        {"xx_XX.IBM437", "\xB0", "\xB2"},
        {"xx_XX", "\xE2\x96\x91", "\xE2\x96\x93"},
    };
    const char* before = std::getenv("LC_ALL");
    std::string saved = before ? before : "";
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        DecideShadeCharsetAgainForTest();
        EXPECT_STREQ(LightShade(), c.light) << c.locale;
        EXPECT_STREQ(DarkShade(), c.dark) << c.locale;
        EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << c.locale;
    }
    if (before) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    DecideShadeCharsetAgainForTest();
}

}  // namespace
