// SPDX-License-Identifier: GPL-3.0-or-later
// The UCI dialogue as a GUI holds it with the real program over pipes: the
// handshake, the options, positions and moves in the GUIs' letters, and
// searches with their limits, interrupted, pondered and ended.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine_pipe.h"
#include "frame/version.h"

namespace {

// White mates with a1a8; after it Black has no move.
constexpr const char* kMateInOne = "4k5/10/4K5/10/10/10/10/R9 w - - 0 1";
// Black to move, not in check, with no move.
constexpr const char* kStalemate = "k9/10/1Q8/10/10/10/10/2K7 b - - 0 1";
// Black's only move is a8a7.
constexpr const char* kOneMove = "k9/10/10/10/10/10/10/1R7K b - - 0 1";
// White's pawn on e7 promotes.
constexpr const char* kPromotion = "k9/4P5/10/10/10/10/10/4K5 w - - 0 1";

bool StartsWith(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

class UciTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.Send("uci"));
        ASSERT_TRUE(engine.WaitForLine([](const std::string& line) { return line == "uciok"; }));
    }

    // Sends the lines, then "isready", and returns what came before "readyok".
    std::vector<std::string> Exchange(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) EXPECT_TRUE(engine.Send(line));
        const std::size_t from = engine.Lines().size();
        EXPECT_TRUE(engine.Send("isready"));
        const std::optional<std::string> ready =
            engine.WaitForLine([](const std::string& line) { return line == "readyok"; });
        EXPECT_TRUE(ready.has_value()) << "no readyok after " << lines.back();
        std::vector<std::string> answer(engine.Lines().begin() + static_cast<long>(from),
                                        engine.Lines().end());
        if (!answer.empty()) answer.pop_back();
        return answer;
    }

    // The "info string" lines that the lines bring.
    std::vector<std::string> Complaints(const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const std::string& line : Exchange(lines))
            if (StartsWith(line, "info string")) found.push_back(line);
        return found;
    }

    // Sends "go ..." and waits for its bestmove; the lines of the search
    // (info lines and the bestmove last) are returned.
    std::vector<std::string> Search(const std::string& go, int timeoutMs = 30000) {
        const std::size_t from = engine.Lines().size();
        EXPECT_TRUE(engine.Send(go));
        const std::optional<std::string> best =
            engine.WaitForPrefix("bestmove", timeoutMs);
        EXPECT_TRUE(best.has_value()) << "no bestmove after " << go;
        return std::vector<std::string>(engine.Lines().begin() + static_cast<long>(from),
                                        engine.Lines().end());
    }

    // The move of "bestmove X [ponder Y]", and Y in `ponder`.
    static std::string BestOf(const std::string& line, std::string* ponder = nullptr) {
        std::smatch m;
        static const std::regex pattern("bestmove (\\S+)(?: ponder (\\S+))?");
        if (!std::regex_match(line, m, pattern)) return std::string();
        if (ponder) *ponder = m[2].matched ? m[2].str() : std::string();
        return m[1].str();
    }

    // The number of bestmove lines so far.
    int BestMoves() const {
        int count = 0;
        for (const std::string& line : engine.Lines())
            if (StartsWith(line, "bestmove")) ++count;
        return count;
    }

    // Whether the moves are taken from the position without a complaint.
    bool Legal(const std::string& position, const std::string& moves) {
        return Complaints({"position " + position + " moves " + moves}).empty();
    }

    EnginePipe engine;
};

TEST_F(UciTest, HandshakeNamesTheProgramAndItsOptionsAndWritesNoFile) {
    const std::vector<std::string>& lines = engine.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string("id name varnochess ") + kProgramVersion);
    EXPECT_TRUE(StartsWith(lines[1], "id author "));
    EXPECT_EQ(lines.back(), "uciok");
    const std::vector<std::string> options = {
        "option name UCI_Variant type combo default varno var varno var capablanca var gothic",
        "option name Hash type spin default 64 min 1 max ",
        "option name Clear Hash type button",
        "option name Threads type spin default 1 min 1 max 256",
        "option name Ponder type check default false",
        "option name MultiPV type spin default 1 min 1 max ",
        "option name Search type combo default modern var modern var classic",
        "option name Move Overhead type spin default ",
        "option name UCI_AnalyseMode type check default false",
    };
    for (const std::string& option : options) {
        bool found = false;
        for (const std::string& line : lines) found = found || StartsWith(line, option);
        EXPECT_TRUE(found) << option;
    }
    // Every line between the name and uciok is an id or an option.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(StartsWith(lines[i], "id ") || StartsWith(lines[i], "option name ")) << lines[i];
    EXPECT_TRUE(Exchange({}).empty());
    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(), 0);
    EXPECT_EQ(engine.Output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(engine.FolderFiles().empty());
}

