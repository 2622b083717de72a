// SPDX-License-Identifier: GPL-3.0-or-later
// Commands around the search: ping order, move now, pondering, analysis,
// thinking output, and the error replies that leave everything as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protocol_fixture.h"

namespace {

using ProtocolCommands = ProtocolTest;

// The commands around a search hold for either search: each of these runs
// with the modern search and with the classic one, picked by the Search
// option.
class SearchCommands : public ProtocolTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        ProtocolTest::SetUp();
        Exchange({std::string("option Search=") + GetParam()});
    }
};

TEST_P(SearchCommands, PingDuringThinkingIsAnsweredAfterTheMove) {
    Exchange({"new", "st 2"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.Send("ping 7"));
    const auto first = engine.WaitForLine([](const std::string& line) {
        return line == "pong 7" || line.rfind("move ", 0) == 0;
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->substr(0, 5), "move ");
    EXPECT_TRUE(engine.WaitForLine([](const std::string& line) { return line == "pong 7"; }));
}

TEST_P(SearchCommands, QuestionMarkMovesAtOnce) {
    Exchange({"new", "st 60"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    // The search has started when the first thinking line would come; with
    // no post, a short wait does.
    ASSERT_FALSE(engine.WaitForPrefix("move ", 300).has_value());
    ASSERT_TRUE(engine.Send("?"));
    const auto move = engine.WaitForPrefix("move ", 5000);
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(IsMoveLine(*move));
}

TEST_P(SearchCommands, ForceNewAndResultStopTheSearchWithoutAMove) {
    for (const char* stop : {"force", "new", "result 1-0 {White resigns}"}) {
        Exchange({"new", "st 60"});
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        ASSERT_FALSE(engine.WaitForPrefix("move ", 200).has_value());
        const std::vector<std::string> lines = Exchange({stop});
        for (const std::string& line : lines) EXPECT_NE(line.rfind("move ", 0), 0u) << stop;
        // The board is as before the search: Black is to move after e2e4.
        Exchange({"force"});
        EXPECT_EQ(Accepts("e7e5"), std::string(stop) != "new") << stop;
    }
}

TEST_P(SearchCommands, QuitDuringThinkingEndsTheProgram) {
    Exchange({"new", "st 60"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(3000), 0);
}

// "time" is the engine's clock and "otim" the opponent's, whatever colour
// "go" then gives the engine: with one second left of its own against a
// full minute of the opponent's, the engine moves before its flag falls.
TEST_P(SearchCommands, TimeAndOtimBeforeGoAreTheEnginesAndTheOpponentsClocks) {
    Exchange({"new", "level 40 1 0", "time 100", "otim 6000"});
    ASSERT_TRUE(engine.Send("go"));
    const auto move = engine.WaitForPrefix("move ", 1000);
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(IsMoveLine(*move));
}

// A clock of any length of digits is taken. Written with ten digits, half
// a second is the clock used: the move comes long before the five minutes
// of the level would let it. The largest count that fits 64 bits is taken
// too, as a clock far longer than the search needs: nothing overflows into a
// clock that has run out, so the search reaches the depth it was capped at.
TEST_P(SearchCommands, ClocksOfTenDigitsAndMoreAreTaken) {
    const std::vector<std::string> lines =
        Exchange({"new", "level 40 5 0", "time 0000000050", "otim 0000030000"});
    EXPECT_TRUE(lines.empty()) << lines[0];
    ASSERT_TRUE(engine.Send("go"));
    const auto move = engine.WaitForPrefix("move ", 2500);
    ASSERT_TRUE(move.has_value());

    const std::vector<std::string> longest =
        Exchange({"new", "post", "sd 6", "time 18446744073709551615", "otim 99999999999"});
    EXPECT_TRUE(longest.empty()) << longest[0];
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    bool deepest = false;
    for (const std::string& line : engine.Lines())
        if (IsThinkingLine(line) && line.rfind("6 ", 0) == 0) deepest = true;
    EXPECT_TRUE(deepest);
}

TEST_P(SearchCommands, PostSendsThinkingLinesInCentipawnsAndCentiseconds) {
    Exchange({"new", "post", "sd 4"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    int thinking = 0;
    for (const std::string& line : engine.Lines()) {
        if (line.rfind("move", 0) == 0 || line.rfind("pong", 0) == 0 ||
            line.rfind("feature", 0) == 0)
            continue;
        ASSERT_TRUE(IsThinkingLine(line)) << line;
        ++thinking;
        const int ply = std::stoi(line);
        EXPECT_GE(ply, 1);
        EXPECT_LE(ply, 4);  // sd caps the depth
    }
    EXPECT_GT(thinking, 0);
}

TEST_P(SearchCommands, MateScoresAreWrittenTheXboardWay) {
    // White mates at once with the rook: 100000 + 1.
    Exchange({"new", "force", "setboard 5k4/10/5K4/10/10/10/10/R9 w - - 0 1", "post", "sd 3"});
    ASSERT_TRUE(engine.Send("go"));
    ASSERT_TRUE(engine.WaitForPrefix("move a1a8"));
    bool mateScore = false;
    for (const std::string& line : engine.Lines())
        if (IsThinkingLine(line) && line.find(" 100001 ") != std::string::npos) mateScore = true;
    EXPECT_TRUE(mateScore);
    EXPECT_TRUE(engine.WaitForLine([](const std::string& l) { return l == "1-0 {White mates}"; }));
}

TEST_P(SearchCommands, AnalysisThinksWithoutMovingAndFollowsTheMoves) {
    Exchange({"new", "post", "analyze"});
    ASSERT_TRUE(engine.WaitForLine([](const std::string& l) { return IsThinkingLine(l); }));
    ASSERT_TRUE(engine.Send("."));
    ASSERT_TRUE(engine.WaitForPrefix("stat01: "));
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    // Analysis of the position after e2e4: Black's moves lead the lines.
    const auto black = engine.WaitForLine([](const std::string& l) {
        if (!IsThinkingLine(l)) return false;
        const std::size_t pv = l.find_first_of("abcdefghij");
        return pv != std::string::npos && (l[pv + 1] == '7' || l[pv + 1] == '8');
    });
    ASSERT_TRUE(black.has_value());
    Exchange({"exit"});
    for (const std::string& line : engine.Lines()) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    // After the analysis the game goes on from the position analysed.
    Exchange({"force"});
    EXPECT_TRUE(Accepts("e7e5"));
}

TEST_P(SearchCommands, PonderingKeepsAnsweringPingAtOnce) {
    Exchange({"new", "hard", "st 1"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    // Now the program thinks on White's time; a ping is answered meanwhile.
    ASSERT_TRUE(engine.Sync(1000).has_value());
    // A reply, predicted or not, is answered within the time per move.
    ASSERT_TRUE(engine.Send("usermove d2d4"));
    EXPECT_TRUE(engine.WaitForPrefix("move ", 3000).has_value());
}

// After "new" the program waits for the opponent's first move without
// thinking on it, pondering on or not; from its own first move on it does.
TEST_P(SearchCommands, NoThinkingOnTheOpponentsTimeBeforeTheFirstMove) {
    Exchange({"new", "hard", "post", "sd 3"});
    EXPECT_FALSE(engine.WaitForLine(IsThinkingLine, 500).has_value());
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    EXPECT_TRUE(engine.WaitForLine(IsThinkingLine, 3000).has_value());
}

// Thinking lines on the opponent's time start from the position on the
// board, so with the reply the search assumes: after White's first move
// every line begins with a Black move, from the seventh or eighth rank.
TEST_P(SearchCommands, PonderingLinesStartWithTheExpectedReply) {
    Exchange({"new", "hard", "post", "sd 4"});
    ASSERT_TRUE(engine.Send("go"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    // With the depth capped the search on Black's time ends by itself.
    ASSERT_TRUE(engine.WaitForLine(
        [](const std::string& line) { return IsThinkingLine(line) && line[0] == '4'; }, 5000));
    const std::vector<std::string>& lines = engine.Lines();
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind("move ", 0) != 0) ++i;
    int seen = 0;
    for (++i; i < lines.size(); ++i) {
        if (!IsThinkingLine(lines[i])) continue;
        // The first move of the line follows the fourth blank.
        std::size_t at = 0;
        for (int blank = 0; blank < 4; ++blank) at = lines[i].find(' ', at) + 1;
        ASSERT_GT(lines[i].size(), at + 1) << lines[i];
        EXPECT_TRUE(lines[i][at + 1] == '7' || lines[i][at + 1] == '8') << lines[i];
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// After its move the classic search thinks on the reply it expects (the
// modern search's ponder hit is tested beside its other rules). A command that
// leaves the position alone does not lose that search, and when the reply
// comes the search goes on where it was, deeper than one ply; any other reply
// starts a new search from its first iteration.
TEST_F(ProtocolCommands, ExpectedReplyContinuesTheSearchOnTheOpponentsTime) {
    for (const bool expected : {true, false}) {
        Exchange({"new", "option Search=classic", "hard", "post", "st 2"});
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        ASSERT_TRUE(engine.WaitForPrefix("move "));
        // Long enough on the opponent's time for the first iterations to be
        // over; then the reply it expects, which "hint" tells without
        // spoiling the search.
        engine.WaitForPrefix("never", 1500);
        ASSERT_TRUE(engine.Send("hint"));
        const auto hint = engine.WaitForPrefix("Hint: ");
        ASSERT_TRUE(hint.has_value());
        const std::string predicted = hint->substr(6);
        const std::string reply = expected ? predicted : (predicted == "a2a3" ? "j2j3" : "a2a3");
        const std::size_t sent = engine.Lines().size();
        ASSERT_TRUE(engine.Send("usermove " + reply));
        ASSERT_TRUE(engine.WaitForPrefix("move ", 5000));
        // The lines up to the move; after it the next search on the
        // opponent's time begins.
        bool firstIteration = false;
        for (std::size_t i = sent; i < engine.Lines().size(); ++i) {
            const std::string& line = engine.Lines()[i];
            if (line.rfind("move ", 0) == 0) break;
            if (IsThinkingLine(line) && line.rfind("1 ", 0) == 0) firstIteration = true;
        }
        EXPECT_EQ(firstIteration, !expected) << reply << (expected ? " expected" : " unexpected");
        Exchange({"force"});
    }
}

// The classic search on the opponent's time is one search from the engine's
// move to its next, through a command that stops and resumes it ("hint") and
// through the expected reply: its nodes go on counting, and so does its time,
// which then never falls behind the time since the search began.
TEST_F(ProtocolCommands, TimeOfThinkingLinesRunsOnThroughResumeAndExpectedReply) {
    Exchange({"new", "option Search=classic", "hard", "post", "st 4"});
    ASSERT_TRUE(engine.Send("usermove e2e4"));
    ASSERT_TRUE(engine.WaitForPrefix("move "));
    const std::size_t moveAt = engine.Lines().size() - 1;
    engine.WaitForPrefix("never", 1200);
    ASSERT_TRUE(engine.Send("hint"));
    const auto hint = engine.WaitForPrefix("Hint: ");
    ASSERT_TRUE(hint.has_value());
    engine.WaitForPrefix("never", 300);
    const std::size_t replyAt = engine.Lines().size();
    ASSERT_TRUE(engine.Send("usermove " + hint->substr(6)));
    ASSERT_TRUE(engine.WaitForPrefix("move ", 8000));
    const double start = engine.LineTimes()[moveAt];
    long lastNodes = 0;
    int afterReply = 0;
    for (std::size_t i = moveAt + 1; i < engine.Lines().size(); ++i) {
        const std::string& line = engine.Lines()[i];
        if (line.rfind("move ", 0) == 0) break;
        if (!IsThinkingLine(line)) continue;
        long ply = 0, score = 0, centiseconds = 0, nodes = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld %ld %ld %ld", &ply, &score, &centiseconds, &nodes),
                  4);
        // Half a second allows for the pipe and the scheduler.
        EXPECT_GE(10.0 * centiseconds, engine.LineTimes()[i] - start - 500) << line;
        EXPECT_GE(nodes, lastNodes) << line;
        lastNodes = nodes;
        if (i >= replyAt) ++afterReply;
    }
    EXPECT_GT(afterReply, 0);
}

INSTANTIATE_TEST_SUITE_P(Searches, SearchCommands, ::testing::Values("modern", "classic"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

// Each refused line gets its reply, and the game goes on as if it had not
// come: the start position with White to move, the program playing Black.
struct ErrorCase {
    const char* line;
    const char* reply;
};

class ProtocolErrors : public ProtocolTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ProtocolErrors, ErrorLeavesTheGameAsItWas) {
    const ErrorCase& c = GetParam();
    Exchange({"new", "force", "usermove e2e4"});
    const std::vector<std::string> lines = Exchange({c.line});
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0], c.reply);
    EXPECT_FALSE(Accepts("e2e4")) << c.line;
    EXPECT_TRUE(Accepts("e7e5")) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ProtocolErrors,
    ::testing::Values(
        ErrorCase{"frobnicate now", "Error (unknown command): frobnicate"},
        ErrorCase{"usermove e7e4", "Illegal move: e7e4"},
        ErrorCase{"usermove e2e4", "Illegal move: e2e4"},
        ErrorCase{"usermove zz9", "Illegal move: zz9"},
        ErrorCase{"usermove e7e6x", "Illegal move: e7e6x"},
        ErrorCase{"usermove", "Illegal move: "},
        ErrorCase{"variant shogi", "Error (unsupported variant): shogi"},
        ErrorCase{"level 40 x 0", "Error (bad parameters): level 40 x 0"},
        ErrorCase{"sd deep", "Error (bad parameters): sd deep"},
        ErrorCase{"time 18446744073709551616", "Error (bad parameters): time 18446744073709551616"},
        ErrorCase{"otim 12x", "Error (bad parameters): otim 12x"}));

// A refused position leaves no game behind: the old one is gone, so no move
// is legal and "go" plays nothing, until "new" or a position that is taken.
class ProtocolRefusedPositions : public ProtocolTest,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(ProtocolRefusedPositions, NothingIsPlayedAfterARefusedSetboard) {
    Exchange({"new", "force", "usermove e2e4"});
    const std::vector<std::string> lines = Exchange({std::string("setboard ") + GetParam()});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "tellusererror Illegal position");
    // Black's reply in the old game is refused like every other move.
    for (const char* move : {"e7e5", "d2d4", "e2e4", "e1e2"}) EXPECT_FALSE(Accepts(move)) << move;
    const std::vector<std::string> undo = Exchange({"undo"});
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0], "Error (command not legal now): undo");
    const std::vector<std::string> go = Exchange({"sd 2", "go"});
    EXPECT_TRUE(go.empty()) << go[0];
    EXPECT_FALSE(engine.WaitForPrefix("move ", 500).has_value());
}

INSTANTIATE_TEST_SUITE_P(Positions, ProtocolRefusedPositions,
                         ::testing::Values("garbage", "10/10/10/10/10/10/10/4K5 w - - 0 1",
                                           "4k5/10/10/10/10/10/10/3KK5 w - - 0 1",
                                           "4k5/10/10/10/10/PPPPPPPPPP/PPPPPPPPPP/RN2K5 w - - 0 1",
                                           "4k5/11/10/10/10/10/10/4K5 w - - 0 1",
                                           "4k5/10/10/10/10/10/10/4K4M w - - 0 1"));

// "new" and an accepted setboard each bring a game back, and the program
// plays in it.
TEST_F(ProtocolCommands, NewOrAnAcceptedSetboardEndsTheRefusal) {
    for (const char* restart : {"new", "setboard 4k5/10/10/10/10/10/4P5/4K5 w - - 0 1"}) {
        Exchange({"new", "force", "usermove e2e4", "setboard garbage", restart, "force"});
        EXPECT_TRUE(Accepts("e2e4")) << restart;
        Exchange({"sd 2"});
        ASSERT_TRUE(engine.Send("go"));
        const auto move = engine.WaitForPrefix("move ");
        ASSERT_TRUE(move.has_value()) << restart;
        EXPECT_TRUE(IsMoveLine(*move)) << *move;
    }
}

TEST_F(ProtocolCommands, AcceptedCommandsNeedNoReply) {
    const std::vector<std::string> lines =
        Exchange({"new", "random", "computer", "name Fairy-Max", "rating 2000 1500", "accepted ping",
                  "rejected nps", "memory 64", "cores 1", "draw", "white", "black", "hard",
                  "easy", "post", "nopost", "level 0 0:30 0.5", "st 5", "sd 8", "time 3000",
                  "otim 3000", "hint", "?", "force"});
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << line;
    for (const std::string& line : lines) EXPECT_NE(line.rfind("move", 0), 0u) << line;
}

// "bk" is answered with lines that start with a blank, closed by an empty
// line, both when the program is idle and in the middle of an analysis.
TEST_F(ProtocolCommands, BookRequestIsAnsweredWithABlankLedTextAndAnEmptyLine) {
    for (const bool analysing : {false, true}) {
        Exchange(analysing ? std::vector<std::string>{"new", "post", "analyze"}
                           : std::vector<std::string>{"new", "force"});
        std::vector<std::string> lines = Exchange({"bk"});
        // Thinking lines of the analysis may come between.
        std::erase_if(lines, [](const std::string& line) { return IsThinkingLine(line); });
        ASSERT_GE(lines.size(), 2u) << (analysing ? "analysing" : "idle");
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(' ', 0), 0u) << "[" << lines[i] << "]";
        EXPECT_EQ(lines.back(), "");
        if (analysing) Exchange({"exit"});
    }
}

TEST_F(ProtocolCommands, BadBytesAndLongLinesAreReadSafely) {
    Exchange({"new", "force"});
    ASSERT_TRUE(engine.Write(std::string("\xff\xfe\x00\x01 garbage\n", 13)));
    ASSERT_TRUE(engine.Write(std::string(200000, 'x') + "\n"));
    ASSERT_TRUE(engine.Write("usermove " + std::string(3000, 'e') + "\n"));
    ASSERT_TRUE(engine.Write("usermove e2e4\r\n"));
    const auto lines = engine.Sync();
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 3u);
    for (const std::string& line : *lines) {
        EXPECT_LT(line.size(), 200u);
        for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
    }
    EXPECT_EQ((*lines)[0].rfind("Error (unknown command): ", 0), 0u);
    EXPECT_EQ((*lines)[1].rfind("Error (unknown command): ", 0), 0u);
    EXPECT_EQ((*lines)[2].rfind("Illegal move: ", 0), 0u);
    // The move with the carriage return was played.
    EXPECT_FALSE(Accepts("e2e4"));
    EXPECT_TRUE(Accepts("e7e5"));
}

}  // namespace
