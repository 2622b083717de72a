// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/square_sets.h"

#include <initializer_list>

#include "board/move_tables.h"
#include "board/search_memory.h"

// Turns the linked rows of the move tables into bit sets and small records, so that reach can be
// tested with a mask instead of a walk. BuildSquareSets needs nextSquare, nextRay and jumpRows
// filled beforehand. It makes slideRays first, because the reach sets of sliders and compound men
// are copied from them. reachOf is set last and only points into reachSets.
SlideRays slideRays[3][kSquares];
SquareSet reachSets[kKinds][kSquares];
PawnSteps pawnSteps[2][kSquares];
const SquareSet* reachOf[2][kKinds];

namespace {

// The split keeps each shift below 64: square 70 becomes bit 6 of high.
void Add(SquareSet& set, int square) {
    if (square < 64)
        set.low |= uint64_t{1} << square;
    else
        set.high |= uint64_t{1} << (square - 64);
}

}  // namespace

void BuildSquareSets() {
    for (int t = kBishop; t <= kQueen; ++t) {
        for (int s = 0; s < kSquares; ++s) {
            const uint8_t* squares = nextSquare[t][s];
            const uint8_t* jumps = nextRay[t][s];
            SlideRays rays{};
            int start = squares[s];
            // Both chains lead back to s when the squares run out, so s ends the walk. Within a
            // ray, squares[u] steps outward until it reaches the start of the next ray, which
            // jumps[start] has already named.
            while (start != s) {
                const int next = jumps[start];
                SquareSet& ray = rays.ray[rays.count];
                rays.first[rays.count] = static_cast<uint8_t>(start);
                for (int u = start; u != next && u != s; u = squares[u]) {
                    Add(ray, u);
                    Add(rays.all, u);
                }
                ++rays.count;
                start = next;
            }
            slideRays[t - kBishop][s] = rays;
        }
    }
    for (const Side side : {kWhite, kBlack}) {
        const int row = moveClass[side][kPawn];
        for (int s = 0; s < kSquares; ++s) {
            const uint8_t* squares = nextSquare[row][s];
            const uint8_t* jumps = nextRay[row][s];
            PawnSteps& steps = pawnSteps[side][s];
            steps.push = squares[s];
            steps.secondPush = squares[steps.push];
            steps.take[0] = jumps[s];
            // A pawn with one capture gets s here, and one with none gets s in both places, so s
            // marks a missing capture.
            steps.take[1] = jumps[steps.take[0]];
            // With target 0 the key holds just the origin and side, and a target can be OR-ed in
            // later: Black from 12 gives 768 + 4096 = 4864, and to 22 gives 4886.
            steps.historyKey = static_cast<uint16_t>(HistoryIndex(static_cast<Square>(s), 0, side == kBlack));
        }
    }
    const auto jumpSet = [](int k, int s) {
        SquareSet set{};
        for (int j = 0; j < jumpRows[k][s].count; ++j) Add(set, jumpRows[k][s].square[j]);
        return set;
    };
    const auto join = [](const SquareSet& a, const SquareSet& b) {
        return SquareSet{a.low | b.low, a.high | b.high};
    };
    constexpr SquareSet kEverySquare{~uint64_t{0}, (kPushMark - 1) | kPushMark};
    for (int s = 0; s < kSquares; ++s) {
        reachSets[kPawn][s] = RankOf(s) == seventhRank[kWhite] ? kEverySquare : jumpSet(kPawn, s);
        reachSets[kBlackPawnClass][s] =
            RankOf(s) == seventhRank[kBlack] ? kEverySquare : jumpSet(kBlackPawnClass, s);
        reachSets[kKnight][s] = jumpSet(kKnight, s);
        reachSets[kKing][s] = jumpSet(kKing, s);
        for (int t = kBishop; t <= kQueen; ++t) reachSets[t][s] = slideRays[t - kBishop][s].all;
        reachSets[kCardinal][s] = join(slideRays[kBishop - kBishop][s].all, jumpSet(kKnight, s));
        reachSets[kMarshal][s] = join(slideRays[kRook - kBishop][s].all, jumpSet(kKnight, s));
    }
    for (const Side side : {kWhite, kBlack})
        for (int k = 0; k < kKinds; ++k) reachOf[side][k] = reachSets[moveClass[side][k]];
}