TEST_F(UciTest, BadOptionsAreToldAndChangeNothing) {
    const std::vector<std::string> bad = {
        "setoption name MultiPV value 0",
        "setoption name MultiPV value 1000",
        "setoption name MultiPV value two",
        "setoption name Hash value 0",
        "setoption name Hash value lots",
        "setoption name Ponder value maybe",
        "setoption name Move Overhead value -5",
        "setoption name UCI_Variant value chess",
        "setoption name Search value fast",
        "setoption name Threads value 0",
        "setoption name Threads value 257",
        "setoption name NoSuchThing value 1",
        "setoption MultiPV 3",
    };
    for (const std::string& line : bad) EXPECT_EQ(Complaints({line}).size(), 1u) << line;
    // Still one line per depth, still the modern search (its lines have a
    // seldepth), still the varno array (c1 holds a bishop, not a cardinal).
    for (const std::string& line : Search("go depth 3")) {
        if (!StartsWith(line, "info depth")) continue;
        EXPECT_NE(line.find(" multipv 1 "), std::string::npos) << line;
        EXPECT_NE(line.find(" seldepth "), std::string::npos) << line;
    }
    EXPECT_FALSE(Legal("startpos", "c1b3"));
    // The names and the combo values are read in any case.
    EXPECT_TRUE(Complaints({"setoption name uci_variant value Capablanca"}).empty());
    EXPECT_TRUE(Legal("startpos", "c1b3"));
}

TEST_F(UciTest, VariantsSetTheStartArray) {
    // The piece on c1: a bishop in varno and gothic, the cardinal in
    // capablanca; the marshal stands on g1 in varno only.
    struct Case {
        const char* variant;
        bool cardinalOnC1;
        bool marshalOnG1;
    };
    const Case cases[] = {{"varno", false, true}, {"capablanca", true, false}, {"gothic", false, false}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Complaints({std::string("setoption name UCI_Variant value ") + c.variant}).empty());
        EXPECT_EQ(Legal("startpos", "c1b3"), c.cardinalOnC1) << c.variant;
        EXPECT_EQ(Legal("startpos", "g1f3 a7a6 f3f7"), c.marshalOnG1) << c.variant;
    }
}

