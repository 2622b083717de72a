// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search.h"

#include <emmintrin.h>

#include <cstddef>

#include "board/attacks.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/search_memory.h"
#include "eval/evaluate.h"
#include "eval/evaluate_node.h"
#include "search/driver.h"
#include "search/front_end.h"
#include "search/trans_file.h"
#include "search/trans_table.h"

int16_t contempt = 0;
int16_t mateThreshold = 9000;

Move principalLine[kMaxPly];
int16_t captureAtPly[kMaxPly];
int16_t pawnSeventhAtPly[kMaxPly];
int16_t moveScoreAtPly[kMaxPly];
int16_t incrementalScore = 0;

namespace {

constexpr int16_t kIllegalScore = 9000;  // above it the side to move can take the king

// What a node at `ply` scores when its side to move can take the other king
// (the move that led to it was illegal); the evaluation gives the same.
constexpr int16_t KingCaptureScore(int16_t ply) {
    return static_cast<int16_t>(10001 - ply);
}

// What the rules of a node decide by its ply alone, against the nominal
// depth. A parent works them out once for all its children.
constexpr int kRepetitionPly = 1;  // ply <= iterationDepth + 3: repetitions are counted
constexpr int kFirstPastDepth = 2;  // ply == iterationDepth + 1
constexpr int kMatingNetPly = 4;    // 4 < ply < iterationDepth + 4
constexpr int kPastHorizon = 8;     // ply > iterationDepth + (7 at depth 1, else 11)

struct PlyRules {
    int fullBand;  // node_eval_detail::FullScoreBand
    int traits;    // the k...Ply bits above that hold
};

inline PlyRules PlyRulesOf(int16_t ply) {
    const int depth = iterationDepth;
    int traits = 0;
    if (ply <= depth + 3) traits |= kRepetitionPly;
    if (ply == depth + 1) traits |= kFirstPastDepth;
    if (4 < ply && ply < depth + 4) traits |= kMatingNetPly;
    if (ply > depth + (depth == 1 ? 7 : 11)) traits |= kPastHorizon;
    return PlyRules{node_eval_detail::FullScoreBand(ply), traits};
}

// The depth rules: check, pawn-to-seventh and recapture extensions above
// the horizon, and the few cases below it that earn one more full-width ply.
[[gnu::always_inline]] inline int16_t ExtendDepth(Side side, int16_t ply, int16_t depth,
                                                  int16_t alpha, int16_t beta, int16_t s,
                                                  int16_t inCheck, int traits) {
    if (depth > 0) {
        if (inCheck) {
            if (depth < 2) depth = 2;
        } else if (pawnSeventhAtPly[ply - 1] != 0) {
            ++depth;
        } else if (alpha < s && s < beta && ply > 2 && captureAtPly[ply - 1] != 0 &&
                   captureAtPly[ply - 2] != 0) {
            ++depth;
        }
        return depth;
    }
    if (s >= alpha && (inCheck || pawnSeventhAtPly[ply - 1] != 0 ||
                       (ev.hangingCount[side] > 1 && (traits & kFirstPastDepth) != 0))) {
        return 1;
    }
    // The side to move has checked with two different men on its last two
    // moves: look one ply further for the mating net.
    if (s <= beta && (traits & kMatingNetPly) != 0 && ev.checkingPiece[ply - 2] != 0 &&
        ev.checkingPiece[ply - 4] != 0 && ev.checkingPiece[ply - 2] != ev.checkingPiece[ply - 4]) {
        return 1;
    }
    return depth;
}

// Whether the move just made at `ply` left the opponent in check. The
// evaluation records the list index of the man that moved and gave check,
// which is 0 for the king: after a castling or a king move that uncovers a
// check the record says nothing, and only the board can tell.
bool GaveCheck(Side side, int16_t ply) {
    return ev.checkingPiece[ply] != 0 || SquareAttacked(pos.pieceList[opposite[side]][0], side);
}

// Copies the child's line behind the move just chosen at this ply.
void TakeChildLine(Move* line, const Move* childLine, int16_t ply, Move mv) {
    int i = ply + 1;
    for (; i < kMaxPly && childLine[i] != 0; ++i) line[i] = childLine[i];
    if (i < kMaxPly) line[i] = 0;
    line[ply] = mv;
}

// A new best root move goes to the front of the root list, the others move
// up one place behind it.
void MoveToFront(int16_t i) {
    const MoveNode node = moveBuffer[i];
    for (int16_t k = i; k > 0; --k) moveBuffer[k] = moveBuffer[k - 1];
    moveBuffer[0] = node;
}

void Learn(Side side, int16_t ply, int16_t depth, int16_t best, int16_t beta,
           const MoveNode& node) {
    const Move mv = MakeMoveWord(node.from, node.to);
    const int k = HistoryIndex(node.from, node.to, side == kBlack);
    if (history[k] < 150) history[k] = static_cast<uint8_t>(history[k] + 2 * depth);

    // A move that takes the man just moved is found by the capture ordering
    // anyway; it would only crowd the killers out.
    const bool recapture =
        pos.gameLength > 0 && node.to == (gameRecord[pos.gameLength].move & 0xFF);
    if (!recapture) {
        if (best <= beta) {
            searchMemory.killer3[ply] = mv;
        } else if (mv != searchMemory.killer1[ply]) {
            searchMemory.killer2[ply] = searchMemory.killer1[ply];
            searchMemory.killer1[ply] = mv;
        }
    }
    searchMemory.preferredMove[ply] = best >= mateThreshold ? mv : 0;
}

}  // namespace

