// SPDX-License-Identifier: GPL-3.0-or-later
// The modern search behind the protocol: the ponder hit that goes on
// searching, analysis that follows take-backs and set-ups, promotions in the
// thinking lines, the table's size, the developer switches, and the Search
// option that brings the classic search back exactly as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "protocol_fixture.h"

namespace {

// A thinking line taken apart: "depth score centiseconds nodes moves...".
struct Thinking {
    int depth = 0;
    long score = 0;
    long centiseconds = 0;
    long long nodes = 0;
    std::vector<std::string> moves;
};

Thinking Parse(const std::string& line) {
    Thinking t;
    std::istringstream in(line);
    in >> t.depth >> t.score >> t.centiseconds >> t.nodes;
    std::string move;
    while (in >> move) t.moves.push_back(move);
    return t;
}

// The fixture's reading of thinking lines, for the tests that start the
// program themselves.
struct LineShapes : ProtocolTest {
    using ProtocolTest::IsThinkingLine;
};

bool IsThinking(const std::string& line) {
    return LineShapes::IsThinkingLine(line);
}

// The rank of a move's from-square, '1' to '8'.
char FromRank(const std::string& move) {
    return move.size() >= 2 ? move[1] : '?';
}

using ModernSearch = ProtocolTest;

// After its move the modern engine thinks on the reply it expects; its lines
// start with that reply. When the reply comes, the same search goes on as the
// search of the engine's own move, from the depth it had reached, and its
// time and nodes go on counting from where they were; any other reply starts
// a new search from its first iteration.
TEST_F(ModernSearch, PonderHitGoesOnWithTheSameSearch) {
    for (const bool expected : {true, false}) {
        Exchange({"new", "hard", "post", "st 2"});
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        ASSERT_TRUE(engine.WaitForPrefix("move "));
        const std::size_t ponderStart = engine.Lines().size();
        // A line from deep enough in the search on White's time.
        const auto deep = engine.WaitForLine(
            [](const std::string& l) { return IsThinking(l) && Parse(l).depth >= 4; }, 5000);
        ASSERT_TRUE(deep.has_value());
        const std::string predicted = Parse(*deep).moves.at(0);
        ASSERT_TRUE(FromRank(predicted) == '1' || FromRank(predicted) == '2') << *deep;
        const std::string reply = expected ? predicted : (predicted == "a2a3" ? "j2j3" : "a2a3");
        const std::size_t sent = engine.Lines().size();
        ASSERT_TRUE(engine.Send("usermove " + reply));
        const auto move = engine.WaitForPrefix("move ", 4000);
        ASSERT_TRUE(move.has_value()) << reply;
        EXPECT_TRUE(IsMoveLine(*move)) << *move;

        bool firstIteration = false;
        for (std::size_t i = sent; i < engine.Lines().size(); ++i) {
            const std::string& line = engine.Lines()[i];
            if (line.rfind("move ", 0) == 0) break;
            if (IsThinking(line) && Parse(line).depth == 1) firstIteration = true;
        }
        EXPECT_EQ(firstIteration, !expected) << reply;
        if (expected) {
            // One search from the start on White's time to the move: its
            // time and its nodes never go back.
            Thinking last;
            for (std::size_t i = ponderStart; i < engine.Lines().size(); ++i) {
                const std::string& line = engine.Lines()[i];
                if (line.rfind("move ", 0) == 0) break;
                if (!IsThinking(line)) continue;
                const Thinking t = Parse(line);
                EXPECT_GE(t.centiseconds, last.centiseconds) << line;
                EXPECT_GE(t.nodes, last.nodes) << line;
                last = t;
            }
        }
        Exchange({"force"});
    }
}

// Analysis follows the game: a move, a take-back and a new position each
// start the analysis again from the position now on the board; "." tells
// where it stands; "exit" ends it without a move.
TEST_F(ModernSearch, AnalysisFollowsMovesUndoAndSetboardUntilExit) {
    Exchange({"new", "post", "analyze"});
    auto firstMoveFrom = [](const std::string& ranks) {
        return [ranks](const std::string& l) {
            if (!IsThinking(l)) return false;
            const Thinking t = Parse(l);
            return !t.moves.empty() && ranks.find(FromRank(t.moves[0])) != std::string::npos;
        };
    };
    ASSERT_TRUE(engine.WaitForLine(firstMoveFrom("12")));
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForLine(firstMoveFrom("78")));
    ASSERT_TRUE(engine.Send("undo"));
    ASSERT_TRUE(engine.WaitForLine(firstMoveFrom("12")));
    // Black's king alone against a rook: every line starts with a king move
    // from e8.
    ASSERT_TRUE(engine.Send("setboard 4k5/10/10/10/10/10/10/R3K5 b - - 0 1"));
    const auto kingLine = engine.WaitForLine([](const std::string& l) {
        return IsThinking(l) && Parse(l).moves.at(0).rfind("e8", 0) == 0;
    });
    ASSERT_TRUE(kingLine.has_value());
    ASSERT_TRUE(engine.Send("."));
    const auto status = engine.WaitForPrefix("stat01: ");
    ASSERT_TRUE(status.has_value());
    // stat01: time nodes depth moves-left total-moves move; the king has
    // five moves.
    std::istringstream fields(status->substr(8));
    long time = -1, nodes = -1, depth = -1, left = -1, total = -1;
    fields >> time >> nodes >> depth >> left >> total;
    EXPECT_EQ(total, 5) << *status;
    EXPECT_GE(depth, 1) << *status;
    EXPECT_GE(left, 0) << *status;
    EXPECT_LE(left, 5) << *status;
    Exchange({"exit"});
    for (const std::string& line : engine.Lines()) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    // The game goes on from the position set up, Black to move.
    Exchange({"force"});
    EXPECT_FALSE(Accepts("a1a2"));
    EXPECT_TRUE(Accepts("e8d8"));
}

