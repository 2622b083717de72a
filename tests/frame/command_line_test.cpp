// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/version.h"

namespace {

CommandLine Read(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken: inserting moves the strings, which
    // could leave earlier data() pointers dangling.
    args.insert(args.begin(), "varnochess");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The closing null is not counted in argc, just as in main's own argv.
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(args.size()), argv.data());
}

// Literals follow C notation: 017 is 1*8+7 = 15, while 08 stops at the 8, which is no octal digit,
// and gives 0. Text without digits also succeeds with 0; the refused rows are those outside the
// 16-bit range.
TEST(ParseIntegerLiteralTest, ReadsTheUsualNotationsAndRefusesWhatDoesNotFit) {
    struct {
        const char* text;
        bool fits;
        int16_t value;
    } cases[] = {
        {"120", true, 120},     {"  42", true, 42},    {"-7", true, -7},    {"+9", true, 9},
        {"0x1F", true, 31},     {"017", true, 15},     {"12abc", true, 12}, {"abc", true, 0},
        {"", true, 0},          {"08", true, 0},       {"32767", true, 32767},
        {"-32768", true, -32768},
        // Values a 16-bit field cannot hold are refused, never wrapped.
        {"32768", false, 0},    {"65537", false, 0},   {"99999", false, 0}, {"0xFFFF", false, 0},
        {"-32769", false, 0},   {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects 555, so finding it afterwards proves that a refused literal left the
        // caller's variable untouched.
        int16_t value = 555;
        EXPECT_EQ(ParseIntegerLiteral(c.text, INT16_MIN, INT16_MAX, value), c.fits) << c.text;
        EXPECT_EQ(value, c.fits ? c.value : 555) << c.text;
    }
    int16_t value = 7;
    // Both limits belong to the range: with 0 to 10, -1 and 11 are refused and 10 is accepted.
    EXPECT_FALSE(ParseIntegerLiteral("-1", 0, 10, value));
    EXPECT_FALSE(ParseIntegerLiteral("11", 0, 10, value));
    EXPECT_TRUE(ParseIntegerLiteral("10", 0, 10, value));
    EXPECT_EQ(value, 10);
}

// A command line the program cannot use was once read as well as it could
// be, and the game started: the usage line it wrote was wiped at once by the
// screen, so a typo went unnoticed. Now the first argument that cannot be
// used writes the usage line once, stops the reading and refuses the line.
TEST(CommandLineTest, AnArgumentThatCannotBeUsedRefusesTheLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"-q"},           {"-"},          {"+z", "30"},   {"--", "30"},
        {"-a", "-q", "-h"},                               // reading stops at -q
        {"abc"},          {"12abc"},      {"30s"},        {""},
        {"99999"},        {"-5"},         {"99999999999"},
        {"40", "70000"},  {"0x10000", "5"},               {"40", "-a"},
        {"1", "2", "3"},  {"-x99999", "30"},              {"-x-1"},
        {"-xabc"},
    };
    for (const auto& args : cases) {
        const std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
        testing::internal::CaptureStderr();
        const CommandLine line = Read(args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kUsageLine) << shown;
        EXPECT_TRUE(line.refused) << shown;
    }
    // Lines that can be used say nothing and are not refused.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"30"}, {"0x1e"}, {"017"}, {"40", "30"},
                                               {"-a", "+h", "-x120", "0"}, {"-t", "-q", "abc"}}) {
        testing::internal::CaptureStderr();
        const CommandLine line = Read(args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << args.size();
        EXPECT_FALSE(line.refused) << args.size();
    }
}

TEST(CommandLineTest, OptionsAndNumbers) {
    CommandLine line = Read({});
    EXPECT_EQ(line.easy, 1);
    EXPECT_EQ(line.hash, 1);
    EXPECT_EQ(line.numberCount, 0);

    line = Read({"-a", "-h"});
    EXPECT_EQ(line.easy, 0);
    EXPECT_EQ(line.hash, 0);

    line = Read({"-a", "+a", "+h"});
    EXPECT_EQ(line.easy, 1);
    EXPECT_EQ(line.hash, 1);

    line = Read({"-x120", "-x0x10"});
    EXPECT_TRUE(line.xGiven);
    EXPECT_EQ(line.xValue, 16);  // the last one counts

    line = Read({"30"});
    ASSERT_EQ(line.numberCount, 1);
    EXPECT_EQ(line.numbers[0], 30);

    line = Read({"40", "0x3c"});
    ASSERT_EQ(line.numberCount, 2);
    EXPECT_EQ(line.numbers[0], 40);
    EXPECT_EQ(line.numbers[1], 60);

}

// The value must be joined to -x. Standing alone, the option has empty text after the letter,
// which counts as 0, and 120 becomes the first level number.
TEST(CommandLineTest, XWithItsNumberApartSetsZeroAndTheNumberIsALevel) {
    const CommandLine line = Read({"-x", "120"});
    EXPECT_TRUE(line.xGiven);
    EXPECT_EQ(line.xValue, 0);
    ASSERT_EQ(line.numberCount, 1);
    EXPECT_EQ(line.numbers[0], 120);
}

