#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/version.h"

namespace {

CommandLine Read(std::vector<std::string> args) {
    args.insert(args.begin(), "varnochess");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(args.size()), argv.data());
}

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
        int16_t value = 555;
        EXPECT_EQ(ParseIntegerLiteral(c.text, INT16_MIN, INT16_MAX, value), c.fits) << c.text;
        EXPECT_EQ(value, c.fits ? c.value : 555) << c.text;
    }
    int16_t value = 7;
    EXPECT_FALSE(ParseIntegerLiteral("-1", 0, 10, value));
    EXPECT_FALSE(ParseIntegerLiteral("11", 0, 10, value));
    EXPECT_TRUE(ParseIntegerLiteral("10", 0, 10, value));
    EXPECT_EQ(value, 10);
}

TEST(CommandLineTest, ANumberOutOfRangeGivesTheUsageLineAndNoLevel) {
    struct {
        std::vector<std::string> args;
        bool xGiven;
        int numberCount;
    } cases[] = {
        {{"99999"}, false, 0},         {{"-5"}, false, 0},
        {{"40", "70000"}, false, 0},   {{"0x10000", "5"}, false, 0},
        {{"-x99999", "30"}, false, 1}, {{"-x-1"}, false, 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const CommandLine line = Read(c.args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kUsageLine) << c.args[0];
        EXPECT_EQ(line.xGiven, c.xGiven) << c.args[0];
        EXPECT_EQ(line.numberCount, c.numberCount) << c.args[0];
        EXPECT_EQ(line.numbers[0], c.numberCount == 1 ? 30 : 0) << c.args[0];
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

    line = Read({"1", "2", "3"});
    EXPECT_EQ(line.numberCount, 3);
}

TEST(CommandLineTest, XWithItsNumberApartSetsZeroAndTheNumberIsALevel) {
    const CommandLine line = Read({"-x", "120"});
    EXPECT_TRUE(line.xGiven);
    EXPECT_EQ(line.xValue, 0);
    ASSERT_EQ(line.numberCount, 1);
    EXPECT_EQ(line.numbers[0], 120);
}

TEST(CommandLineTest, ANumberEndsTheOptionsSoALaterOptionIsANumber) {
    const CommandLine line = Read({"40", "-a"});
    EXPECT_EQ(line.easy, 1);
    ASSERT_EQ(line.numberCount, 2);
    EXPECT_EQ(line.numbers[0], 40);
    EXPECT_EQ(line.numbers[1], 0);
}

TEST(CommandLineTest, TStopsTheReadingAtOnce) {
    const CommandLine line = Read({"-a", "+t", "-h", "30"});
    EXPECT_TRUE(line.maintainFile);
    EXPECT_EQ(line.easy, 0);
    EXPECT_EQ(line.hash, 1);
    EXPECT_EQ(line.numberCount, 0);
}

TEST(CommandLineTest, UnknownLettersAreSkippedAndReadingGoesOn) {
    testing::internal::CaptureStderr();
    const CommandLine line = Read({"-", "-q", "+z", "-a", "15"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(kUsageLine) + kUsageLine + kUsageLine);
    EXPECT_EQ(line.easy, 0);
    ASSERT_EQ(line.numberCount, 1);
    EXPECT_EQ(line.numbers[0], 15);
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
    for (const char* item : {"-a", "+a", "-h", "+h", "-t", "-xNUMBER", "--help", "--version",
                             "[SECONDS | MOVES MINUTES]", "SECONDS ", "MOVES MINUTES "}) {
        EXPECT_NE(help.find(item), std::string::npos) << item;
    }
}

}  // namespace