namespace {

// The selection reads the scores of eight list entries at a time. The eight
// entries are 80 bytes, five 16-byte loads; the score of entry j is the
// 16-bit word 5j + 2 of them, which falls in lane (5j + 2) mod 8 of load
// (5j + 2) / 8. Each lane is hit by exactly one load, so masking every load
// to its lanes and merging gives all eight scores in one vector, entry j in
// lane (5j + 2) mod 8.
static_assert(sizeof(MoveNode) == 10 && offsetof(MoveNode, score) == 4);

// The entry (0..7) whose score each lane holds.
inline __m128i LaneEntries() {
    return _mm_setr_epi16(6, 3, 0, 5, 2, 7, 4, 1);
}

inline __m128i ScoresOfEight(const MoveNode* entries) {
    const auto* bytes = reinterpret_cast<const __m128i*>(entries);
    const __m128i lanes0 = _mm_setr_epi16(0, 0, -1, 0, 0, 0, 0, -1);  // entries 0 and 1
    const __m128i lanes1 = _mm_setr_epi16(0, 0, 0, 0, -1, 0, 0, 0);   // entry 2
    const __m128i lanes2 = _mm_setr_epi16(0, -1, 0, 0, 0, 0, -1, 0);  // entries 3 and 4
    const __m128i lanes3 = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, 0);   // entry 5
    const __m128i lanes4 = _mm_setr_epi16(-1, 0, 0, 0, 0, -1, 0, 0);  // entries 6 and 7
    const __m128i a = _mm_and_si128(_mm_loadu_si128(bytes + 0), lanes0);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(bytes + 1), lanes1);
    const __m128i c = _mm_and_si128(_mm_loadu_si128(bytes + 2), lanes2);
    const __m128i d = _mm_and_si128(_mm_loadu_si128(bytes + 3), lanes3);
    const __m128i e = _mm_and_si128(_mm_loadu_si128(bytes + 4), lanes4);
    return _mm_or_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), e);
}

// The list place of the first highest score among first..last, which holds
// at least eight entries. Every lane keeps its highest score and the place
// where it first met it; a lane only moves on a strictly higher score. The
// places a lane sees only grow (the last group of eight, taken to end at
// `last`, starts after the one before it), so the lowest place among the
// lanes that reach the overall highest score is the first such place.
inline int FirstHighestOfMany(const MoveNode* list, int first, int last) {
    const __m128i lanePlaces = LaneEntries();
    __m128i best = ScoresOfEight(list + first);
    __m128i here = _mm_add_epi16(lanePlaces, _mm_set1_epi16(static_cast<int16_t>(first)));
    __m128i place = here;
    // A lane that meets a higher score takes the place it is at. That place
    // is above every place the lane took before, so the larger of the two is
    // the new one.
    auto take = [&](const __m128i s) {
        const __m128i higher = _mm_cmpgt_epi16(s, best);
        best = _mm_max_epi16(best, s);
        place = _mm_max_epi16(place, _mm_and_si128(higher, here));
    };
    const __m128i eight = _mm_set1_epi16(8);
    int at = first + 8;
    for (; at + 7 <= last; at += 8) {
        here = _mm_add_epi16(here, eight);
        take(ScoresOfEight(list + at));
    }
    if (at <= last) {
        here = _mm_add_epi16(lanePlaces, _mm_set1_epi16(static_cast<int16_t>(last - 7)));
        take(ScoresOfEight(list + last - 7));
    }

    __m128i top = _mm_max_epi16(best, _mm_shuffle_epi32(best, 0x4E));
    top = _mm_max_epi16(top, _mm_shuffle_epi32(top, 0xB1));
    top = _mm_max_epi16(top, _mm_shufflehi_epi16(_mm_shufflelo_epi16(top, 0xB1), 0xB1));
    const __m128i reaches = _mm_cmpeq_epi16(best, top);
    __m128i low = _mm_or_si128(_mm_and_si128(reaches, place),
                               _mm_andnot_si128(reaches, _mm_set1_epi16(0x7FFF)));
    low = _mm_min_epi16(low, _mm_shuffle_epi32(low, 0x4E));
    low = _mm_min_epi16(low, _mm_shuffle_epi32(low, 0xB1));
    low = _mm_min_epi16(low, _mm_srli_epi32(low, 16));
    return static_cast<int16_t>(_mm_cvtsi128_si32(low));
}

