// SPDX-License-Identifier: GPL-3.0-or-later
// The modern search: iterative deepening over a principal variation search
// with aspiration windows, a shared transposition table, null-move pruning,
// late-move reductions, futility, reverse futility, late-move and exchange
// pruning, the check extension and a quiescence search of captures. Every
// piece of per-search state lives in one Searcher, and several run side by
// side on one table (lazy SMP): the main one reports and keeps the time, the
// helpers search the same root and fill the table for it.
#include "engine/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "engine/movepick.h"
#include "engine/see.h"
#include "engine/threads.h"
#include "engine/tt.h"

namespace engine {

namespace {

// The developer switches and constants, in the order ParameterNames() gives.
enum Param : int {
    kNullMove,
    kNullMoveReduction,
    kNullMoveVerify,
    kLmr,
    kLmrBase,
    kLmrDivisor,
    kFutility,
    kFutilityMargin,
    kRfp,
    kRfpMargin,
    kRfpDepth,
    kLmp,
    kSeePrune,
    kSeeQuietMargin,
    kSeeCaptureMargin,
    kQuiescenceSee,
    kDelta,
    kDeltaMargin,
    kAspiration,
    kAspirationWindow,
    kCheckExt,
    kKillers,
    kCountermove,
    kContHistory,
    kIir,
    kMateDistance,
    kSingular,
    kSingularDepth,
    kSingularMargin,
    kRazor,
    kRazorMargin,
    kCheckExtSee,
    kHistoryPrune,
    kProbCut,
    kProbCutMargin,
    kParamCount,
};

struct ParamInfo {
    const char* name;
    int value;  // the default
    int min;
    int max;
};

// Switches are 0 or 1; the LMR constants are hundredths.
constexpr ParamInfo kParams[kParamCount] = {
    {"NullMove", 1, 0, 1},
    {"NullMoveReduction", 3, 1, 8},
    {"NullMoveVerify", 1, 0, 1},
    {"LMR", 1, 0, 1},
    {"LMRBase", 75, 0, 400},
    {"LMRDivisor", 225, 50, 1000},
    {"Futility", 1, 0, 1},
    {"FutilityMargin", 110, 0, 1000},
    {"RFP", 1, 0, 1},
    {"RFPMargin", 90, 0, 1000},
    {"RFPDepth", 8, 1, 20},
    {"LMP", 1, 0, 1},
    {"SEEPrune", 1, 0, 1},
    {"SEEQuietMargin", 25, 0, 500},
    {"SEECaptureMargin", 90, 0, 1000},
    {"QSearchSEE", 1, 0, 1},
    {"DeltaPrune", 1, 0, 1},
    {"DeltaMargin", 200, 0, 2000},
    {"Aspiration", 1, 0, 1},
    {"AspirationWindow", 20, 5, 500},
    {"CheckExt", 1, 0, 1},
    {"Killers", 1, 0, 1},
    {"Countermove", 1, 0, 1},
    {"ContHistory", 1, 0, 1},
    {"IIR", 1, 0, 1},
    {"MateDistance", 1, 0, 1},
    {"Singular", 1, 0, 1},
    {"SingularDepth", 7, 4, 20},
    {"SingularMargin", 2, 0, 20},
    {"Razor", 1, 0, 1},
    {"RazorMargin", 300, 50, 2000},
    {"CheckExtSEE", 0, 0, 1},
    {"HistoryPrune", 0, 0, 100000},
    {"ProbCut", 0, 0, 1},
    {"ProbCutMargin", 200, 0, 2000},
};

using Params = std::array<int, kParamCount>;

Params DefaultParams() {
    Params p{};
    for (int i = 0; i < kParamCount; ++i) p[i] = kParams[i].value;
    return p;
}

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// What the Engine and its searchers share while a search runs: the stop
// flag and the limits a front end may change from another thread.
struct SharedState {
    std::atomic<bool> stop{false};
    std::atomic<bool> infinite{false};
    std::atomic<int64_t> startNs{0};
    std::atomic<int64_t> softMs{0};  // since the start; 0: none
    std::atomic<int64_t> hardMs{0};
    // When the clock began to run for this move: the start, or the moment a
    // ponder hit gave the search its limits. The soft limit stretches and
    // shrinks from here, not from the start of the thinking on the
    // opponent's time.
    std::atomic<int64_t> clockFromMs{0};
    // The nodes of every searcher, each adding its own every 1024; on a line
    // of its own, away from the flags that every searcher reads.
    alignas(64) std::atomic<uint64_t> nodes{0};

    int64_t ElapsedMs() const { return (NowNs() - startNs.load()) / 1000000; }
};

struct RootMove {
    Move move = kNoMove;
    Score score = -kInfinite;          // this iteration's, -kInfinite if not known
    Score previousScore = -kInfinite;  // the last iteration's
    int selDepth = 0;
    std::vector<Move> pv;
};

// What a ply of the current line remembers.
struct Frame {
    Move move = kNoMove;             // the move made from this ply
    PieceToHistory* cont = nullptr;  // its continuation slice, none after a null move
    Score staticEval = kNoScore;
    Move killers[2] = {kNoMove, kNoMove};
    Move excluded = kNoMove;  // the move a singular test searches without
    bool inCheck = false;
};

// Frames below ply 0 stand for moves before the root and stay empty.
constexpr int kFrameOffset = 4;

// Helpers skip some iterations, each after its own pattern, so that the
// threads spread over neighbouring depths instead of all searching the same
// one: helper slots come in groups of blocks of 1, 2, 3, 4 ... depths, each
// group with every phase, and a helper skips the odd-numbered blocks.
bool HelperSkipsDepth(int helper, int depth) {
    int slot = (helper - 1) % 20;
    int block = 1;
    while (slot >= 2 * block) {
        slot -= 2 * block;
        ++block;
    }
    return ((depth + slot) / block) % 2 != 0;
}

class Searcher {
public:
    // Searcher 0 is the main one: it alone reports, polls the front end and
    // decides when the search ends.
    Searcher(TranspositionTable& tt, SharedState& shared, int index)
        : tt_(tt), shared_(shared), index_(index) {
        history_ = std::make_unique<ButterflyHistory>();
        captureHistory_ = std::make_unique<CaptureHistory>();
        contHistory_ = std::make_unique<ContinuationHistory>();
        counters_ = std::make_unique<CounterMoves>();
        ClearHistory();
    }