TEST_F(UciTest, MovesInTheGuisLetters) {
    struct Case {
        std::string position;
        std::string moves;
        bool legal;
    };
    const std::string promotion = std::string("fen ") + kPromotion;
    const Case cases[] = {
        // Castling is the king's move of three squares.
        {"startpos", "i1h3 i8h6 i2i3 i7i6 h1i2 h8i7 g1f3 g8f6 f1i1 f8i8 h1g1", true},
        {"startpos", "f1i1", false},
        // a is the cardinal (bishop and knight), c the marshal (rook and knight).
        {promotion, "e7e8a a8a7 e8f6", true},
        {promotion, "e7e8a a8a7 e8e2", false},
        {promotion, "e7e8c a8a7 e8e2", true},
        {promotion, "e7e8c a8a7 e8d7", false},
        {promotion, "e7e8q a8a7 e8f6", false},
        {promotion, "e7e8", false},
        {promotion, "e7e8k", false},
        // A FEN in the GUIs' letters: A on d1 and c on g8 jump like knights.
        {"fen rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1",
         "d1c3 g8h6 c3d5", true},
        {"fen rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1", "e2e5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Legal(c.position, c.moves), c.legal) << c.moves;
}

TEST_F(UciTest, AnIllegalMoveEndsTheListThere) {
    // The moves stop at the junk: the position is the one after a1a8, where
    // Black is mated, and the move after the junk is not played either.
    const std::vector<std::string> told =
        Complaints({std::string("position fen ") + kMateInOne + " moves a1a8 zz9x e8d8"});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("zz9x"), std::string::npos) << told[0];
    std::vector<std::string> lines = Search("go depth 3");
    EXPECT_EQ(lines.back(), "bestmove 0000");
    // A move that is well formed but illegal stops the list too.
    EXPECT_EQ(Complaints({std::string("position fen ") + kMateInOne + " moves a1a8 e8e7"}).size(), 1u);
    lines = Search("go depth 3");
    EXPECT_EQ(lines.back(), "bestmove 0000");
    // A refused position leaves the last one in force.
    const std::vector<std::string> refused = {
        "position fen 11/10/10/10/10/10/10/10 w - - 0 1",
        "position fen 4k5/10/10 w",
        "position",
        "position somewhere",
    };
    for (const std::string& line : refused) EXPECT_EQ(Complaints({line}).size(), 1u) << line;
    lines = Search("go depth 3");
    EXPECT_EQ(lines.back(), "bestmove 0000");
}

TEST_F(UciTest, JunkLinesAreToldAndTheDialogueGoesOn) {
    struct Case {
        std::string line;
        std::size_t told;
    };
    const Case cases[] = {
        {"hello engine", 1},
        {std::string("\x01\xff\xfe", 3), 1},
        {std::string(70000, 'x'), 1},  // longer than any line kept
        {"setoption", 1},
        {"setoption name", 1},
        {"", 0},
        {"   \t ", 0},
        {"stop", 0},
        {"ponderhit", 0},
        {"debug on", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Complaints({c.line}).size(), c.told) << c.line.substr(0, 20);
    // Words of "go" that mean nothing are told and left out; the rest holds.
    const std::vector<std::string> lines = Search("go depth 2 sideways movetime");
    int told = 0;
    int deepest = 0;
    for (const std::string& line : lines) {
        told += StartsWith(line, "info string") ? 1 : 0;
        std::smatch m;
        if (std::regex_search(line, m, std::regex("^info depth (\\d+)")))
            deepest = std::max(deepest, std::stoi(m[1].str()));
    }
    EXPECT_EQ(told, 2);
    EXPECT_EQ(deepest, 2);
    // A position of thousands of moves fits in one line.
    std::string moves;
    for (int i = 0; i < 800; ++i) moves += " b1a3 b8a6 a3b1 a6b8";
    EXPECT_TRUE(Complaints({"position startpos moves" + moves}).empty());
    EXPECT_TRUE(Legal("startpos", moves.substr(1) + " " + BestOf(Search("go depth 2").back())));
}

TEST_F(UciTest, InfoLinesAndTheBestMove) {
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search,
                  "position startpos moves e2e4 e7e5"});
        const std::vector<std::string> lines = Search("go depth 4");
        const std::regex modern(
            "info depth \\d+ seldepth \\d+ multipv 1 score (cp|mate) -?\\d+( lowerbound| upperbound)? "
            "nodes \\d+ nps \\d+ hashfull \\d+ time \\d+ pv( [a-j][1-8][a-j][1-8][qrbnac]?)+");
        const std::regex classic(
            "info depth \\d+ score (cp|mate) -?\\d+ nodes \\d+ nps \\d+ time \\d+ pv( "
            "[a-j][1-8][a-j][1-8][qrbnac]?)+");
        int infos = 0;
        for (const std::string& line : lines) {
            if (!StartsWith(line, "info")) continue;
            ++infos;
            EXPECT_TRUE(std::regex_match(line, std::string(search) == "modern" ? modern : classic))
                << search << ": " << line;
        }
        EXPECT_GT(infos, 0) << search;
        std::string ponder;
        const std::string best = BestOf(lines.back(), &ponder);
        ASSERT_FALSE(best.empty()) << lines.back();
        EXPECT_FALSE(ponder.empty()) << search << ": " << lines.back();
        EXPECT_TRUE(Legal("startpos", "e2e4 e7e5 " + best + " " + ponder)) << search << ": " << lines.back();
    }
}

