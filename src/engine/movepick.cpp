// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/movepick.h"

#include "engine/see.h"

namespace engine {

namespace {

// A promotion to a rook, a bishop or a knight: almost never better than the
// queen's, the cardinal's or the marshal's, so tried last or not at all.
bool IsMinorPromotion(Move m) {
    if (KindOf(m) != kPromotion) return false;
    const PieceType t = PromotionType(m);
    return t == kKnight || t == kBishop || t == kRook;
}

}  // namespace

// The table's move is kept only if IsPseudoLegal accepts it for this position; otherwise ttMove_
// stays kNoMove. The killers and the countermove are stored untested, because IsQuietCandidate
// checks them when their turn comes.
MovePicker::MovePicker(const Position& pos, Move ttMove, const ButterflyHistory* history,
                       const CaptureHistory* captureHistory,
                       const PieceToHistory* const continuation[2], const Move killers[2],
                       Move counter)
    : pos_(pos), history_(history), captureHistory_(captureHistory), ttMove_(kNoMove) {
    continuation_[0] = continuation[0];
    continuation_[1] = continuation[1];
    killers_[0] = killers[0];
    killers_[1] = killers[1];
    counter_ = counter;
    if (ttMove != kNoMove && pos.IsPseudoLegal(ttMove)) ttMove_ = ttMove;
    if (pos.InCheck()) {
        // With no table move the picker starts one stage later, at the Init stage that follows
        // each Tt stage in the enum.
        stage_ = ttMove_ ? kEvasionTt : kEvasionInit;
    } else {
        stage_ = ttMove_ ? kMainTt : kCaptureInit;
    }
}

// There are no killers, countermove or continuation slices here, so those members keep their empty
// defaults; the quiescence stages never read them.
MovePicker::MovePicker(const Position& pos, Move ttMove, const ButterflyHistory* history,
                       const CaptureHistory* captureHistory)
    : pos_(pos), history_(history), captureHistory_(captureHistory), ttMove_(kNoMove) {
    if (pos.InCheck()) {
        if (ttMove != kNoMove && pos.IsPseudoLegal(ttMove)) ttMove_ = ttMove;
        stage_ = ttMove_ ? kEvasionTt : kEvasionInit;
        return;
    }
    // Away from check only captures and strong promotions are looked at.
    if (ttMove != kNoMove && pos.IsPseudoLegal(ttMove) &&
        (pos.IsCapture(ttMove) || KindOf(ttMove) == kPromotion) && !IsMinorPromotion(ttMove)) {
        // A quiet table move or a promotion to a lesser man is dropped here, since this search
        // would not hand it out from its own list either.
        ttMove_ = ttMove;
    }
    stage_ = ttMove_ ? kQuiescenceTt : kQuiescenceInit;
}

// Victim value and promotion gain are both weighted by 8, then the learnt score for this man,
// target and victim is added. A promotion without a capture is looked up with the type of an empty
// square as its victim.
void MovePicker::ScoreCaptures() {
    for (int i = 0; i < captures_.size; ++i) {
        ScoredMove& entry = captures_.entries[i];
        const Move m = entry.move;
        const PieceType victim = pos_.CapturedType(m);
        int score = 8 * kSeeValue[victim];
        if (KindOf(m) == kPromotion) score += 8 * (kSeeValue[PromotionType(m)] - kSeeValue[kPawn]);
        score += captureHistory_->table[PieceIndex(pos_.PieceOn(FromSquare(m)))][ToSquare(m)][victim];
        entry.score = score;
    }
}

// The from-to history and the slice two plies back count once, the slice one ply back twice:
// scores of 100, 50 and -30 in that order give 100 + 2 * 50 - 30 = 170.
void MovePicker::ScoreQuiets() {
    const Color side = pos_.SideToMove();
    for (int i = 0; i < quiets_.size; ++i) {
        ScoredMove& entry = quiets_.entries[i];
        const Move m = entry.move;
        const Square from = FromSquare(m);
        const Square to = ToSquare(m);
        const int piece = PieceIndex(pos_.PieceOn(from));
        int score = history_->table[side][from][to];
        if (continuation_[0]) score += 2 * continuation_[0]->table[piece][to];
        if (continuation_[1]) score += continuation_[1]->table[piece][to];
        entry.score = score;
    }
}

// In check captures_ holds the quiet moves too. The base of 1 << 28 lifts captures and promotions
// far above the history scores, which are 16-bit. A victim worth 500 taken by a man worth 320 adds
// 16 * 500 - 320 / 16 = 7980 to it.
void MovePicker::ScoreEvasions() {
    const Color side = pos_.SideToMove();
    for (int i = 0; i < captures_.size; ++i) {
        ScoredMove& entry = captures_.entries[i];
        const Move m = entry.move;
        if (pos_.IsCapture(m) || KindOf(m) == kPromotion) {
            // Taking the checker (or promoting) first, the biggest victim
            // and the smallest taker ahead.
            entry.score = (1 << 28) + 16 * kSeeValue[pos_.CapturedType(m)] -
                          kSeeValue[TypeOf(pos_.PieceOn(FromSquare(m)))] / 16;
            if (KindOf(m) == kPromotion) entry.score += kSeeValue[PromotionType(m)];
        } else {
            entry.score = history_->table[side][FromSquare(m)][ToSquare(m)];
        }
    }
}

// One step of a selection sort, so a node that cuts off early never pays for ordering the rest.
// The strict comparison keeps the first of equal scores: 3, 7, 7 from index 0 becomes 7, 3, 7.
void MovePicker::BringBest(MoveList& list, int index, int end) {
    int best = index;
    for (int i = index + 1; i < end; ++i) {
        if (list.entries[i].score > list.entries[best].score) best = i;
    }
    if (best != index) {
        const ScoredMove kept = list.entries[index];
        list.entries[index] = list.entries[best];
        list.entries[best] = kept;
    }
}

// Killers and countermoves were learnt in other positions, so they must fit this one. Captures and
// promotions are refused because the capture stages deal with them.
bool MovePicker::IsQuietCandidate(Move m) const {
    return m != kNoMove && m != ttMove_ && pos_.IsPseudoLegal(m) && !pos_.IsCapture(m) &&
           KindOf(m) != kPromotion;
}

// Used to keep the quiet stage from handing out again what the earlier stages gave. A killer they
// turned down as not quiet or not pseudo-legal cannot be in the quiet list anyway.
bool MovePicker::IsSpecial(Move m) const {
    return m == ttMove_ || m == killers_[0] || m == killers_[1] || m == counter_;
}

// Runs the stages until one yields a move. Moves are generated and scored lazily from pos_, which
// is held by reference, so the position must be back at this node's state at each call.
Move MovePicker::Next(bool skipQuiets) {
    for (;;) {
        switch (stage_) {
            case kMainTt:
            case kEvasionTt:
            case kQuiescenceTt:
                // Relies on each Tt stage standing directly before its Init stage in the enum.
                stage_ = static_cast<Stage>(stage_ + 1);
                return ttMove_;

            case kCaptureInit:
                captures_.size = 0;
                GenerateCaptures(pos_, captures_);
                ScoreCaptures();
                current_ = badEnd_ = 0;
                stage_ = kGoodCapture;
                break;

            case kGoodCapture:
                while (current_ < captures_.size) {
                    BringBest(captures_, current_, captures_.size);
                    const ScoredMove entry = captures_.entries[current_++];
                    if (entry.move == ttMove_) continue;
                    // The exchange test is made only when a capture reaches the front, so captures
                    // after a cutoff are never tested.
                    if (!IsMinorPromotion(entry.move) && SeeAtLeast(pos_, entry.move, 0)) {
                        return entry.move;
                    }
                    // Kept for the end, in the order met.
                    captures_.entries[badEnd_++] = entry;
                }
                stage_ = kKiller1;
                break;

            case kKiller1:
                stage_ = kKiller2;
                // The stage was advanced first, so the next call goes on with the second killer
                // whether or not this one is returned.
                if (!skipQuiets && IsQuietCandidate(killers_[0])) return killers_[0];
                break;

            case kKiller2:
                stage_ = kCounter;
                if (!skipQuiets && killers_[1] != killers_[0] && IsQuietCandidate(killers_[1])) {
                    return killers_[1];
                }
                break;

            case kCounter:
                stage_ = kQuietInit;
                // Compared with both killers, so that a move learnt in two tables is handed out
                // once.
                if (!skipQuiets && counter_ != killers_[0] && counter_ != killers_[1] &&
                    IsQuietCandidate(counter_)) {
                    return counter_;
                }
                break;

            case kQuietInit:
                quietCurrent_ = 0;
                quiets_.size = 0;
                // Once this stage has run with skipQuiets set, the list stays empty and a later
                // call without it brings no quiet moves.
                if (!skipQuiets) {
                    GenerateQuiets(pos_, quiets_);
                    ScoreQuiets();
                }
                stage_ = kQuiet;
                break;

            case kQuiet:
                // The flag is read again on each call, so the rest of the quiet moves can be
                // dropped midway; the losing captures still follow.
                while (!skipQuiets && quietCurrent_ < quiets_.size) {
                    BringBest(quiets_, quietCurrent_, quiets_.size);
                    const Move m = quiets_.entries[quietCurrent_++].move;
                    if (!IsSpecial(m)) return m;
                }
                badCurrent_ = 0;
                stage_ = kBadCapture;
                break;

            case kBadCapture:
                // The table's move was filtered out before entries were stored here, so no test is
                // needed.
                if (badCurrent_ < badEnd_) return captures_.entries[badCurrent_++].move;
                stage_ = kDone;
                break;

            case kEvasionInit:
                captures_.size = 0;
                GeneratePseudoLegal(pos_, captures_);
                ScoreEvasions();
                current_ = 0;
                stage_ = kEvasion;
                break;

            case kEvasion:
                while (current_ < captures_.size) {
                    BringBest(captures_, current_, captures_.size);
                    const Move m = captures_.entries[current_++].move;
                    if (m != ttMove_) return m;
                }
                stage_ = kDone;
                break;

            case kQuiescenceInit:
                captures_.size = 0;
                GenerateCaptures(pos_, captures_);
                ScoreCaptures();
                current_ = 0;
                stage_ = kQuiescenceCapture;
                break;

            case kQuiescenceCapture:
                while (current_ < captures_.size) {
                    BringBest(captures_, current_, captures_.size);
                    const Move m = captures_.entries[current_++].move;
                    // Losing captures are handed out here as well: this stage makes no exchange
                    // test.
                    if (m != ttMove_ && !IsMinorPromotion(m)) return m;
                }
                stage_ = kDone;
                break;

            case kDone:
                // The stage no longer changes, so further calls keep returning kNoMove.
                return kNoMove;
        }
    }
}

}  // namespace engine
