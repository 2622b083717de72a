// SPDX-License-Identifier: GPL-3.0-or-later
// The modern search through its front-end interface: mates found with the
// right distance, draws scored as draws, a legal move in every case it can
// be asked for, the lines it reports, the developer switches, and a node
// count that is the same on every run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "search/signature_positions.h"

namespace {

using engine::Engine;
using engine::Move;
using engine::Position;
using engine::SearchLimits;
using engine::SearchReport;
using engine::SearchResult;

Position FromFen(const char* fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(pos.SetFen(fen, &error)) << fen << ": " << error;
    return pos;
}

// Plays moves given in coordinate form, checking that each is legal.
void Play(Position& pos, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        const Move m = engine::ParseMove(pos, text);
        ASSERT_NE(m, engine::kNoMove) << text;
        pos.DoMove(m);
    }
}

bool IsLegalIn(const Position& pos, Move m) {
    engine::MoveList legal;
    engine::GenerateLegal(pos, legal);
    return legal.Contains(m);
}

// Keeps every report, and tells another thread that the search has begun.
class Recorder : public engine::SearchListener {
public:
    void OnReport(const SearchReport& report) override { reports.push_back(report); }
    void OnRootMove(int, Move, int, int64_t) override { started = true; }
    // Waits until a search has begun, then `ms` longer.
    void AwaitStart(int ms) const {
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    std::vector<SearchReport> reports;
    std::atomic<bool> started{false};
};

SearchResult SearchToDepth(Engine& engine, const Position& pos, int depth, engine::SearchListener& listener) {
    SearchLimits limits;
    limits.depth = depth;
    return engine.Search(pos, limits, listener);
}

struct MateCase {
    const char* what;
    const char* fen;
    const char* move;  // the only mating move, or "" when several mate
    engine::Score score;
};

TEST(ModernSearch, FindsMatesAtTheirDistance) {
    const MateCase cases[] = {
        {"a cardinal's leap mates", "9k/7K2/10/10/10/10/4C5/10 w - - 0 1", "e2i6", engine::MateIn(1)},
        {"a marshal's leap smothers the king", "kr8/pp8/10/10/10/10/10/2M6K w - - 0 1", "c1c7",
         engine::MateIn(1)},
        {"two rooks mate in two", "4k5/10/10/10/10/10/10/RR7K w - - 0 1", "", engine::MateIn(3)},
        {"the side to move is mated in one", "4k5/R9/10/10/10/10/10/1R7K b - - 0 1", "",
         engine::MatedIn(2)},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Recorder recorder;
        const Position pos = FromFen(c.fen);
        const SearchResult result = SearchToDepth(engine, pos, 6, recorder);
        EXPECT_EQ(result.score, c.score);
        if (*c.move) {
            EXPECT_EQ(engine::MoveText(result.best), c.move);
        }
        EXPECT_TRUE(IsLegalIn(pos, result.best));
        ASSERT_FALSE(recorder.reports.empty());
        EXPECT_EQ(recorder.reports.back().score, c.score);
    }
}

TEST(ModernSearch, ScoresDrawsAsDraws) {
    struct DrawCase {
        const char* what;
        const char* fen;
        std::vector<std::string> moves;
        const char* move;  // the drawing move when there is only one
    };
    // White, far behind, can only hope for a draw.
    const char* lost = "9k/10/4q2r2/10/10/10/10/KN8 w - - 0 1";
    const DrawCase cases[] = {
        {"the knight's return repeats the position a third time",
         lost,
         {"b1c3", "j8i8", "c3b1", "i8j8", "b1c3", "j8i8", "c3b1", "i8j8", "b1c3", "j8i8"},
         "c3b1"},
        {"every move reaches the hundredth half-move", "9k/10/4q2r2/10/10/10/10/KN8 w - - 99 80", {}, ""},
        {"a knight cannot mate", "10/10/3k6/10/10/4N5/10/5K4 w - - 0 1", {}, ""},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Recorder recorder;
        Position pos = FromFen(c.fen);
        Play(pos, c.moves);
        const SearchResult result = SearchToDepth(engine, pos, 7, recorder);
        EXPECT_EQ(result.score, engine::kDraw);
        EXPECT_TRUE(IsLegalIn(pos, result.best));
        if (*c.move) {
            EXPECT_EQ(engine::MoveText(result.best), c.move);
        }
    }
    // Stalemate at the root: no move, a draw.
    Engine engine;
    Recorder recorder;
    const SearchResult stalemate =
        SearchToDepth(engine, FromFen("k9/2Q7/1K8/10/10/10/10/10 b - - 0 1"), 5, recorder);
    EXPECT_EQ(stalemate.best, engine::kNoMove);
    EXPECT_EQ(stalemate.score, engine::kDraw);
    // The same repetition is no draw when it is only the second occurrence:
    // the winning side goes on instead.
    Position twice = FromFen(lost);
    Play(twice, {"b1c3", "j8i8", "c3b1", "i8j8", "b1c3", "j8i8"});
    const SearchResult notYet = SearchToDepth(engine, twice, 6, recorder);
    EXPECT_LT(notYet.score, -300);
}

// Stops the search at its first root move.
class StopAtOnce : public engine::SearchListener {
public:
    explicit StopAtOnce(Engine& engine) : engine_(engine) {}
    void OnRootMove(int, Move, int, int64_t) override { engine_.Stop(); }
    bool Poll() override { return true; }

private:
    Engine& engine_;
};

TEST(ModernSearch, ReturnsALegalMoveWheneverThereIsOne) {
    // One legal move: the king must leave the rook's check.
    {
        Engine engine;
        Recorder recorder;
        const Position pos = FromFen("k9/10/10/10/10/10/1r8/K8r w - - 0 1");
        engine::MoveList legal;
        engine::GenerateLegal(pos, legal);
        ASSERT_EQ(legal.size, 1);
        SearchLimits limits;
        limits.softMs = 1000;
        limits.hardMs = 5000;
        const SearchResult result = engine.Search(pos, limits, recorder);
        EXPECT_EQ(result.best, legal.entries[0].move);
    }
    // Stopped before anything was searched, from every kind of position.
    for (const char* fen : kSignaturePositions) {
        SCOPED_TRACE(fen);
        const Position pos = FromFen(fen);
        Engine engine;
        StopAtOnce stopper(engine);
        SearchLimits limits;
        limits.depth = 20;
        EXPECT_TRUE(IsLegalIn(pos, engine.Search(pos, limits, stopper).best));
        Recorder recorder;
        limits.nodes = 1;
        EXPECT_TRUE(IsLegalIn(pos, engine.Search(pos, limits, recorder).best));
    }
}

TEST(ModernSearch, AnInfiniteSearchRunsUntilStopped) {
    Engine engine;
    Recorder recorder;
    const Position pos = FromFen("4k5/10/10/10/10/10/10/RR7K w - - 0 1");
    SearchLimits limits;
    limits.infinite = true;
    limits.depth = 1;  // no limit while the search is infinite
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        recorder.AwaitStart(300);
        EXPECT_FALSE(done.load());
        engine.Stop();
    });
    const SearchResult result = engine.Search(pos, limits, recorder);
    done = true;
    stopper.join();
    EXPECT_TRUE(IsLegalIn(pos, result.best));
    EXPECT_EQ(result.score, engine::MateIn(3));
    EXPECT_GE(result.ms, 300);
}