TEST_F(UciTest, PositionsWithoutAChoice) {
    struct Case {
        const char* fen;
        const char* info;
        const char* best;
    };
    const Case cases[] = {
        {kStalemate, "info depth 0 score cp 0", "bestmove 0000"},
        {kOneMove, nullptr, "bestmove a8a7"},
    };
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search});
        // Mated: the score says so.
        Exchange({std::string("position fen ") + kMateInOne + " moves a1a8"});
        std::vector<std::string> lines = Search("go wtime 1000 btime 1000");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "info depth 0 score mate 0") << search;
        EXPECT_EQ(lines.back(), "bestmove 0000") << search;
        for (const Case& c : cases) {
            Exchange({std::string("position fen ") + c.fen});
            lines = Search("go movetime 200");
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(BestOf(lines.back()), std::string(c.best).substr(9)) << search << " " << c.fen;
            if (c.info) {
                EXPECT_EQ(lines[lines.size() - 2], c.info) << search;
            }
        }
    }
}

TEST_F(UciTest, SearchMovesAndSeveralLines) {
    std::vector<std::string> lines = Search("go depth 5 searchmoves a2a3 j2j3");
    const std::string best = BestOf(lines.back());
    EXPECT_TRUE(best == "a2a3" || best == "j2j3") << lines.back();
    for (const std::string& line : lines) {
        const std::size_t pv = line.find(" pv ");
        if (pv == std::string::npos) continue;
        const std::string first = line.substr(pv + 4, 4);
        EXPECT_TRUE(first == "a2a3" || first == "j2j3") << line;
    }

    Exchange({"setoption name MultiPV value 3", "position startpos"});
    lines = Search("go depth 5");
    // The last depth's three lines start with three different moves.
    std::vector<std::string> firsts(4);
    const std::regex pattern("info depth 5 .*multipv ([123]) score \\S+ \\S+ nodes .* pv (\\S+).*");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, pattern) && line.find("bound") == std::string::npos)
            firsts[std::stoi(m[1].str())] = m[2].str();
    }
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(firsts[i].empty()) << "no line " << i;
    EXPECT_NE(firsts[1], firsts[2]);
    EXPECT_NE(firsts[1], firsts[3]);
    EXPECT_NE(firsts[2], firsts[3]);
    EXPECT_EQ(BestOf(lines.back()), firsts[1]);
}

TEST_F(UciTest, StopEndsAnEndlessSearchWithOneBestMove) {
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search, "position startpos"});
        const int before = BestMoves();
        ASSERT_TRUE(engine.Send("go infinite"));
        // No move comes by itself; "isready" is answered during the search.
        EXPECT_FALSE(engine.WaitForPrefix("bestmove", 400).has_value()) << search;
        ASSERT_TRUE(engine.Send("isready"));
        EXPECT_TRUE(engine.WaitForLine([](const std::string& l) { return l == "readyok"; }, 2000))
            << search;
        EXPECT_EQ(BestMoves(), before) << search;
        // Lines that are not for a running search wait for its end.
        ASSERT_TRUE(engine.Send("setoption name MultiPV value 2"));
        ASSERT_TRUE(engine.Send("nonsense words"));
        ASSERT_TRUE(engine.Send("stop"));
        const std::vector<std::string> after = Exchange({});
        EXPECT_EQ(BestMoves(), before + 1) << search;
        std::size_t best = after.size();
        std::size_t complaint = after.size();
        for (std::size_t i = 0; i < engine.Lines().size(); ++i) {
            const std::string& line = engine.Lines()[i];
            if (StartsWith(line, "bestmove")) best = i;
            if (line.find("unknown command: nonsense words") != std::string::npos) complaint = i;
        }
        EXPECT_LT(best, complaint) << search;
        EXPECT_LT(complaint, engine.Lines().size()) << search;
        Exchange({"setoption name MultiPV value 1"});
    }
    // A stray stop or ponderhit with no search running brings nothing.
    EXPECT_TRUE(Exchange({"stop", "ponderhit"}).empty());
}