    void ClearHistory() {
        std::memset(history_.get(), 0, sizeof(ButterflyHistory));
        std::memset(captureHistory_.get(), 0, sizeof(CaptureHistory));
        std::memset(contHistory_.get(), 0, sizeof(ContinuationHistory));
        std::memset(counters_.get(), 0, sizeof(CounterMoves));
    }

    SearchResult Run(const Position& root, const SearchLimits& limits, const Params& params,
                     SearchListener& listener);

    uint64_t Nodes() const { return nodes_; }
    int Index() const { return index_; }

    Score QuiesceFrom(const Position& pos, const Params& params, SearchListener& listener) {
        params_ = params;
        listener_ = &listener;
        pos_ = pos;
        nodes_ = 0;
        publishedNodes_ = 0;
        othersNodes_ = 0;
        stopped_ = false;
        nodeLimit_ = 0;
        selDepth_ = 0;
        for (Frame& frame : frames_) frame = Frame{};
        return Quiesce<false>(0, -kInfinite, kInfinite);
    }

private:
    template <bool kPv>
    Score Search(int ply, int depth, Score alpha, Score beta, bool cutNode);
    template <bool kPv>
    Score Quiesce(int ply, Score alpha, Score beta);

    Frame& At(int ply) { return frames_[ply + kFrameOffset]; }
    bool IsDraw(int ply);
    void CountNode();
    bool Stopped() const { return stopped_; }
    void UpdatePv(int ply, Move m);
    void UpdateStatistics(int ply, int depth, Move best, const Move* quiets, int quietCount,
                          const Move* captures, int captureCount);
    void UpdateContinuation(int ply, Piece piece, Square to, int bonus);
    void InitReductions();
    int Reduction(bool improving, int depth, int moveCount) const;
    void Report(int depth, int line, Bound bound);
    Move PonderMove();

    void PublishNodes();

    TranspositionTable& tt_;
    SharedState& shared_;
    const int index_;
    Params params_{};
    SearchListener* listener_ = nullptr;
    Position pos_;

    std::unique_ptr<ButterflyHistory> history_;
    std::unique_ptr<CaptureHistory> captureHistory_;
    std::unique_ptr<ContinuationHistory> contHistory_;
    std::unique_ptr<CounterMoves> counters_;

    Frame frames_[kMaxSearchPly + kFrameOffset + 4];
    Move pvTable_[kMaxSearchPly + 1][kMaxSearchPly + 1];
    int pvLength_[kMaxSearchPly + 1];
    int reductions_[64][64];