TEST(ModernSearch, TimeLimitsEndASearchOfNoOtherLimit) {
    const Position pos = FromFen(kSignaturePositions[1]);
    Engine engine;
    Recorder recorder;
    // The hard limit alone.
    SearchLimits limits;
    limits.hardMs = 100;
    EXPECT_TRUE(IsLegalIn(pos, engine.Search(pos, limits, recorder).best));
    // A ponder hit: the infinite search is given limits from another thread
    // and ends of itself.
    limits = SearchLimits{};
    limits.infinite = true;
    Recorder pondering;
    std::thread hit([&] {
        pondering.AwaitStart(100);
        engine.SetTimeLimits(50, 100);
    });
    const SearchResult result = engine.Search(pos, limits, pondering);
    hit.join();
    EXPECT_TRUE(IsLegalIn(pos, result.best));
    EXPECT_GE(result.ms, 100);
}

TEST(ModernSearch, ReportsWholeLegalLinesAndHonoursMultiPvAndSearchMoves) {
    const Position pos = FromFen(kSignaturePositions[2]);
    Engine engine;
    Recorder recorder;
    SearchLimits limits;
    limits.depth = 6;
    limits.multiPV = 3;
    const SearchResult result = engine.Search(pos, limits, recorder);
    ASSERT_FALSE(recorder.reports.empty());
    // Every line is a legal sequence from the root.
    for (const SearchReport& report : recorder.reports) {
        Position walk = pos;
        for (const Move m : report.pv) {
            ASSERT_TRUE(IsLegalIn(walk, m)) << engine::MoveText(m);
            walk.DoMove(m);
        }
    }
    // The last iteration's three lines: distinct first moves, best first.
    std::vector<SearchReport> last;
    for (const SearchReport& report : recorder.reports) {
        if (report.depth == result.depth && report.bound == engine::Bound::kExact) last.push_back(report);
    }
    ASSERT_EQ(last.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(last[i].multiPV, i + 1);
        ASSERT_FALSE(last[i].pv.empty());
        if (i > 0) {
            EXPECT_NE(last[i].pv[0], last[i - 1].pv[0]);
            EXPECT_LE(last[i].score, last[i - 1].score);
        }
    }
    EXPECT_EQ(result.best, last[0].pv[0]);
    ASSERT_GE(last[0].pv.size(), 2u);
    EXPECT_EQ(result.ponder, last[0].pv[1]);

    // Only the moves asked for are looked at.
    limits.multiPV = 1;
    const Move wanted = engine::ParseMove(pos, "a8b8");
    ASSERT_NE(wanted, engine::kNoMove);
    limits.searchMoves = {wanted};
    EXPECT_EQ(engine.Search(pos, limits, recorder).best, wanted);
}

