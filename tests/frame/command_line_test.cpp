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

TEST(ParseIntegerLiteralTest, ReadsTheUsualNotationsAndKeeps16Bits) {
    struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"120", 120}, {"  42", 42},      {"-7", -7},     {"+9", 9}, {"0x1F", 31},
        {"017", 15},  {"12abc", 12},     {"abc", 0},     {"", 0},   {"0", 0},
        {"65537", 1}, {"40000", -25536}, {"0xFFFF", -1}, {"08", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIntegerLiteral(c.text), c.value) << c.text;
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
    const std::string version = std::string("varnochess ") + kProgramVersion + "\n";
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