    std::vector<RootMove> rootMoves_;
    int pvIndex_ = 0;
    int rootDepth_ = 0;
    int selDepth_ = 0;
    int nullMinPly_ = 0;
    uint64_t nodes_ = 0;
    uint64_t publishedNodes_ = 0;  // of nodes_, added to the shared count
    uint64_t othersNodes_ = 0;     // the other searchers', as last seen
    uint64_t nodeLimit_ = 0;
    bool stopped_ = false;
    double bestMoveChanges_ = 0;
};

void Searcher::InitReductions() {
    const double base = params_[kLmrBase] / 100.0;
    const double divisor = params_[kLmrDivisor] / 100.0;
    for (int d = 0; d < 64; ++d) {
        for (int m = 0; m < 64; ++m) {
            reductions_[d][m] =
                d == 0 || m == 0 ? 0 : static_cast<int>(base + std::log(d) * std::log(m) / divisor);
        }
    }
}

int Searcher::Reduction(bool improving, int depth, int moveCount) const {
    int r = reductions_[std::min(depth, 63)][std::min(moveCount, 63)];
    if (!improving && r > 1) ++r;
    return r;
}

void Searcher::PublishNodes() {
    const uint64_t total =
        shared_.nodes.fetch_add(nodes_ - publishedNodes_, std::memory_order_relaxed) + nodes_ -
        publishedNodes_;
    publishedNodes_ = nodes_;
    othersNodes_ = total - nodes_;
}

void Searcher::CountNode() {
    ++nodes_;
    // The node limit counts every thread's nodes, each thread as it last
    // saw the others' (at most some thousands behind).
    if (nodeLimit_ && nodes_ + othersNodes_ >= nodeLimit_ &&
        !shared_.infinite.load(std::memory_order_relaxed)) {
        stopped_ = true;
    }
    if ((nodes_ & 1023) != 0) return;
    PublishNodes();
    if (shared_.stop.load(std::memory_order_relaxed)) {
        stopped_ = true;
        return;
    }
    if (!shared_.infinite.load(std::memory_order_relaxed)) {
        const int64_t hard = shared_.hardMs.load(std::memory_order_relaxed);
        if (hard > 0 && shared_.ElapsedMs() >= hard) stopped_ = true;
    }
    // The front end reads its input here; it may stop the search or change
    // its limits from inside.
    if (index_ == 0 && (nodes_ & 4095) == 0 && listener_->Poll()) stopped_ = true;
    if (shared_.stop.load(std::memory_order_relaxed)) stopped_ = true;
}

bool Searcher::IsDraw(int ply) {
    if (pos_.HalfmoveClock() >= 100) {
        // Mate on the hundredth half-move still counts as mate.
        if (!pos_.InCheck()) return true;
        MoveList moves;
        GenerateLegal(pos_, moves);
        return moves.size > 0;
    }
    // A repetition of a position of the search's own line is a draw at
    // once; one from before the root needs to be the third occurrence.
    return pos_.RepeatedWithin(ply) || pos_.RepeatedAtLeast(2) || pos_.InsufficientMaterial();
}

void Searcher::UpdatePv(int ply, Move m) {
    pvTable_[ply][ply] = m;
    for (int i = ply + 1; i < pvLength_[ply + 1]; ++i) pvTable_[ply][i] = pvTable_[ply + 1][i];
    pvLength_[ply] = std::max(pvLength_[ply + 1], ply + 1);
}

void Searcher::UpdateContinuation(int ply, Piece piece, Square to, int bonus) {
    if (!params_[kContHistory]) return;
    const int index = PieceIndex(piece);
    for (int back = 1; back <= 2; ++back) {
        PieceToHistory* slice = At(ply - back).cont;
        if (slice) UpdateHistory(slice->table[index][to], bonus);
    }
}

void Searcher::UpdateStatistics(int ply, int depth, Move best, const Move* quiets, int quietCount,
                                const Move* captures, int captureCount) {
    const int bonus = std::min(300 * depth - 250, 2500);
    const Color side = pos_.SideToMove();
    const bool bestIsQuiet = !pos_.IsCapture(best) && KindOf(best) != kPromotion;
    if (bestIsQuiet) {
        Frame& f = At(ply);
        if (f.killers[0] != best) {
            f.killers[1] = f.killers[0];
            f.killers[0] = best;
        }
        const Move previous = At(ply - 1).move;
        if (previous != kNoMove && previous != kNullMove) {
            const Square prevTo = ToSquare(previous);
            counters_->table[PieceIndex(pos_.PieceOn(prevTo))][prevTo] = best;
        }
        UpdateHistory(history_->table[side][FromSquare(best)][ToSquare(best)], bonus);
        UpdateContinuation(ply, pos_.PieceOn(FromSquare(best)), ToSquare(best), bonus);
        for (int i = 0; i < quietCount; ++i) {
            const Move m = quiets[i];
            UpdateHistory(history_->table[side][FromSquare(m)][ToSquare(m)], -bonus);
            UpdateContinuation(ply, pos_.PieceOn(FromSquare(m)), ToSquare(m), -bonus);
        }
    } else {
        const Piece piece = pos_.PieceOn(FromSquare(best));
        UpdateHistory(
            captureHistory_->table[PieceIndex(piece)][ToSquare(best)][pos_.CapturedType(best)], bonus);
    }
    for (int i = 0; i < captureCount; ++i) {
        const Move m = captures[i];
        const Piece piece = pos_.PieceOn(FromSquare(m));
        UpdateHistory(captureHistory_->table[PieceIndex(piece)][ToSquare(m)][pos_.CapturedType(m)],
                      -bonus);
    }
}

template <bool kPv>
Score Searcher::Quiesce(int ply, Score alpha, Score beta) {
    if (kPv) {
        pvLength_[ply] = ply;
        selDepth_ = std::max(selDepth_, ply);
    }
    CountNode();
    if (Stopped()) return 0;
    if (IsDraw(ply)) return kDraw;
    const bool inCheck = pos_.InCheck();
    if (ply >= kMaxSearchPly - 1) return inCheck ? kDraw : Evaluate(pos_);

    const uint64_t key = pos_.Key();
    TtData entry;
    const bool ttHit = tt_.Probe(key, entry);
    const Score ttScore = ttHit ? ScoreFromTt(entry.score, ply) : kNoScore;
    if (!kPv && ttHit && ttScore != kNoScore &&
        (entry.bound & (ttScore >= beta ? kTtLower : kTtUpper))) {
        return ttScore;
    }

    Score best = -kInfinite;
    Score staticEval = kNoScore;
    Score futilityBase = -kInfinite;
    if (!inCheck) {
        staticEval = ttHit && entry.eval != kNoScore ? entry.eval : Evaluate(pos_);
        best = staticEval;
        if (ttHit && ttScore != kNoScore && !IsMateScore(ttScore) &&
            (entry.bound & (ttScore > best ? kTtLower : kTtUpper))) {
            best = ttScore;
        }
        if (best >= beta) {
            if (!ttHit) tt_.Store(key, kNoMove, ScoreToTt(best, ply), staticEval, kTtMinDepth, kTtLower);
            return best;
        }
        if (best > alpha) alpha = best;
        futilityBase = best + params_[kDeltaMargin];
    }

    MovePicker picker(pos_, ttHit ? entry.move : kNoMove, history_.get(), captureHistory_.get());
    const Score oldAlpha = alpha;
    Move bestMove = kNoMove;
    int moveCount = 0;
    Frame& f = At(ply);
    f.inCheck = inCheck;
    for (Move m = picker.Next(); m != kNoMove; m = picker.Next()) {
        if (!pos_.IsLegal(m)) continue;
        ++moveCount;
        if (!inCheck && best > -kMateBound) {
            // A capture that cannot lift the score to alpha even with a
            // margin is not worth a look.
            if (params_[kDelta] && KindOf(m) != kPromotion && !pos_.GivesCheck(m) &&
                futilityBase + kSeeValue[pos_.CapturedType(m)] <= alpha) {
                best = std::max(best, futilityBase + kSeeValue[pos_.CapturedType(m)]);
                continue;
            }
            if (params_[kQuiescenceSee] && !SeeAtLeast(pos_, m, 0)) continue;
        }
        const Piece moved = pos_.PieceOn(FromSquare(m));
        f.move = m;
        f.cont = &contHistory_->table[PieceIndex(moved)][ToSquare(m)];
        pos_.DoMove(m);
        const Score score = -Quiesce<kPv>(ply + 1, -beta, -alpha);
        pos_.UndoMove();
        if (Stopped()) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                if (kPv) UpdatePv(ply, m);
                if (score >= beta) break;
                alpha = score;
            }
        }
    }
    if (inCheck && moveCount == 0) return MatedIn(ply);