uint64_t SignatureNodes(Engine& engine, int depth) {
    engine::SearchListener quiet;
    uint64_t total = 0;
    for (const char* fen : kSignaturePositions) {
        engine.NewGame();
        total += SearchToDepth(engine, FromFen(fen), depth, quiet).nodes;
    }
    return total;
}

TEST(ModernSearch, TheSignatureCountIsTheSameOnEveryRun) {
    Engine first;
    Engine second;
    first.SetHashMegabytes(16);
    second.SetHashMegabytes(16);
    const uint64_t nodes = SignatureNodes(first, 7);
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(SignatureNodes(second, 7), nodes);
    // A used engine after NewGame counts as a new one.
    EXPECT_EQ(SignatureNodes(first, 7), nodes);
}

TEST(ModernSearch, DeveloperSwitchesChangeTheSearch) {
    Engine engine;
    const std::vector<std::string> names = Engine::ParameterNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        int value = -1;
        ASSERT_TRUE(engine.GetParameter(name, value)) << name;
        EXPECT_TRUE(engine.SetParameter(name, value)) << name;
    }
    int value = 0;
    EXPECT_FALSE(engine.SetParameter("NoSuchTechnique", 1));
    EXPECT_FALSE(engine.GetParameter("NoSuchTechnique", value));
    EXPECT_FALSE(engine.SetParameter("NullMove", 2));
    ASSERT_TRUE(engine.GetParameter("NullMove", value));
    EXPECT_EQ(value, 1);

    // Each technique switched off (or, for those off by default, on)
    // changes what the search visits, and the default comes back whole.
    // Deep enough that the rarer techniques (ProbCut, singular moves) come
    // into play in these positions.
    constexpr int kDepth = 10;
    engine.SetHashMegabytes(16);
    const uint64_t full = SignatureNodes(engine, kDepth);
    const std::pair<const char*, int> changes[] = {
        {"NullMove", 0}, {"LMR", 0},         {"Futility", 0},    {"RFP", 0},
        {"LMP", 0},      {"SEEPrune", 0},    {"Aspiration", 0},  {"CheckExt", 0},
        {"Countermove", 0}, {"Killers", 0},  {"ContHistory", 0}, {"IIR", 0},
        {"Singular", 0}, {"Razor", 0},       {"ProbCut", 1},     {"CheckExtSEE", 1},
        {"HistoryPrune", 100},
    };
    for (const auto& [name, changed] : changes) {
        SCOPED_TRACE(name);
        int original = 0;
        ASSERT_TRUE(engine.GetParameter(name, original));
        ASSERT_TRUE(engine.SetParameter(name, changed));
        EXPECT_NE(SignatureNodes(engine, kDepth), full);
        ASSERT_TRUE(engine.SetParameter(name, original));
    }
    EXPECT_EQ(SignatureNodes(engine, kDepth), full);
}

// The quiescence score a tuning tool sorts positions by: the static score
// where no capture helps (none at all, or only one that loses the piece),
// more than it where a capture wins material, and a real answer in check.
TEST(ModernSearch, QuiescenceScoreIsTheStaticScoreOnlyWhereNoCaptureHelps) {
    struct Case {
        const char* fen;
        int gainAtLeast;  // over the static score; 0: exactly the static score
    };
    const Case cases[] = {
        {"rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1", 0},
        // Qxe5 would lose the queen to the d6 pawn.
        {"4k5/10/3p6/4p5/10/10/10/4Q1K3 w - - 0 1", 0},
        // Rxe5 wins a queen.
        {"4k5/10/10/4q5/10/10/10/4R1K3 w - - 0 1", 500},
        // Black to move wins the rook with the marshal.
        {"4k5/10/10/4m5/10/3R6/10/6K3 b - - 0 1", 300},
    };
    Engine engine;
    for (const Case& c : cases) {
        const Position pos = FromFen(c.fen);
        const engine::Score stand = engine::Evaluate(pos);
        const engine::Score q = engine.Quiesce(pos);
        if (c.gainAtLeast == 0) EXPECT_EQ(q, stand) << c.fen;
        else EXPECT_GE(q, stand + c.gainAtLeast) << c.fen;
    }
    // In check the static score does not count: the king must get out, and
    // here the only way is to take the checking queen.
    const Position check = FromFen("4k5/10/10/10/10/10/4q5/4K5 w - - 0 1");
    EXPECT_TRUE(check.InCheck());
    EXPECT_GT(engine.Quiesce(check), -300);
    // A search after it still works as before.
    SearchLimits limits;
    limits.depth = 3;
    engine::SearchListener silent;
    EXPECT_NE(engine.Search(FromFen(cases[0].fen), limits, silent).best, engine::kNoMove);
}

}  // namespace