// A promotion is written with its letter wherever the program writes the
// move: in the thinking lines as in the move itself.
TEST_F(ModernSearch, PromotionsCarryTheirLetterInThinkingLines) {
    Exchange({"new", "force", "setboard 9k/1P8/10/10/10/10/10/K9 w - - 0 1", "post", "sd 5"});
    ASSERT_TRUE(engine.Send("go"));
    const auto move = engine.WaitForPrefix("move ");
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->size(), 10u) << *move;  // "move b7b8" and its letter
    EXPECT_EQ(move->rfind("move b7b8", 0), 0u) << *move;
    int promotions = 0;
    for (const std::string& line : engine.Lines()) {
        if (!IsThinking(line)) continue;
        for (const std::string& m : Parse(line).moves) {
            if (m.rfind("b7b8", 0) != 0) continue;
            EXPECT_EQ(m.size(), 5u) << line;
            ++promotions;
        }
    }
    EXPECT_GT(promotions, 0);
}

// The table's size in megabytes: taken from "memory", refused when it is no
// size, and the engine plays on with any size given.
TEST_F(ModernSearch, MemorySizesTheTableAndRefusesWhatIsNoSize) {
    for (const char* bad : {"memory 0", "memory -5", "memory lots", "memory"}) {
        const std::vector<std::string> lines = Exchange({bad});
        ASSERT_EQ(lines.size(), 1u) << bad;
        EXPECT_EQ(lines[0], std::string("Error (bad parameters): ") + bad);
    }
    for (const char* size : {"memory 1", "memory 256"}) {
        EXPECT_TRUE(Exchange({"new", size, "sd 3"}).empty()) << size;
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        const auto move = engine.WaitForPrefix("move ");
        ASSERT_TRUE(move.has_value()) << size;
        EXPECT_TRUE(IsMoveLine(*move)) << size;
    }
}

// "cores N" sets the modern engine's threads: it plays and analyses on four
// as on one, a stop still ends an analysis at once, and what is no count is
// refused.
TEST_F(ModernSearch, CoresSetTheThreadsAndTheEnginePlaysOnThem) {
    for (const char* bad : {"cores 0", "cores -2", "cores many", "cores"}) {
        const std::vector<std::string> lines = Exchange({bad});
        ASSERT_EQ(lines.size(), 1u) << bad;
        EXPECT_EQ(lines[0], std::string("Error (bad parameters): ") + bad);
    }
    for (const char* cores : {"cores 4", "cores 1", "cores 4"}) {
        EXPECT_TRUE(Exchange({"new", cores, "sd 8"}).empty()) << cores;
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        const auto move = engine.WaitForPrefix("move ");
        ASSERT_TRUE(move.has_value()) << cores;
        EXPECT_TRUE(IsMoveLine(*move)) << cores;
    }
    // Analysis on four threads, ended by exit: the engine answers at once.
    Exchange({"force", "post", "analyze"});
    ASSERT_TRUE(engine.WaitForLine(IsThinking));
    EXPECT_TRUE(engine.Sync().has_value());
    Exchange({"exit"});
    StartForced();
    EXPECT_TRUE(Accepts("e2e4"));
}