    const TtBound bound = best >= beta ? kTtLower : (kPv && best > oldAlpha) ? kTtExact : kTtUpper;
    tt_.Store(key, bestMove, ScoreToTt(best, ply), staticEval, 0, bound);
    return best;
}

template <bool kPv>
Score Searcher::Search(int ply, int depth, Score alpha, Score beta, bool cutNode) {
    const bool root = ply == 0;
    if (kPv) pvLength_[ply] = ply;
    if (depth <= 0) return Quiesce<kPv>(ply, alpha, beta);
    if (kPv) selDepth_ = std::max(selDepth_, ply);
    CountNode();
    if (Stopped()) return 0;

    Frame& f = At(ply);
    f.inCheck = pos_.InCheck();
    At(ply + 2).killers[0] = At(ply + 2).killers[1] = kNoMove;
    if (!root) {
        if (IsDraw(ply)) return kDraw;
        if (ply >= kMaxSearchPly - 1) return f.inCheck ? kDraw : Evaluate(pos_);
        // No line from here can end sooner than a mate already found.
        if (params_[kMateDistance]) {
            alpha = std::max(alpha, MatedIn(ply));
            beta = std::min(beta, MateIn(ply + 1));
            if (alpha >= beta) return alpha;
        }
    }

    // A search without one move (the singular test) neither reads nor
    // writes the table: its result is not the position's.
    const Move excluded = f.excluded;
    const uint64_t key = pos_.Key();
    TtData entry;
    const bool ttHit = excluded == kNoMove && tt_.Probe(key, entry);
    const Score ttScore = ttHit ? ScoreFromTt(entry.score, ply) : kNoScore;
    const Move ttMove = root ? rootMoves_[pvIndex_].move : ttHit ? entry.move : kNoMove;
    if (!kPv && ttHit && entry.depth >= depth && ttScore != kNoScore &&
        (entry.bound & (ttScore >= beta ? kTtLower : kTtUpper)) && pos_.HalfmoveClock() < 90) {
        return ttScore;
    }

    // The static evaluation, and whether it rose over the last two plies.
    Score eval = kNoScore;
    bool improving = false;
    if (f.inCheck) {
        f.staticEval = kNoScore;
    } else {
        // The singular test runs in a node that has its evaluation already.
        if (excluded == kNoMove) {
            f.staticEval = ttHit && entry.eval != kNoScore ? entry.eval : Evaluate(pos_);
        }
        eval = f.staticEval;
        if (ttHit && ttScore != kNoScore && !IsMateScore(ttScore) &&
            (entry.bound & (ttScore > eval ? kTtLower : kTtUpper))) {
            eval = ttScore;
        }
        const Score earlier = At(ply - 2).staticEval;
        improving = earlier == kNoScore || f.staticEval > earlier;
    }

    const Color us = pos_.SideToMove();
    if (!kPv && !f.inCheck && excluded == kNoMove) {
        // Razoring: so far below alpha near the horizon that only captures
        // could help; the quiescence search says whether they do.
        if (params_[kRazor] && depth <= 2 && eval + params_[kRazorMargin] * depth < alpha) {
            const Score score = Quiesce<false>(ply, alpha - 1, alpha);
            if (Stopped()) return 0;
            if (score < alpha) return score;
        }
        // Reverse futility: far enough above beta that a shallow search
        // would not bring it down.
        if (params_[kRfp] && depth <= params_[kRfpDepth] && eval < kMateBound &&
            eval - params_[kRfpMargin] * (depth - improving) >= beta) {
            return eval;
        }
        // Null move: passing and still above beta at a reduced depth. Not
        // with only pawns left (zugzwang), and verified by a real search
        // when little material is left or the depth is large.
        if (params_[kNullMove] && depth >= 2 && eval >= beta && f.staticEval >= beta &&
            At(ply - 1).move != kNullMove && ply >= nullMinPly_ && pos_.NonPawnCount(us) > 0 &&
            beta > -kMateBound) {
            const int r =
                params_[kNullMoveReduction] + depth / 3 + std::min((eval - beta) / 200, 3);
            f.move = kNullMove;
            f.cont = nullptr;
            pos_.DoNullMove();
            Score score = -Search<false>(ply + 1, depth - r, -beta, -beta + 1, !cutNode);
            pos_.UndoNullMove();
            if (Stopped()) return 0;
            if (score >= beta) {
                if (score >= kMateBound) score = beta;
                if (!params_[kNullMoveVerify] || (depth < 12 && pos_.NonPawnCount(us) >= 2)) {
                    return score;
                }
                nullMinPly_ = ply + 3 * (depth - r) / 4;
                const Score verified = Search<false>(ply, depth - r, beta - 1, beta, false);
                nullMinPly_ = 0;
                if (Stopped()) return 0;
                if (verified >= beta) return score;
            }
        }
        // ProbCut: a good capture whose shallow search beats beta by a
        // margin would almost surely beat beta at full depth too.
        const Score probBeta = beta + params_[kProbCutMargin];
        if (params_[kProbCut] && depth >= 5 && !IsMateScore(beta) &&
            !(ttHit && entry.depth >= depth - 3 && ttScore != kNoScore && ttScore < probBeta)) {
            MovePicker captures(pos_, ttHit ? entry.move : kNoMove, history_.get(),
                                captureHistory_.get());
            for (Move m = captures.Next(); m != kNoMove; m = captures.Next()) {
                if (!pos_.IsLegal(m) || !SeeAtLeast(pos_, m, probBeta - f.staticEval)) continue;
                f.move = m;
                f.cont = &contHistory_->table[PieceIndex(pos_.PieceOn(FromSquare(m)))][ToSquare(m)];
                pos_.DoMove(m);
                Score score = -Quiesce<false>(ply + 1, -probBeta, -probBeta + 1);
                if (score >= probBeta && !Stopped()) {
                    score = -Search<false>(ply + 1, depth - 4, -probBeta, -probBeta + 1, !cutNode);
                }
                pos_.UndoMove();
                if (Stopped()) return 0;
                if (score >= probBeta) {
                    tt_.Store(key, m, ScoreToTt(score, ply), f.staticEval, depth - 3, kTtLower);
                    return score;
                }
            }
        }
    }

    // With no move from the table, a shallower search here is cheaper than
    // a full one in the dark.
    if (params_[kIir] && !root && depth >= 4 && ttMove == kNoMove && (kPv || cutNode)) --depth;

    const PieceToHistory* continuation[2] = {
        params_[kContHistory] ? At(ply - 1).cont : nullptr,
        params_[kContHistory] ? At(ply - 2).cont : nullptr,
    };
    Move counter = kNoMove;
    const Move previous = At(ply - 1).move;
    if (params_[kCountermove] && previous != kNoMove && previous != kNullMove) {
        const Square prevTo = ToSquare(previous);
        counter = counters_->table[PieceIndex(pos_.PieceOn(prevTo))][prevTo];
    }
    const Move noKillers[2] = {kNoMove, kNoMove};
    MovePicker picker(pos_, ttMove, history_.get(), captureHistory_.get(), continuation,
                      params_[kKillers] ? f.killers : noKillers, counter);

    const Score oldAlpha = alpha;
    Score best = -kInfinite;
    Move bestMove = kNoMove;
    int moveCount = 0;
    Move quiets[64];
    int quietCount = 0;
    Move captures[32];
    int captureCount = 0;
    int rootIndex = pvIndex_;
    const bool lowMaterial = pos_.NonPawnCount(us) == 0;

    for (;;) {
        Move m;
        if (root) {
            if (rootIndex >= static_cast<int>(rootMoves_.size())) break;
            m = rootMoves_[rootIndex++].move;
        } else {
            m = picker.Next();
            if (m == kNoMove) break;
            if (m == excluded || !pos_.IsLegal(m)) continue;
        }
        ++moveCount;
        if (root) listener_->OnRootMove(rootDepth_, m, moveCount, shared_.ElapsedMs());

        const bool capture = pos_.IsCapture(m);
        const bool quiet = !capture && KindOf(m) != kPromotion;
        const bool givesCheck = pos_.GivesCheck(m);
        const Square from = FromSquare(m);
        const Square to = ToSquare(m);
        const Piece moved = pos_.PieceOn(from);
        int historyScore = 0;
        if (quiet) {
            historyScore = history_->table[us][from][to];
            if (continuation[0]) historyScore += continuation[0]->table[PieceIndex(moved)][to];
            if (continuation[1]) historyScore += continuation[1]->table[PieceIndex(moved)][to];
        }
        int newDepth = depth - 1;

        // Pruning of moves at shallow depth, once a line has saved the node
        // from being mated.
        if (!root && best > -kMateBound && !lowMaterial) {
            const int lmrDepth = std::max(newDepth - Reduction(improving, depth, moveCount), 0);
            if (quiet) {
                // Late quiet moves are dropped, and hopeless ones, but not
                // checks: they are how mates near the horizon are found.
                if (!givesCheck) {
                    if (params_[kLmp] && depth <= 8 &&
                        moveCount >= (3 + depth * depth) / (improving ? 1 : 2)) {
                        continue;
                    }
                    if (params_[kFutility] && !f.inCheck && lmrDepth <= 8 &&
                        f.staticEval + 80 + params_[kFutilityMargin] * lmrDepth <= alpha) {
                        continue;
                    }
                    // Moves that have failed again and again near the horizon.
                    if (params_[kHistoryPrune] && lmrDepth < 4 &&
                        historyScore < -params_[kHistoryPrune] * depth) {
                        continue;
                    }
                }
                if (params_[kSeePrune] && lmrDepth <= 8 &&
                    !SeeAtLeast(pos_, m, -params_[kSeeQuietMargin] * lmrDepth * lmrDepth)) {
                    continue;
                }
            } else if (params_[kSeePrune] && depth <= 8 &&
                       !SeeAtLeast(pos_, m, -params_[kSeeCaptureMargin] * depth)) {
                continue;
            }
        }

        // The table's move is looked at one ply deeper when it is singular:
        // when every other move, searched shallower, falls clearly short of
        // its score. When even without it the node fails high, it fails
        // high now (several moves would cut).
        int extension = 0;
        if (params_[kSingular] && !root && m == ttMove && excluded == kNoMove &&
            depth >= params_[kSingularDepth] && (entry.bound & kTtLower) &&
            entry.depth >= depth - 3 && !IsMateScore(ttScore) && ply < 2 * rootDepth_) {
            const Score singularBeta = ttScore - params_[kSingularMargin] * depth;
            f.excluded = m;
            const Score score = Search<false>(ply, (depth - 1) / 2, singularBeta - 1, singularBeta, cutNode);
            f.excluded = kNoMove;
            if (Stopped()) return 0;
            if (score < singularBeta) {
                extension = 1;
            } else if (singularBeta >= beta) {
                return singularBeta;
            }
        }
        // A check is looked at one ply deeper, within a bound that keeps
        // long series of checks from running away.
        if (params_[kCheckExt] && givesCheck && ply < 2 * rootDepth_ &&
            (!params_[kCheckExtSee] || SeeAtLeast(pos_, m, 0))) {
            extension = 1;
        }
        newDepth += extension;

        // Late moves are searched shallower first: quiet ones, and captures
        // that lose material or come where a cut is expected.
        const bool reducible = params_[kLmr] && depth >= 3 && moveCount > 1 + (kPv ? 1 : 0) &&
                               (quiet || cutNode || !SeeAtLeast(pos_, m, 0));

        f.move = m;
        f.cont = &contHistory_->table[PieceIndex(moved)][to];
        // A child searched only with a null window leaves no line of its
        // own: one that cuts off ends the line at this move.
        if (kPv) pvLength_[ply + 1] = ply + 1;
        pos_.DoMove(m);

        Score score = -kInfinite;
        if (reducible) {
            int r = Reduction(improving, depth, moveCount);
            if (kPv) --r;
            if (cutNode) ++r;
            if (m == f.killers[0] || m == f.killers[1] || m == counter) --r;
            if (quiet) r -= historyScore / 8000;
            else --r;
            if (givesCheck) --r;
            const int reduced = std::clamp(newDepth - r, 1, newDepth);
            score = -Search<false>(ply + 1, reduced, -alpha - 1, -alpha, true);
            if (score > alpha && reduced < newDepth) {
                score = -Search<false>(ply + 1, newDepth, -alpha - 1, -alpha, !cutNode);
            }
        } else if (!kPv || moveCount > 1) {
            score = -Search<false>(ply + 1, newDepth, -alpha - 1, -alpha, !cutNode);
        }
        if (kPv && (moveCount == 1 || (score > alpha && (root || score < beta)))) {
            score = -Search<true>(ply + 1, newDepth, -beta, -alpha, false);
        }
        pos_.UndoMove();
        if (Stopped()) return 0;

        if (root) {
            RootMove& rm = rootMoves_[rootIndex - 1];
            if (moveCount == 1 || score > alpha) {
                rm.score = score;
                rm.selDepth = selDepth_;
                rm.pv.assign(1, m);
                for (int i = 1; i < pvLength_[1]; ++i) rm.pv.push_back(pvTable_[1][i]);
                if (moveCount > 1 && pvIndex_ == 0) bestMoveChanges_ += 1;
            } else {
                rm.score = -kInfinite;
            }
        }

        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                if (kPv) UpdatePv(ply, m);
                if (score >= beta) break;
                alpha = score;
            }
        }
        if (m != bestMove) {
            if (quiet && quietCount < 64) {
                quiets[quietCount++] = m;
            } else if (!quiet && captureCount < 32) {
                captures[captureCount++] = m;
            }
        }
    }

    if (moveCount == 0) {
        if (excluded != kNoMove) return alpha;
        return f.inCheck ? MatedIn(ply) : kDraw;
    }
    if (bestMove != kNoMove) {
        UpdateStatistics(ply, depth, bestMove, quiets, quietCount, captures, captureCount);
    }
    if (excluded == kNoMove) {
        const TtBound bound =
            best >= beta ? kTtLower : (kPv && best > oldAlpha) ? kTtExact : kTtUpper;
        tt_.Store(key, bestMove, ScoreToTt(best, ply), f.staticEval, depth, bound);
    }
    return best;
}

