// SPDX-License-Identifier: GPL-3.0-or-later
// Staged move ordering. A node asks for one move at a time and is handed the
// likeliest refutations first, generating only what it needs: the table's
// move, the captures that do not lose material (most valuable victim first,
// then what has cut off before), the two killers, the countermove, the quiet
// moves by their history, and last the losing captures. In check every
// move comes at once, captures first; the quiescence search gets the
// table's move and then the captures alone.
//
// The history tables learn during a search which moves cut off; they belong
// to one searcher.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/types.h"

namespace engine {

// Men as 0..15 (colour and kind) for the tables indexed by the man moved.
constexpr int kPieceIndexes = 16;
constexpr int PieceIndex(Piece p) { return ColorOf(p) * 8 + TypeOf(p) - 1; }

// History scores stay within +-kHistoryMax: each update moves an entry
// towards the bonus's sign by less the closer it already is to the bound.
constexpr int kHistoryMax = 16384;
inline void UpdateHistory(int16_t& entry, int bonus) {
    if (bonus > kHistoryMax) bonus = kHistoryMax;
    if (bonus < -kHistoryMax) bonus = -kHistoryMax;
    entry = static_cast<int16_t>(entry + bonus - entry * std::abs(bonus) / kHistoryMax);
}

// From-to history of quiet moves, by the side moving.
struct ButterflyHistory {
    int16_t table[2][kSquares][kSquares];
};
// By the man moved and its target: one slice of the continuation history.
struct PieceToHistory {
    int16_t table[kPieceIndexes][kSquares];
};
// How well a quiet move did after a given move one or two plies earlier.
struct ContinuationHistory {
    PieceToHistory table[kPieceIndexes][kSquares];
};
// How well a capture did, by the man moving, its target and the victim.
struct CaptureHistory {
    int16_t table[kPieceIndexes][kSquares][kPieceTypes];
};
// The quiet reply that refuted a move, by the man that made it and its target.
struct CounterMoves {
    Move table[kPieceIndexes][kSquares];
};

class MovePicker {
public:
    // For a node of the main search. `continuation` holds the slices of the
    // moves one and two plies back (nullptr where there is none).
    MovePicker(const Position& pos, Move ttMove, const ButterflyHistory* history,
               const CaptureHistory* captureHistory, const PieceToHistory* const continuation[2],
               const Move killers[2], Move counter);
    // For the quiescence search: captures and promotions to a queen, a
    // cardinal or a marshal (every move when in check).
    MovePicker(const Position& pos, Move ttMove, const ButterflyHistory* history,
               const CaptureHistory* captureHistory);

    // The next pseudo-legal move, kNoMove when there are no more. With
    // `skipQuiets` the quiet moves not yet handed out are passed over.
    Move Next(bool skipQuiets = false);

private:
    enum Stage {
        kMainTt,
        kCaptureInit,
        kGoodCapture,
        kKiller1,
        kKiller2,
        kCounter,
        kQuietInit,
        kQuiet,
        kBadCapture,
        kEvasionTt,
        kEvasionInit,
        kEvasion,
        kQuiescenceTt,
        kQuiescenceInit,
        kQuiescenceCapture,
        kDone,
    };

    void ScoreCaptures();
    void ScoreQuiets();
    void ScoreEvasions();
    // Moves the best-scored entry of [index, end) to index.
    static void BringBest(MoveList& list, int index, int end);
    bool IsQuietCandidate(Move m) const;
    bool IsSpecial(Move m) const;

    const Position& pos_;
    const ButterflyHistory* history_;
    const CaptureHistory* captureHistory_;
    const PieceToHistory* continuation_[2] = {nullptr, nullptr};
    Move ttMove_;
    Move killers_[2] = {kNoMove, kNoMove};
    Move counter_ = kNoMove;
    Stage stage_;
    // Captures; the losing ones are gathered at the front as they are met.
    MoveList captures_;
    int current_ = 0;
    int badEnd_ = 0;
    int badCurrent_ = 0;
    MoveList quiets_;
    int quietCurrent_ = 0;
};

}  // namespace engine