// PickBest, compiled into the move loop.
[[gnu::always_inline]] inline void PickFirstHighest(int first, int last) {
    MoveNode* const list = moveBuffer;
    int bestAt = first;
    if (last - first >= 7) {
        bestAt = FirstHighestOfMany(list, first, last);
    } else {
        // The best score so far stays in a register; only a strictly higher
        // one moves the pick, so among equal scores the first in the list wins.
        int bestScore = list[first].score;
        for (int i = first + 1; i <= last; ++i) {
            // Selects rather than branches: which entry beats the best so far
            // cannot be predicted.
            const int score = list[i].score;
            const bool higher = score > bestScore;
            bestScore = higher ? score : bestScore;
            bestAt = higher ? i : bestAt;
        }
    }
    if (bestAt != first) {
        const MoveNode swap = list[first];
        list[first] = list[bestAt];
        list[bestAt] = swap;
    }
}

}  // namespace

void PickBest(int16_t first, int16_t last) {
    PickFirstHighest(first, last);
}

int16_t CountRepetitions() {
    int16_t count = 0;
    if (pos.gameLength <= pos.lastIrreversible + 3) return 0;
    // The plies are taken back one by one on a copy of the board. After
    // taking back ply n the copy is the position before it, with the side of
    // ply n to move: the same side as now when an odd number of plies lies
    // between. It repeats the current position when no square differs.
    int16_t board[kSquares];
    int16_t color[kSquares];
    for (Square sq = 0; sq < kSquares; ++sq) {
        board[sq] = pos.board[sq];
        color[sq] = pos.color[sq];
    }
    int16_t differing = 0;
    auto differs = [&](Square sq) {
        return board[sq] != pos.board[sq] || color[sq] != pos.color[sq];
    };
    for (int16_t n = pos.gameLength; n > pos.lastIrreversible; --n) {
        const GameRecord& e = gameRecord[n];
        const auto f = static_cast<Square>(e.move >> 8);
        const auto t = static_cast<Square>(e.move & 0xFF);
        // Only a plain move of a man other than a pawn can be taken back so:
        // behind a capture, a castling (which records its side as taken), a
        // pawn move or a promotion no earlier position comes again.
        if (e.capturedKind != kNone || e.capturedSide != kNeutral || f >= kSquares ||
            t >= kSquares || promotionAtPly[n] > 0)
            break;
        const PieceKind kind = board[t];
        const Side side = color[t];
        if (side == kNeutral || kind == kPawn || color[f] != kNeutral) break;
        differing = static_cast<int16_t>(differing - differs(f) - differs(t));
        board[f] = kind;
        color[f] = side;
        board[t] = kNone;
        color[t] = kNeutral;
        differing = static_cast<int16_t>(differing + differs(f) + differs(t));
        if ((pos.gameLength - n) % 2 == 1 && differing == 0) ++count;
    }
    return count;
}

int32_t RootBudgetExtension(int16_t best, int16_t alpha, int16_t previousScore, int16_t average,
                            int16_t margin, int32_t budget) {
    const int32_t d = static_cast<int32_t>(best) - average;
    const int32_t e = static_cast<int32_t>(best) - previousScore;
    const int32_t m = margin;
    if (best < alpha) return 10 * budget;
    if (d > -m && e > 4 * m) return -(budget / 3);
    if (d > -m) return 0;
    if (d > -3 * m) return budget;
    if (d > -9 * m) return 3 * budget;
    return 5 * budget;
}

