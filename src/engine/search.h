// SPDX-License-Identifier: GPL-3.0-or-later
// The modern search as the front ends see it: set up a root position (with
// its game history, for repetitions), search it under limits, hear of its
// progress through a listener, stop it. One Engine owns the transposition
// table, the searchers and the threads they run on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/position.h"
#include "engine/types.h"

namespace engine {

struct SearchLimits {
    int64_t softMs = 0;      // start no new iteration past this; 0: no limit
    int64_t hardMs = 0;      // stop at once past this; 0: no limit
    int depth = 0;           // deepest iteration; 0: no limit
    uint64_t nodes = 0;      // stop past this many nodes; 0: no limit
    bool infinite = false;   // only Stop() ends it (pondering, analysis), whatever the rest says
    std::vector<Move> searchMoves;  // the root moves to look at; empty: all
    int multiPV = 1;         // the number of best lines to find and report
};

enum class Bound { kExact, kLower, kUpper };

// One line of thinking.
struct SearchReport {
    int depth = 0;
    int selDepth = 0;
    int multiPV = 1;  // which of the best lines, from 1
    Score score = 0;
    Bound bound = Bound::kExact;
    uint64_t nodes = 0;
    int64_t ms = 0;    // since the search started
    int hashfull = 0;  // per mille of the table in use
    std::vector<Move> pv;
};

class SearchListener {
public:
    virtual ~SearchListener() = default;
    // A completed iteration, or a line that failed high or low on the way.
    virtual void OnReport(const SearchReport&) {}
    // The root move about to be searched, counted from 1.
    virtual void OnRootMove(int /*depth*/, Move /*move*/, int /*number*/, int64_t /*ms*/) {}
    // Called by the searching thread every few thousand nodes; a front end
    // reads its input here. True stops the search.
    virtual bool Poll() { return false; }
};

struct SearchResult {
    Move best = kNoMove;    // kNoMove when the root has no legal move
    Move ponder = kNoMove;  // the expected reply, kNoMove when none is known
    Score score = 0;
    int depth = 0;
    uint64_t nodes = 0;
    int64_t ms = 0;
};

// The most threads and the largest table an Engine takes; larger requests
// are cut to these.
constexpr int kMaxThreads = 256;
constexpr std::size_t kMaxHashMegabytes = std::size_t{1} << 22;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The table's size in megabytes (at least 1), in force from the next
    // search. False, with a smaller table in use, when the memory could not
    // be had.
    bool SetHashMegabytes(std::size_t megabytes);
    // The table's size now, in megabytes (0 when not even one could be had).
    std::size_t HashMegabytes() const;

    // The number of threads that search (1 to kMaxThreads), in force from
    // the next search. One thread searches deterministically: the same
    // position and limits give the same nodes and move. More share the
    // table; only the calling thread reports and polls the listener.
    void SetThreads(int n);
    int Threads() const;
    // A new game: the table and every learned ordering table are cleared.
    void NewGame();

    // Searches `root` until a limit is reached or Stop() is called, and
    // returns the best move. Always returns a legal move when there is one.
    SearchResult Search(const Position& root, const SearchLimits& limits, SearchListener& listener);

    // The quiescence search's score of `pos` from the side to move, over the
    // full window: the static score unless a capture, a promotion or a check
    // evasion changes it. A tuning tool keeps the positions where the two
    // agree. Not to be called while a search runs.
    Score Quiesce(const Position& pos);

    // Ends the running search as soon as it can (safe from Poll or from
    // another thread).
    void Stop();
    // The running search stops being infinite: from now it has `softMs`
    // and `hardMs` more (a ponder hit). Safe from Poll.
    void SetTimeLimits(int64_t softMs, int64_t hardMs);
    // Milliseconds and nodes since the running (or last) search started.
    int64_t ElapsedMs() const;
    uint64_t Nodes() const;

    // Developer switches: each technique of the search can be turned off
    // (value 0) and its main constants changed by name, from the next
    // search on, so that a match can weigh a technique against the build
    // without it. False, and nothing changed, for an unknown name or a value
    // out of the parameter's range.
    bool SetParameter(const std::string& name, int value);
    // The parameter's value now; false for an unknown name.
    bool GetParameter(const std::string& name, int& value) const;
    // Every parameter's name, in a fixed order.
    static std::vector<std::string> ParameterNames();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