// A table that the memory cannot hold is told to the user, and a smaller
// one serves: the program runs under an address-space limit of 1 GB here.
TEST(ModernMemory, ATableTooLargeToHaveIsToldAndASmallerOneServes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    EnginePipe engine;
    engine.LimitAddressSpace(std::size_t{1} << 30);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(engine.Send("xboard"));
    ASSERT_TRUE(engine.Send("protover 2"));
    ASSERT_TRUE(engine.Send("memory 4096"));
    ASSERT_TRUE(engine.Send("new"));
    const auto told = engine.WaitForPrefix("tellusererror ");
    ASSERT_TRUE(told.has_value());
    EXPECT_NE(told->find("4096 MB of memory could not be had"), std::string::npos) << *told;
    // What fits under the limit beside the program itself: a halving of the
    // request, well below the gigabyte.
    const std::size_t at = told->find("the table has ");
    ASSERT_NE(at, std::string::npos) << *told;
    const int had = std::atoi(told->c_str() + at + 14);
    EXPECT_TRUE(had == 128 || had == 256 || had == 512) << *told;
    ASSERT_TRUE(engine.Send("sd 5"));
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    EXPECT_TRUE(engine.WaitForPrefix("move ", 30000).has_value());
    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(), 0);
}

// The engine's developer switches pass through "option NAME=VALUE" (the
// match tool turns a technique off so); what the engine does not know, or a
// value it does not take, is refused.
TEST_F(ModernSearch, OptionsReachTheEnginesSwitchesAndTheRestIsRefused) {
    const struct {
        const char* line;
        const char* reply;  // nullptr: taken without a reply
    } cases[] = {
        {"option NullMove=0", nullptr},
        {"option NullMove=1", nullptr},
        {"option Search=quantum", "Error (bad parameters): option Search=quantum"},
        {"option NoSuchSwitch=1", "Error (unknown option): NoSuchSwitch"},
        {"option NoValue", "Error (bad parameters): option NoValue"},
        {"option NullMove=off", "Error (bad parameters): option NullMove=off"},
        {"option NullMove=7", "Error (bad parameters): option NullMove=7"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Exchange({c.line});
        if (c.reply == nullptr) {
            EXPECT_TRUE(lines.empty()) << c.line << ": " << lines.at(0);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.reply);
    }
    // The search plays on with a switch turned off.
    Exchange({"option NullMove=0", "new", "sd 4"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    const auto move = engine.WaitForPrefix("move ");
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(IsMoveLine(*move));
}

// The classic search, chosen by the Search option or by the command line,
// is the classic search exactly: after 1. e2e4 at depth 5 it gives, line by
// line, the depths, scores, node counts and moves it gave before the modern
// engine came beside it.
struct ClassicCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> setup;
    const char* searchFeature;
};

class ClassicChoice : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(ClassicChoice, ClassicSearchPlaysExactlyAsBefore) {
    const ClassicCase& c = GetParam();
    EnginePipe engine;
    ASSERT_TRUE(engine.Start(c.arguments));
    ASSERT_TRUE(engine.Send("xboard"));
    ASSERT_TRUE(engine.Send("protover 2"));
    const auto done = engine.WaitForLine(
        [](const std::string& line) { return line.find("done=1") != std::string::npos; });
    ASSERT_TRUE(done.has_value());
    bool offered = false;
    for (const std::string& line : engine.Lines())
        if (line == c.searchFeature) offered = true;
    EXPECT_TRUE(offered) << c.searchFeature;

    for (const std::string& line : c.setup) ASSERT_TRUE(engine.Send(line));
    for (const char* line : {"post", "sd 5", "usermove e2e4"}) ASSERT_TRUE(engine.Send(line));
    ASSERT_TRUE(engine.WaitForPrefix("move ").has_value());
    std::vector<std::string> thinking;
    for (const std::string& line : engine.Lines()) {
        if (!IsThinking(line)) continue;
        const Thinking t = Parse(line);
        std::string shown = std::to_string(t.depth) + " " + std::to_string(t.score) + " " +
                            std::to_string(t.nodes);
        for (const std::string& m : t.moves) shown += " " + m;
        thinking.push_back(shown);
    }
    const std::vector<std::string> classic = {
        "1 2 35 g8h6",
        "2 -9 269 g8h6 g1f3",
        "3 5 508 g8h6 g1f3 d8e6",
        "4 -24 4374 g8h6 g1f3 d8c6 d2d3",
        "4 -13 6586 b8c6 d1e3 d8e6 b1c3",
        "5 -3 23675 b8c6 d1e3 g8f6 d2d3 d8e6",
    };
    EXPECT_EQ(thinking, classic);
    EXPECT_EQ(engine.Lines().back(), "move b8c6");
    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ClassicChoice,
    ::testing::Values(
        ClassicCase{"option", {}, {"new", "option Search=classic"},
                    "feature option=\"Search -combo *modern /// classic\""},
        // The option is read after "new": a new game keeps the choice.
        ClassicCase{"option_before_new", {}, {"option Search=classic", "new"},
                    "feature option=\"Search -combo *modern /// classic\""},
        ClassicCase{"command_line", {"--search", "classic"}, {"new"},
                    "feature option=\"Search -combo modern /// *classic\""}),
    [](const ::testing::TestParamInfo<ClassicCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