namespace {

int16_t SearchMoves(Side side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta, Move* line,
                    int16_t& repetitions, int16_t s, int16_t inCheck, int16_t bareKing, int traits);

// The start of every node, up to the point where it knows it goes on to its
// moves: the repetition test, the static score, the depth rules and, below
// the horizon, the stand-pat. It is compiled into the move loop of the
// parent, so that the many nodes that end here cost no call of their own.
// `rules` are PlyRulesOf(ply), the same for all the children of a node, and
// parentCheck tells the evaluation what it knows of the parent (see
// EvalState::parentCheck).
[[gnu::always_inline]] inline int16_t EnterNode(Side side, int16_t ply, int16_t depth,
                                                int16_t alpha, int16_t beta, Move* line,
                                                int16_t& repetitions, PlyRules rules,
                                                int16_t parentCheck) {
    ++nodeCount;
    const Side opponentSide = opposite[side];

    // Repetition test.
    repetitions = 0;
    if ((rules.traits & kRepetitionPly) != 0 &&
        searchMemory.repetitionCount[side][pos.positionKey & 0xFF] > 0) {
        repetitions = CountRepetitions();
    }
    if (repetitions == 1 && ply > 1) {
        // The king-capture test comes first: a move that leaves the own king
        // to be taken is no draw, whatever position it repeats.
        if (SquareAttacked(pos.pieceList[opponentSide][0], side)) {
            repetitions = 0;
            line[ply] = 0;
            return KingCaptureScore(ply);
        }
        return 0;
    }

    // Static score.
    const NodeScore scored = ScoreNode(side, ply, alpha, beta, incrementalScore, rules.fullBand,
                                        parentCheck);
    const int16_t s = scored.score;
    const int16_t inCheck = scored.inCheck;
    if (s > kIllegalScore) {
        repetitions = 0;  // no draw rule holds for a position that is not one
        line[ply] = 0;
        return s;
    }

    depth = ExtendDepth(side, ply, depth, alpha, beta, s, inCheck, rules.traits);

    // Horizon and stand-pat of a node without depth left (no table lookup
    // comes before them there).
    if (depth < 1) {
        if ((rules.traits & kPastHorizon) != 0) return s;
        if (s >= beta) return s;
    }
    return SearchMoves(side, ply, depth, alpha, beta, line, repetitions, s, inCheck,
                       scored.bareKing, rules.traits);
}

// The rest of a node: the table, the moves and the loop over them.
[[gnu::noinline]] int16_t SearchMoves(Side side, int16_t ply, int16_t depth, int16_t alpha,
                                      int16_t beta, Move* line, int16_t& repetitions, int16_t s,
                                      int16_t inCheck, int16_t bareKing, int traits) {
    const Side opponentSide = opposite[side];

    // Transposition lookup.
    if (depth > 0 && flags.hash && ply > 1) {
        // Both may change alpha, beta, s and searchMemory.expectedReply; the
        // file is asked only when the table missed. They work on copies, so
        // that the window and the score of the node need no address of their
        // own and can stay in registers through the move loop.
        int16_t probedAlpha = alpha;
        int16_t probedBeta = beta;
        int16_t probedScore = s;
        if (!ProbeTable(side, depth, probedAlpha, probedBeta, probedScore) &&
            TransFileServes(depth)) {
            ProbeFile(side, depth, probedAlpha, probedBeta, probedScore);
        }
        alpha = probedAlpha;
        beta = probedBeta;
        s = probedScore;
        line[ply] = searchMemory.expectedReply;
        line[ply + 1] = 0;
        if (beta == kExactHitBeta) return s;
        if (alpha > beta) return alpha;
    }

    // Horizon; a node without depth left tested it, and its stand-pat, on
    // entry.
    if (depth > 0 && (traits & kPastHorizon) != 0) return s;

    // Moves.
    if (ply > 1) {
        if (plyStart[ply] > kLastListStart) return s;
        SettlePieceLists();
        if (depth > 0) {
            MoveList(side, ply);
        } else {
            CaptureList(side, ply);
        }
    }
    if (plyStart[ply] == plyStart[ply + 1]) return s;

    const bool futile =
        depth < 1 && ply > iterationDepth + 1 && ev.checkingPiece[ply - 2] == 0 && bareKing == 0;

    int16_t best = depth > 0 ? kNoScore : s;
    if (best > alpha) alpha = best;
    int16_t bestIndex = plyStart[ply];
    Move childLine[kMaxPly];

    // Every child is entered with this node's check known to its evaluation.
    const int16_t parentCheck = inCheck ? kParentInCheck : kParentNotInCheck;
    PlyRules childRules = PlyRulesOf(static_cast<int16_t>(ply + 1));

    for (int16_t i = plyStart[ply]; i < plyStart[ply + 1] && best < beta; ++i) {
        // The last entry left needs no selection.
        if (ply > 1 && i < plyStart[ply + 1] - 1) PickFirstHighest(i, plyStart[ply + 1] - 1);
        MoveNode& node = moveBuffer[i];
        const Move mv = MakeMoveWord(node.from, node.to);
        childLine[ply + 1] = 0;

        // The captures come in falling order of what they take: once one
        // cannot lift the score to alpha, none of the rest can.
        if (futile && node.score + s < alpha) break;

        if (ply == 1) {
            if (flags.post) frontEnd->showRootMove(i, node.from, node.to);
            if (i > plyStart[1]) {
                budgetExtension = RootBudgetExtension(best, alpha, node.score, averageScore,
                                                      scoreMargin, moveBudget);
            }
        }

        if (!(node.flags & kDecidedFlag)) {
            SearchUndo undo;
            incrementalScore = MakeSearchMove(side, node, undo);
            captureAtPly[ply] = static_cast<int16_t>(node.flags & kCaptureFlag);
            pawnSeventhAtPly[ply] = static_cast<int16_t>(node.flags & kPawnSeventhFlag);
            moveScoreAtPly[ply] = node.score;
            searchMemory.expectedReply = static_cast<Move>(node.reply);
            int16_t childRepetitions = 0;
            const int16_t childScore = EnterNode(
                opponentSide, static_cast<int16_t>(ply + 1),
                static_cast<int16_t>(depth > 0 ? depth - 1 : 0), static_cast<int16_t>(-beta),
                static_cast<int16_t>(-alpha), childLine, childRepetitions, childRules,
                parentCheck);
            node.score = static_cast<int16_t>(-childScore);
            // The move left the own king to be taken: no draw rule applies.
            const bool ownKingTaken = childScore == KingCaptureScore(static_cast<int16_t>(ply + 1));
            if (node.score >= mateThreshold || node.score <= -mateThreshold) {
                node.flags = static_cast<int16_t>(node.flags | kDecidedFlag);
            } else if (childRepetitions == 1) {
                node.score = static_cast<int16_t>(node.score / 2);
            }
            // Draws: a third occurrence, the fifty-move rule (counting the
            // search path), or a stalemate (the opponent has no legal move
            // and the move gave no check).
            if (!ownKingTaken &&
                (childRepetitions >= 2 || pos.gameLength - pos.lastIrreversible > 99 ||
                 (node.score == 9999 - ply && !GaveCheck(side, ply)))) {
                node.flags = static_cast<int16_t>(node.flags | kDrawFlag | kDecidedFlag);
                node.score = side == computer ? contempt : static_cast<int16_t>(-contempt);
            }
            node.reply = static_cast<int16_t>(childLine[ply + 1]);
            UnmakeSearchMove(side, node, undo);
        }

        if (node.score > best && !flags.timeUp) {
            if (depth > 0 && node.score > alpha && !(node.flags & kDecidedFlag)) {
                node.score = static_cast<int16_t>(node.score + depth);
            }
            best = node.score;
            bestIndex = i;
            if (best > alpha) alpha = best;
            TakeChildLine(line, childLine, ply, mv);
            if (ply == 1) {
                if (rootMove->score < best) {
                    MoveToFront(i);
                    bestIndex = 0;
                }
                if (iterationDepth > 2) frontEnd->showVariation(best, line, best > beta ? '+' : '&');
            }
        }

        if (nodeCount > nextClockCheck) {
            frontEnd->checkClock(0);
            childRules = PlyRulesOf(static_cast<int16_t>(ply + 1));
        }
        if (flags.timeUp) return static_cast<int16_t>(-moveScoreAtPly[ply - 1]);
    }

    const MoveNode& chosen = moveBuffer[bestIndex];

    // Storing.
    if (flags.hash && ply <= iterationDepth && repetitions == 0 && best == alpha) {
        StoreInTable(side, best, depth, alpha, beta, MakeMoveWord(chosen.from, chosen.to));
        if (TransFileServes(depth)) {
            StoreInFile(side, best, depth, alpha, beta, chosen.from, chosen.to);
        }
    }

    if (depth > 0) Learn(side, ply, depth, best, beta, chosen);
    return best;
}

}  // namespace

int16_t SearchNode(Side side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta, Move* line,
                   int16_t& repetitions) {
    return EnterNode(side, ply, depth, alpha, beta, line, repetitions,
                     PlyRulesOf(ply), ev.parentCheck[ply]);
}