TEST_F(UciTest, TheRootMoveInHandIsToldOnceTheSearchRunsLong) {
    const std::regex pattern("info depth \\d+ currmove [a-j][1-8][a-j][1-8][qrbnac]? currmovenumber \\d+");
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search, "position startpos"});
        const double start = engine.MillisecondsSinceStart();
        ASSERT_TRUE(engine.Send("go infinite"));
        const std::optional<std::string> line =
            engine.WaitForLine([](const std::string& l) { return l.find(" currmove ") != std::string::npos; },
                               15000);
        ASSERT_TRUE(line.has_value()) << search;
        EXPECT_TRUE(std::regex_match(*line, pattern)) << *line;
        EXPECT_GE(engine.LineTimes().back() - start, 3000.0) << search;
        ASSERT_TRUE(engine.Send("stop"));
        EXPECT_TRUE(engine.WaitForPrefix("bestmove").has_value()) << search;
    }
}

TEST_F(UciTest, PonderHitGivesTheMoveItsTime) {
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search,
                  "position startpos moves e2e4 e7e5"});
        const int before = BestMoves();
        ASSERT_TRUE(engine.Send("go ponder wtime 3000 btime 3000"));
        EXPECT_FALSE(engine.WaitForPrefix("bestmove", 500).has_value()) << search;
        const double hit = engine.MillisecondsSinceStart();
        ASSERT_TRUE(engine.Send("ponderhit"));
        const std::optional<std::string> best = engine.WaitForPrefix("bestmove", 5000);
        ASSERT_TRUE(best.has_value()) << search;
        // The move came on the clock the ponder hit started, well inside it.
        EXPECT_LT(engine.LineTimes().back() - hit, 3000.0) << search;
        EXPECT_TRUE(Legal("startpos", "e2e4 e7e5 " + BestOf(*best))) << *best;
        EXPECT_EQ(BestMoves(), before + 1);

        // Pondering ended by stop (the reply was not the expected one).
        Exchange({"position startpos moves e2e4 e7e5"});
        ASSERT_TRUE(engine.Send("go ponder wtime 3000 btime 3000"));
        EXPECT_FALSE(engine.WaitForPrefix("bestmove", 300).has_value()) << search;
        ASSERT_TRUE(engine.Send("stop"));
        const std::optional<std::string> stopped = engine.WaitForPrefix("bestmove", 5000);
        ASSERT_TRUE(stopped.has_value()) << search;
        // A search cut short still names a reply to ponder on.
        std::string reply;
        EXPECT_TRUE(Legal("startpos", "e2e4 e7e5 " + BestOf(*stopped, &reply) + " " + reply)) << *stopped;
        EXPECT_FALSE(reply.empty()) << *stopped;
        EXPECT_EQ(BestMoves(), before + 2);
    }
}

TEST_F(UciTest, TimedSearchesEndInsideTheirTime) {
    // A fixed time and a clock with an increment: the move comes inside it
    // for either search. The bound is generous (the machine may be busy);
    // it catches a search that ignores its time.
    struct Case {
        const char* go;
        double withinMs;
    };
    const Case cases[] = {
        {"go movetime 100", 1000},
        {"go wtime 10000 btime 10000 winc 100 binc 100", 3400},
        {"go btime 300 wtime 300 movestogo 1", 300},
    };
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search});
        for (const Case& c : cases) {
            Exchange({"position startpos moves e2e4 e7e5"});
            const double start = engine.MillisecondsSinceStart();
            const std::vector<std::string> lines = Search(c.go);
            EXPECT_LT(engine.LineTimes().back() - start, c.withinMs) << search << ": " << c.go;
            EXPECT_TRUE(Legal("startpos", "e2e4 e7e5 " + BestOf(lines.back()))) << lines.back();
        }
    }
}

TEST_F(UciTest, NodeAndDepthLimits) {
    for (const char* search : {"modern", "classic"}) {
        Exchange({std::string("setoption name Search value ") + search, "position startpos"});
        std::vector<std::string> lines = Search("go depth 3");
        int deepest = 0;
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_search(line, m, std::regex("^info depth (\\d+)")))
                deepest = std::max(deepest, std::stoi(m[1].str()));
        }
        EXPECT_EQ(deepest, 3) << search;
        lines = Search("go nodes 20000");
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_search(line, m, std::regex(" nodes (\\d+)"))) {
                EXPECT_LT(std::stoull(m[1].str()), 40000u) << search << ": " << line;
            }
        }
    }
}