// What precedes +t still takes effect, so easy is 0, but -h and 30 are never acted on.
TEST(CommandLineTest, TStopsTheReadingAtOnce) {
    const CommandLine line = Read({"-a", "+t", "-h", "30"});
    EXPECT_TRUE(line.maintainFile);
    EXPECT_EQ(line.easy, 0);
    EXPECT_EQ(line.hash, 1);
    EXPECT_EQ(line.numberCount, 0);
}

// --search and its value pick the computer's search; the word after it is
// always its value, and the options and numbers go on after that. A value
// that names no search refuses the line, as any other argument the program
// cannot use.
TEST(CommandLineTest, SearchNamesTheSearchAndTheLastOneCounts) {
    struct {
        std::vector<std::string> args;
        SearchOption search;
        bool refused;
        int numberCount;
    } cases[] = {
        {{}, SearchOption::kNotGiven, false, 0},
        {{"--search", "modern"}, SearchOption::kModern, false, 0},
        {{"--search", "classic", "-a", "30"}, SearchOption::kClassic, false, 1},
        {{"--search", "modern", "--search", "classic"}, SearchOption::kClassic, false, 0},
        {{"-a", "--search", "modern", "40", "5"}, SearchOption::kModern, false, 2},
        {{"--search", "fast", "30"}, SearchOption::kNotGiven, true, 0},
        {{"--search", "30"}, SearchOption::kNotGiven, true, 0},
        {{"--search"}, SearchOption::kNotGiven, true, 0},
        {{"--search", "modern", "--search", "Modern"}, SearchOption::kModern, true, 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const CommandLine line = Read(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.refused ? kUsageLine : "") << shown;
        EXPECT_EQ(line.refused, c.refused) << shown;
        EXPECT_EQ(line.search, c.search) << shown;
        EXPECT_EQ(line.numberCount, c.numberCount) << shown;
    }
}

// --threads and --hash take a whole decimal number each (1 to 256 threads,
// 1 MB up to the engine's largest table); anything else refuses the line.
TEST(CommandLineTest, ThreadsAndHashTakeACountEach) {
    struct {
        std::vector<std::string> args;
        int threads;
        std::size_t hash;
        bool refused;
        int numberCount;
    } cases[] = {
        {{"--threads", "4"}, 4, 0, false, 0},
        {{"--hash", "16384", "--search", "modern", "30"}, 0, 16384, false, 1},
        {{"--threads", "256", "--hash", "1", "40", "5"}, 256, 1, false, 2},
        {{"--threads", "2", "--threads", "8"}, 8, 0, false, 0},
        {{"--threads", "0"}, 0, 0, true, 0},
        {{"--threads", "257"}, 0, 0, true, 0},
        {{"--threads", "-3"}, 0, 0, true, 0},
        {{"--threads", "4x"}, 0, 0, true, 0},
        {{"--threads"}, 0, 0, true, 0},
        {{"--hash", "0"}, 0, 0, true, 0},
        {{"--hash", "lots"}, 0, 0, true, 0},
        {{"--hash", "99999999999999999999999"}, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        testing::internal::CaptureStderr();
        const CommandLine line = Read(c.args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.refused ? kUsageLine : "") << shown;
        EXPECT_EQ(line.refused, c.refused) << shown;
        if (c.refused) continue;
        EXPECT_EQ(line.threads, c.threads) << shown;
        EXPECT_EQ(line.hashMegabytes, c.hash) << shown;
        EXPECT_EQ(line.numberCount, c.numberCount) << shown;
    }
}

// The long words are looked for among the arguments read as options, before
// any single-letter option is acted on; the first one found counts.
TEST(InfoRequestTest, HelpAndVersionAmongTheOptions) {
    // The name and the version alone on the first line, then the licence.
    const std::string version =
        std::string("varnochess ") + kProgramVersion + "\n" +
        "Copyright (C) 2026-2027 the varnochess developers.\n"
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    const std::string help = kHelpText;
    struct {
        std::vector<std::string> args;
        bool answered;
        std::string output;
    } cases[] = {
        {{"--version"}, true, version},
        {{"--help"}, true, help},
        {{"-a", "+h", "--version"}, true, version},
        {{"-t", "--help"}, true, help},  // before -t stops the reading
        {{"--version", "--help"}, true, version},
        {{"-x5", "--help", "--version"}, true, help},
        {{"--search", "modern", "--help"}, true, help},  // the value is no number
        {{}, false, ""},
        {{"30", "--help"}, false, ""},  // a number ends the options
        {{"--helpme"}, false, ""},
        {{"-version"}, false, ""},
        {{"--"}, false, ""},
        {{"+-help"}, false, ""},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "varnochess");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        const bool answered = AnswerInfoRequest(static_cast<int>(args.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string shown = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(answered, c.answered) << shown;
        EXPECT_EQ(out, c.output) << shown;
    }
}

// The help names every option and both number forms.
TEST(InfoRequestTest, HelpNamesEveryOptionAndTheNumberForms) {
    const std::string help = kHelpText;
    for (const char* item : {"-a", "+a", "-h", "+h", "-t", "-xNUMBER", "--search classic|modern",
                             "--threads N", "--hash MB", "--help", "--version",
                             "[SECONDS | MOVES MINUTES]", "SECONDS ", "MOVES MINUTES "}) {
        EXPECT_NE(help.find(item), std::string::npos) << item;
    }
}

}  // namespace
