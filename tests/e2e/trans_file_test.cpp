// SPDX-License-Identifier: GPL-3.0-or-later
// The -t option of the real binary: its report on the console, its exit
// status and what it leaves in "hash.dat". The option needs no screen, so the
// program runs with plain pipes in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "terminal_harness.h"

namespace {

constexpr std::size_t kRecordBytes = 38;
constexpr std::size_t kFullFile = 2048 * kRecordBytes;

struct Outcome {
    bool finished = false;
    int status = -1;
    std::string out;
    std::string err;
};

class TransFileOption : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/varno-e2e-t-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        folder_ = folder;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    void WriteFile(const std::string& bytes) const {
        std::ofstream(PathOf("hash.dat"), std::ios::binary) << bytes;
    }
    std::string ReadFile() const {
        std::ifstream in(PathOf("hash.dat"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs the game binary with these arguments in the test's folder, with
    // no input, and collects both output streams; gives up after 10 s.
    Outcome RunProgram(const std::vector<std::string>& arguments) const {
        Outcome run;
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return run;
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder_.c_str()) != 0) _exit(127);
            const int nothing = open("/dev/null", O_RDONLY);
            dup2(nothing, 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            std::vector<char*> argv;
            std::string program = VARNOCHESS_BINARY;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0 && std::chrono::steady_clock::now() < deadline) {
            if (poll(fds, 2, 100) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        if (open > 0) kill(child, SIGKILL);
        for (pollfd& f : fds) {
            if (f.fd >= 0) close(f.fd);
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.finished = open == 0 && WIFEXITED(status);
        if (run.finished) run.status = WEXITSTATUS(status);
        return run;
    }

    std::string folder_;
};

// The report for a file with `total` records in use out of `n`, with the
// counts of depths 1..29 given. It is console output like everything else
// the program shows, so its lines end in carriage return and line feed. A
// file that is filled ends with the count again, out of its new size: the
// first run on a new folder once said only "max 0".
std::string Report(int total, int n, const std::vector<int>& depths, bool filling) {
    std::string text = "Counting transposition file entries, wait!\r\n";
    text += "The file contains " + std::to_string(total) + " entries out of max " +
            std::to_string(n) + "\r\n";
    for (int d = 1; d <= 29; ++d) {
        text += std::to_string(d - 1 < static_cast<int>(depths.size()) ? depths[d - 1] : 0) + " ";
    }
    text += "\r\n";
    if (filling) {
        text += "Filling transposition file, wait!\r\n";
        text += "The file now contains " + std::to_string(total) + " entries out of max 2048\r\n";
    }
    return text;
}

// One record per depth byte given, the rest of each record made of
// bytes that change from record to record.
std::string Records(const std::vector<unsigned char>& depths) {
    std::string bytes;
    for (std::size_t r = 0; r < depths.size(); ++r) {
        std::string record(kRecordBytes, static_cast<char>(0x80 | (r & 0x7F)));
        record[35] = static_cast<char>(depths[r]);
        bytes += record;
    }
    return bytes;
}

TEST_F(TransFileOption, MissingFileIsCreatedAndFilled) {
    const Outcome run = RunProgram({"-t"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Report(0, 0, {}, true), run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(std::string(kFullFile, '\0'), ReadFile());
}

TEST_F(TransFileOption, FullFileIsCountedAndLeftAlone) {
    // Depths 1, 7, 7, 29 are counted in their columns; 30 and 200 only in
    // the total; 0 is an empty record.
    std::vector<unsigned char> depths(2048, 0);
    depths[0] = 7;
    depths[1] = 1;
    depths[500] = 7;
    depths[1000] = 29;
    depths[1500] = 30;
    depths[2047] = 200;
    const std::string file = Records(depths);
    WriteFile(file);

    const Outcome run = RunProgram({"-t", "-a", "30"});  // nothing after -t is read
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.status);
    std::vector<int> columns(29, 0);
    columns[0] = 1;
    columns[6] = 2;
    columns[28] = 1;
    EXPECT_EQ(Report(6, 2048, columns, false), run.out);
    EXPECT_EQ(file, ReadFile());
}

TEST_F(TransFileOption, PartialRecordAtTheEndIsFilledOver) {
    std::vector<unsigned char> depths(100, 0);
    for (int r = 0; r < 100; r += 10) depths[r] = static_cast<unsigned char>(6 + r / 10);
    const std::string records = Records(depths);
    WriteFile(records + std::string(20, '\x55'));

    const Outcome run = RunProgram({"-t"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.status);
    std::vector<int> columns(29, 0);
    for (int d = 6; d <= 15; ++d) columns[d - 1] = 1;
    EXPECT_EQ(Report(10, 100, columns, true), run.out);

    const std::string after = ReadFile();
    ASSERT_EQ(kFullFile, after.size());
    EXPECT_EQ(records, after.substr(0, 100 * kRecordBytes));
    EXPECT_EQ(std::string(kFullFile - 100 * kRecordBytes, '\0'), after.substr(100 * kRecordBytes));

    // Run again: now a full file, reported and not changed.
    const Outcome again = RunProgram({"-t"});
    EXPECT_EQ(Report(10, 2048, columns, false), again.out);
    EXPECT_EQ(after, ReadFile());
}

TEST_F(TransFileOption, FileThatCanBeNeitherOpenedNorCreatedGivesNoOutput) {
    ASSERT_EQ(0, mkdir(PathOf("hash.dat").c_str(), 0755));
    const Outcome run = RunProgram({"-t"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("", run.err);
}

// A game opens the file it finds and never makes one; a damaged file (bytes
// of no meaning, a partial record at the end) is no obstacle to play.
TEST(TransFileInPlay, GameNeitherCreatesNorNeedsAGoodFile) {
    const std::string moves = "force\ne2e4\ne7e5\ng1f3\nquit\n";
    {
        TerminalSession game;
        SessionOptions options;
        options.pipedInput = moves;
        ASSERT_TRUE(game.Start({"5"}, options));
        EXPECT_EQ(0, game.WaitForExit()) << game.ScreenDump();
        EXPECT_FALSE(game.FileExists("hash.dat"));
    }
    std::string damaged;
    for (int i = 0; i < 700 * 38 + 11; ++i) damaged += static_cast<char>((i * 131 + 7) & 0xFF);
    TerminalSession game;
    game.WriteFile("hash.dat", damaged);
    SessionOptions options;
    options.pipedInput = moves;
    ASSERT_TRUE(game.Start({"5"}, options));
    EXPECT_EQ(0, game.WaitForExit()) << game.ScreenDump();
    EXPECT_EQ(damaged, game.ReadFile("hash.dat").value_or(""));
}

// The file found at start-up is the search's: a reply searched six plies
// deep leaves its root in the file, in a record of Black's (odd) half, and
// the file keeps its size. The input is piped, so the program runs through
// it without a keyboard and the test waits only for its exit.
TEST(TransFileInPlay, DeepSearchOfTheGameIsStoredInTheFileFound) {
    TerminalSession game;
    game.WriteFile("hash.dat", std::string(kFullFile, '\0'));
    SessionOptions options;
    options.pipedInput = "depth 6\ne2e4\nquit\nn\n";
    ASSERT_TRUE(game.Start({"60"}, options));
    ASSERT_EQ(0, game.WaitForExit(120000)) << game.ScreenDump();

    const std::string after = game.ReadFile("hash.dat").value_or("");
    ASSERT_EQ(kFullFile, after.size());
    int blackRecords = 0;
    for (std::size_t r = 0; r < 2048; ++r) {
        const unsigned depth = static_cast<unsigned char>(after[r * kRecordBytes + 35]);
        if (depth == 0) continue;
        EXPECT_GE(depth, 6u) << "record " << r;
        if (r % 2 == 1) ++blackRecords;
    }
    EXPECT_GT(blackRecords, 0) << game.ScreenDump();
}

}  // namespace