TEST_F(UciTest, LongGamesAndNewGames) {
    // Five hundred plies of knights going back and forth: more than the
    // classic board's record holds. It says so and the modern search moves.
    std::string moves;
    for (int i = 0; i < 125; ++i) moves += " b1a3 b8a6 a3b1 a6b8";
    for (const std::string search : {"modern", "classic"}) {
        Exchange({"setoption name Search value " + search});
        EXPECT_TRUE(Complaints({"position startpos moves" + moves}).empty()) << search;
        const std::vector<std::string> lines = Search("go depth 3");
        int told = 0;
        for (const std::string& line : lines) told += StartsWith(line, "info string") ? 1 : 0;
        EXPECT_EQ(told, search == "classic" ? 1 : 0) << search;
        EXPECT_TRUE(Legal("startpos", moves.substr(1) + " " + BestOf(lines.back()))) << lines.back();
    }
    // A new game and a cleared table leave the engine searching as before.
    Exchange({"ucinewgame", "setoption name Clear Hash", "position startpos"});
    EXPECT_TRUE(Legal("startpos", BestOf(Search("go depth 3").back())));
}

TEST_F(UciTest, ThreadsSearchTogetherAndEachSearchStaysLegal) {
    EXPECT_TRUE(Complaints({"setoption name Threads value 4", "position startpos moves e2e4"}).empty());
    std::vector<std::string> lines = Search("go depth 9");
    EXPECT_TRUE(Legal("startpos", "e2e4 " + BestOf(lines.back()))) << lines.back();
    // Stopped early, four threads still give one legal best move.
    const int before = BestMoves();
    Exchange({"position startpos moves e2e4"});
    ASSERT_TRUE(engine.Send("go infinite"));
    ASSERT_TRUE(engine.WaitForPrefix("info depth 3").has_value());
    lines = Search("stop");
    EXPECT_EQ(BestMoves(), before + 1);
    EXPECT_TRUE(Legal("startpos", "e2e4 " + BestOf(lines.back()))) << lines.back();
    // Back to one thread.
    EXPECT_TRUE(Complaints({"setoption name Threads value 1", "position startpos"}).empty());
    lines = Search("go depth 5");
    EXPECT_TRUE(Legal("startpos", BestOf(lines.back()))) << lines.back();
}

TEST(UciSession, ATableTooLargeToHaveIsToldAndASmallerOneServes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    EnginePipe engine;
    // A gigabyte of address space: a table of four cannot be had.
    engine.LimitAddressSpace(std::size_t{1} << 30);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(engine.Send("uci"));
    ASSERT_TRUE(engine.WaitForLine([](const std::string& line) { return line == "uciok"; }));
    ASSERT_TRUE(engine.Send("setoption name Hash value 4096"));
    ASSERT_TRUE(engine.Send("isready"));
    const std::optional<std::string> told = engine.WaitForPrefix("info string Hash: 4096 MB could not be had");
    ASSERT_TRUE(told.has_value());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*told, m, std::regex("a table of (\\d+) MB is in use"))) << *told;
    const int had = std::stoi(m[1].str());
    EXPECT_GE(had, 64) << *told;
    EXPECT_LT(had, 1024) << *told;
    ASSERT_TRUE(engine.WaitForLine([](const std::string& line) { return line == "readyok"; }));
    ASSERT_TRUE(engine.Send("position startpos"));
    ASSERT_TRUE(engine.Send("go depth 6"));
    EXPECT_TRUE(engine.WaitForPrefix("bestmove", 30000).has_value());
    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(), 0);
}

TEST(UciSession, QuitOrTheEndOfInputDuringASearchEndsTheProgram) {
    for (const bool closeInput : {false, true}) {
        EnginePipe engine;
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.Send("uci"));
        ASSERT_TRUE(engine.Send("position startpos"));
        ASSERT_TRUE(engine.Send("go infinite"));
        ASSERT_TRUE(engine.WaitForPrefix("info depth").has_value());
        if (closeInput) {
            engine.CloseInput();
        } else {
            ASSERT_TRUE(engine.Send("quit"));
        }
        EXPECT_EQ(engine.WaitForExit(), 0) << closeInput;
        EXPECT_TRUE(engine.FolderFiles().empty());
    }
}

}  // namespace