void Searcher::Report(int depth, int line, Bound bound) {
    if (index_ > 0) return;
    const RootMove& rm = rootMoves_[line];
    SearchReport report;
    report.depth = depth;
    report.selDepth = rm.selDepth;
    report.multiPV = line + 1;
    report.score = rm.score != -kInfinite ? rm.score : rm.previousScore;
    report.bound = bound;
    report.nodes = nodes_ + othersNodes_;
    report.ms = shared_.ElapsedMs();
    report.hashfull = tt_.Hashfull();
    report.pv = rm.pv;
    listener_->OnReport(report);
}

Move Searcher::PonderMove() {
    const RootMove& best = rootMoves_[0];
    if (best.pv.size() >= 2) return best.pv[1];
    // The line stopped at the root move: the table may know the reply.
    Position after = pos_;
    after.DoMove(best.move);
    TtData entry;
    if (tt_.Probe(after.Key(), entry) && entry.move != kNoMove && after.IsPseudoLegal(entry.move) &&
        after.IsLegal(entry.move)) {
        return entry.move;
    }
    return kNoMove;
}

SearchResult Searcher::Run(const Position& root, const SearchLimits& limits, const Params& params,
                           SearchListener& listener) {
    params_ = params;
    listener_ = &listener;
    pos_ = root;
    nodes_ = 0;
    publishedNodes_ = 0;
    othersNodes_ = 0;
    stopped_ = false;
    nodeLimit_ = limits.nodes;
    bestMoveChanges_ = 0;
    selDepth_ = 0;
    nullMinPly_ = 0;
    for (Frame& frame : frames_) frame = Frame{};
    InitReductions();

    // The root moves, in the order the move picker gives them at the start.
    rootMoves_.clear();
    {
        TtData entry;
        const Move ttMove = tt_.Probe(pos_.Key(), entry) ? entry.move : kNoMove;
        const PieceToHistory* none[2] = {nullptr, nullptr};
        const Move noKillers[2] = {kNoMove, kNoMove};
        MovePicker picker(pos_, ttMove, history_.get(), captureHistory_.get(), none, noKillers,
                          kNoMove);
        std::vector<Move> all;
        for (Move m = picker.Next(); m != kNoMove; m = picker.Next()) {
            if (pos_.IsLegal(m)) all.push_back(m);
        }
        for (Move m : all) {
            const auto& wanted = limits.searchMoves;
            if (wanted.empty() || std::find(wanted.begin(), wanted.end(), m) != wanted.end()) {
                rootMoves_.push_back(RootMove{m, -kInfinite, -kInfinite, 0, {m}});
            }
        }
        // None of the moves asked for is legal: every move is looked at.
        if (rootMoves_.empty()) {
            for (Move m : all) rootMoves_.push_back(RootMove{m, -kInfinite, -kInfinite, 0, {m}});
        }
    }

    SearchResult result;
    if (rootMoves_.empty()) {
        result.score = pos_.InCheck() ? MatedIn(0) : kDraw;
        SearchReport report;
        report.score = result.score;
        report.ms = shared_.ElapsedMs();
        listener_->OnReport(report);
        result.ms = report.ms;
        return result;
    }

    const int lines = std::clamp(limits.multiPV, 1, static_cast<int>(rootMoves_.size()));
    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, kMaxSearchPly - 2)
                                          : kMaxSearchPly - 2;
    int completedDepth = 0;
    Move lastBest = kNoMove;
    Score lastScore = -kInfinite;
    int stableIterations = 0;

    for (int depth = 1; depth <= kMaxSearchPly - 2; ++depth) {
        // Helpers go past the depth limit: until the main searcher has
        // finished its last iteration, what they find deeper still fills
        // the table for it, and an idle thread would find nothing.
        if (index_ == 0 && depth > maxDepth && !shared_.infinite.load()) break;
        if (index_ > 0 && depth > 1 && HelperSkipsDepth(index_, depth)) continue;
        rootDepth_ = depth;
        bestMoveChanges_ *= 0.5;
        for (RootMove& rm : rootMoves_) {
            rm.previousScore = rm.score;
        }
        for (pvIndex_ = 0; pvIndex_ < lines && !Stopped(); ++pvIndex_) {
            selDepth_ = 0;
            const Score previous = rootMoves_[pvIndex_].previousScore;
            int delta = params_[kAspirationWindow];
            Score alpha = -kInfinite;
            Score beta = kInfinite;
            if (params_[kAspiration] && depth >= 4 && previous != -kInfinite &&
                !IsMateScore(previous)) {
                alpha = std::max<Score>(previous - delta, -kInfinite);
                beta = std::min<Score>(previous + delta, kInfinite);
            }
            for (;;) {
                const Score score = Search<true>(0, depth, alpha, beta, false);
                std::stable_sort(rootMoves_.begin() + pvIndex_, rootMoves_.end(),
                                 [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
                if (Stopped()) break;
                if (score <= alpha) {
                    beta = (alpha + beta) / 2;
                    alpha = std::max<Score>(score - delta, -kInfinite);
                    Report(depth, pvIndex_, Bound::kUpper);
                } else if (score >= beta) {
                    beta = std::min<Score>(score + delta, kInfinite);
                    Report(depth, pvIndex_, Bound::kLower);
                } else {
                    break;
                }
                delta += delta / 2;
                if (delta > 1000) {
                    alpha = -kInfinite;
                    beta = kInfinite;
                }
            }
            // The lines found so far in this iteration, best first.
            std::stable_sort(rootMoves_.begin(), rootMoves_.begin() + pvIndex_ + 1,
                             [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        }
        if (Stopped()) break;
        completedDepth = depth;
        // A helper only fills the table: it reports nothing and runs until
        // the main searcher's stop.
        if (index_ > 0) continue;
        for (int line = 0; line < lines; ++line) Report(depth, line, Bound::kExact);

        // Time: no new iteration past the soft limit, which stretches while
        // the best move keeps changing or the score falls, and shrinks while
        // it stays the same.
        const Move best = rootMoves_[0].move;
        const Score score = rootMoves_[0].score;
        stableIterations = best == lastBest ? stableIterations + 1 : 0;
        if (!shared_.infinite.load()) {
            const int64_t soft = shared_.softMs.load();
            const int64_t hard = shared_.hardMs.load();
            if (soft > 0) {
                double scale = 1.0 + bestMoveChanges_ * 0.5;
                if (stableIterations >= 4) scale *= 0.7;
                if (lastScore != -kInfinite && score < lastScore - 30) scale *= 1.3;
                scale = std::clamp(scale, 0.4, 2.5);
                const int64_t from = shared_.clockFromMs.load();
                int64_t limit = from + static_cast<int64_t>((soft - from) * scale);
                if (hard > 0) limit = std::min(limit, hard);
                if (shared_.ElapsedMs() >= limit) break;
                // Only one move: nothing to choose, no time to spend.
                if (rootMoves_.size() == 1 && depth >= 2) break;
                // A mate found with room to spare will not get shorter.
                if (IsMateScore(score) && depth >= 2 * (kMate - std::abs(score)) + 4) break;
            }
        }
        lastBest = best;
        lastScore = score;
    }

    // An infinite search waits for its stop, even when it has nothing more
    // to search.
    while (index_ == 0 && !Stopped() && shared_.infinite.load() && !shared_.stop.load()) {
        if (listener_->Poll()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const RootMove& best = rootMoves_[0];
    result.best = best.move;
    result.ponder = PonderMove();
    result.score = best.score != -kInfinite ? best.score : best.previousScore;
    if (result.score == -kInfinite) result.score = 0;
    result.depth = completedDepth;
    result.nodes = nodes_;
    result.ms = shared_.ElapsedMs();
    PublishNodes();
    return result;
}

// The result of the search: the main searcher's, unless a helper finished
// a deeper iteration with a score no worse, whose move is then the better
// informed. Several lines asked for are the main searcher's alone.
SearchResult PickResult(const std::vector<SearchResult>& results, int multiPV) {
    SearchResult chosen = results[0];
    if (multiPV <= 1 && chosen.best != kNoMove) {
        for (std::size_t i = 1; i < results.size(); ++i) {
            const SearchResult& r = results[i];
            if (r.best != kNoMove && r.depth > chosen.depth && r.score >= chosen.score) chosen = r;
        }
    }
    chosen.nodes = 0;
    for (const SearchResult& r : results) chosen.nodes += r.nodes;
    chosen.ms = results[0].ms;
    return chosen;
}

}  // namespace

struct Engine::Impl {
    TranspositionTable tt;
    SharedState shared;
    Params params = DefaultParams();
    // searchers[0] runs on the thread that calls Search; each other one on
    // a thread of the pool.
    std::vector<std::unique_ptr<Searcher>> searchers;
    WorkerPool pool;
    SearchListener silent;  // what the helpers tell, which nobody hears
    // A size or a thread count asked for while a search runs (from Poll,
    // say) waits for the next search: the running one still uses what it
    // has.
    std::atomic<bool> searching{false};
    std::size_t pendingMegabytes = 0;
    int pendingThreads = 0;

    Impl() { ApplyThreads(1); }

    void ApplyThreads(int n) {
        pool.Resize(0);
        searchers.resize(std::min<std::size_t>(searchers.size(), static_cast<std::size_t>(n)));
        while (static_cast<int>(searchers.size()) < n) {
            searchers.push_back(std::make_unique<Searcher>(tt, shared, static_cast<int>(searchers.size())));
        }
        pool.Resize(n - 1);
    }
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() = default;

bool Engine::SetHashMegabytes(std::size_t megabytes) {
    megabytes = std::clamp<std::size_t>(megabytes, 1, kMaxHashMegabytes);
    if (impl_->searching.load()) {
        impl_->pendingMegabytes = megabytes;
        return true;
    }
    impl_->pendingMegabytes = 0;
    if (impl_->tt.Megabytes() == megabytes) return true;
    return impl_->tt.Resize(megabytes);
}

std::size_t Engine::HashMegabytes() const { return impl_->tt.Megabytes(); }

void Engine::SetThreads(int n) {
    n = std::clamp(n, 1, kMaxThreads);
    if (impl_->searching.load()) {
        impl_->pendingThreads = n;
        return;
    }
    impl_->pendingThreads = 0;
    if (n != Threads()) impl_->ApplyThreads(n);
}

int Engine::Threads() const { return static_cast<int>(impl_->searchers.size()); }

void Engine::NewGame() {
    impl_->tt.Clear();
    for (auto& searcher : impl_->searchers) searcher->ClearHistory();
}

SearchResult Engine::Search(const Position& root, const SearchLimits& limits,
                            SearchListener& listener) {
    Impl& impl = *impl_;
    if (impl.pendingMegabytes != 0) {
        impl.tt.Resize(impl.pendingMegabytes);
        impl.pendingMegabytes = 0;
    }
    if (impl.pendingThreads != 0) {
        if (impl.pendingThreads != Threads()) impl.ApplyThreads(impl.pendingThreads);
        impl.pendingThreads = 0;
    }
    SharedState& shared = impl.shared;
    shared.startNs.store(NowNs());
    shared.stop.store(false);
    shared.infinite.store(limits.infinite);
    shared.softMs.store(limits.softMs);
    shared.hardMs.store(limits.hardMs);
    shared.clockFromMs.store(0);
    shared.nodes.store(0);
    impl.tt.NewSearch();
    impl.searching.store(true);

    std::vector<SearchResult> results(impl.searchers.size());
    impl.pool.Start([&](int worker) {
        const int index = worker + 1;
        results[index] = impl.searchers[index]->Run(root, limits, impl.params, impl.silent);
    });
    results[0] = impl.searchers[0]->Run(root, limits, impl.params, listener);
    // The main searcher has decided: the helpers stop where they are.
    shared.stop.store(true);
    impl.pool.Wait();
    impl.searching.store(false);
    return PickResult(results, limits.multiPV);
}

Score Engine::Quiesce(const Position& pos) {
    SharedState& shared = impl_->shared;
    shared.startNs.store(NowNs());
    shared.stop.store(false);
    shared.infinite.store(false);
    shared.softMs.store(0);
    shared.hardMs.store(0);
    shared.nodes.store(0);
    SearchListener silent;
    return impl_->searchers[0]->QuiesceFrom(pos, impl_->params, silent);
}

void Engine::Stop() { impl_->shared.stop.store(true); }

void Engine::SetTimeLimits(int64_t softMs, int64_t hardMs) {
    SharedState& shared = impl_->shared;
    const int64_t now = shared.ElapsedMs();
    shared.clockFromMs.store(now);
    shared.softMs.store(softMs > 0 ? now + softMs : 0);
    shared.hardMs.store(hardMs > 0 ? now + hardMs : 0);
    shared.infinite.store(false);
}

int64_t Engine::ElapsedMs() const { return impl_->shared.ElapsedMs(); }

uint64_t Engine::Nodes() const { return impl_->shared.nodes.load(); }

bool Engine::SetParameter(const std::string& name, int value) {
    for (int i = 0; i < kParamCount; ++i) {
        if (name != kParams[i].name) continue;
        if (value < kParams[i].min || value > kParams[i].max) return false;
        impl_->params[i] = value;
        return true;
    }
    return false;
}

bool Engine::GetParameter(const std::string& name, int& value) const {
    for (int i = 0; i < kParamCount; ++i) {
        if (name != kParams[i].name) continue;
        value = impl_->params[i];
        return true;
    }
    return false;
}

std::vector<std::string> Engine::ParameterNames() {
    std::vector<std::string> names;
    for (const ParamInfo& info : kParams) names.emplace_back(info.name);
    return names;
}

}  // namespace engine
