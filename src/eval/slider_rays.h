// SPDX-License-Identifier: GPL-3.0-or-later
// The ray walk of a bishop or a rook (and of the bishop half of a cardinal
// and the rook half of a marshal): mobility, pins, x-rays and the squares it
// reaches next to the enemy king.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"

// Adds the ray values of the slider on sq to value and returns in mobility
// the number of empty squares its lines reach, looking through one man.
void SliderRays(Square sq, int16_t& value, int16_t& mobility);

// SliderRays for a slider of kScored (ev.evalSide) whose lines are those of
// kLine (kBishop or kRook), both known when the code is compiled.
template <Side kScored, PieceKind kLine>
inline void SliderRaysOf(Square sq, int16_t& value, int16_t& mobility) {
    constexpr Side scored = kScored;
    constexpr Side other = opposite[kScored];
    constexpr PieceKind b = kLine;
    const int16_t* nearKing = analysis.nearKingTable[scored];
    const int16_t* color = pos.color;
    const int16_t* board = pos.board;
    const uint8_t* squares = nextSquare[b][sq];
    const uint8_t* jumps = nextRay[b][sq];
    // The sums stay in registers and go back once: value only ever adds, so
    // wrapping it to 16 bits at the end gives what wrapping every step would.
    int sum = value;
    int reach = 0;
    Square pinned = kNoSquare;  // the first man on the current line, if the walk looks through it
    Square u = squares[sq];
    while (u != sq) {
        sum += nearKing[u];
        if (color[u] == kNeutral) {
            ++reach;
            if (squares[u] == jumps[u]) pinned = kNoSquare;  // end of the line
            u = squares[u];
        } else if (pinned == kNoSquare) {
            const PieceKind k = board[u];
            if (k == kPawn || k == kKing) {
                u = jumps[u];
            } else {
                // Look through the man for what stands behind it.
                if (squares[u] != jumps[u]) pinned = u;
                u = squares[u];
            }
        } else {
            // The second man of the line: an enemy worth more than the slider,
            // or an unguarded one, makes the first man pinned (an enemy) or a
            // discovered attack in waiting (an own man).
            if (color[u] == other && (board[u] > b || ev.attacks[other][u] == 0)) {
                if (color[pinned] == other) {
                    sum += ev.pinBonus;
                    if (ev.attacks[other][pinned] == 0 ||
                        ev.attacks[scored][pinned] > controlWeight[board[pinned]] + 1)
                        ++ev.hangingCount[other];
                } else {
                    sum += ev.xrayBonus;
                }
            }
            pinned = kNoSquare;
            u = jumps[u];
        }
    }
    value = static_cast<int16_t>(sum);
    mobility = static_cast<int16_t>(reach);
}

// The lines of a bishop (diagonal, index 0) and of a rook (straight, index 1)
// from every square as plain lists of squares, nearest first, each list ended
// by kLineEnd: a place past the board that the walks' copy of the kinds marks
// as never empty, so a walk along a line stops there without counting.
inline constexpr uint8_t kLineEnd = kSquares;
struct SliderLine {
    uint8_t square[kFiles];  // at most 9 squares, then kLineEnd
};
// A square's set takes 64 bytes, so that it is found by one shift.
struct SliderLineSet {
    uint8_t count;  // lines that hold at least one square, always at least one
    SliderLine line[4];
    uint8_t span;  // count lines' bytes: where the last line ends
    uint8_t unused[64 - 2 - 4 * sizeof(SliderLine)];
};
static_assert(sizeof(SliderLineSet) == 64);

namespace slider_rays_detail {

constexpr std::array<SliderLineSet, kSquares> MakeSliderLines(bool straight) {
    std::array<SliderLineSet, kSquares> table{};
    const int diagonalSteps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const int straightSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int sq = 0; sq < kSquares; ++sq) {
        SliderLineSet& set = table[sq];
        for (const auto& step : straight ? straightSteps : diagonalSteps) {
            SliderLine& line = set.line[set.count];
            int n = 0;
            for (int f = sq % kFiles + step[0], r = sq / kFiles + step[1];
                 f >= 0 && f < kFiles && r >= 0 && r < kRanks; f += step[0], r += step[1])
                line.square[n++] = static_cast<uint8_t>(r * kFiles + f);
            if (n == 0) continue;
            line.square[n] = kLineEnd;
            ++set.count;
            set.span = static_cast<uint8_t>(set.count * sizeof(SliderLine));
        }
    }
    return table;
}

// The walks' copy of the board holds kNone on an empty square, kWalkStop
// where a line walk stops (a pawn, a king, and the end of a line), and the
// kind of any other man, so that one bit test tells a stop from a man to look
// through.
constexpr uint8_t kWalkStop = 0xFF;
constexpr uint8_t kWalkStopBit = 0x80;

// What the walks' copy holds at kLineEnd.
constexpr uint8_t kLineWalkEnd = kWalkStop;

// Hides from the compiler where a walk ended, so that it reads the square
// there once after the loop instead of copying it on every step.
inline void WalkDone(const uint8_t*& p) {
    asm("" : "+r"(p));
}

}  // namespace slider_rays_detail

inline constexpr std::array<SliderLineSet, kSquares> sliderLines[2] = {
    slider_rays_detail::MakeSliderLines(false), slider_rays_detail::MakeSliderLines(true)};

// The kind of the man on every square (kNone where it is empty), one byte a
// square, with kWalkStop in place of a pawn or a king, for the walks along
// the line lists. PrepareLineWalks copies it from pos.board; the full score does
// so before its terms, and whoever walks the lines outside it does so first.
// The place kLineEnd past the squares holds kLineWalkEnd.
extern uint8_t lineWalkKinds[kSquares + 16];
void PrepareLineWalks();

// Fills analysis.nearKingLineSums from analysis.nearKingTable: at the
// place of a line's i-th square, the sum of the near-king values of its
// first i + 1 squares (of all of them once i reaches the line's end) plus
// kLineReachUnit times i, the empty squares before the i-th.
void BuildNearKingLineSums();

// One square of mobility in an entry of analysis.nearKingLineSums. The
// near-king sums of a slider's four lines stay below it (at most 9 squares
// a line, each worth at most 5), so one addition a line counts both.
inline constexpr int kLineReachUnit = 256;

static_assert(sizeof(SliderLineSet) == sizeof(analysis.nearKingLineSums[0][0][0]) / sizeof(int16_t));
static_assert(offsetof(SliderLineSet, line) == 1);

// SliderRaysOf walked along the lists above, the near-king values and the
// mobility of a line's walked squares added from analysis.nearKingLineSums
// in one step: the same value, mobility and hanging counts.
template <Side kScored, PieceKind kLine>
inline void SliderLinesOf(Square sq, int16_t& value, int16_t& mobility) {
    constexpr Side scored = kScored;
    constexpr Side other = opposite[kScored];
    constexpr PieceKind b = kLine;
    constexpr int straight = kLine == kRook ? 1 : 0;
    const int16_t* color = pos.color;
    const int16_t* board = pos.board;
    const SliderLineSet& set = sliderLines[straight][sq];
    // The entry for a square of a line list sits in the line sums at the
    // place the square has in the lists.
    const auto* const lineBytes = reinterpret_cast<const uint8_t*>(sliderLines[straight].data());
    const int16_t* const sums = &analysis.nearKingLineSums[scored][straight][0][0];
    int sum = value;
    unsigned walked = 0;  // near-king sums plus kLineReachUnit a square of mobility
    const uint8_t* const kinds = lineWalkKinds;
    const SliderLine* line = set.line;
    const auto* const end = reinterpret_cast<const SliderLine*>(
        reinterpret_cast<const uint8_t*>(line) + set.span);
    // Every square has a line of each kind. A continue goes on to the next.
    do {
        const uint8_t* p = line->square;
        while (kinds[*p] == kNone) ++p;
        slider_rays_detail::WalkDone(p);
        const Square first = *p;
        if ((kinds[first] & slider_rays_detail::kWalkStopBit) != 0) {
            // The end of the line, or a man the walk does not look through.
            walked += static_cast<unsigned>(sums[p - lineBytes]);
            continue;
        }
        ++p;
        while (kinds[*p] == kNone) ++p;
        slider_rays_detail::WalkDone(p);
        // The first man is no square of mobility.
        walked += static_cast<unsigned>(sums[p - lineBytes] - kLineReachUnit);
        const Square second = *p;
        if (second == kLineEnd) continue;
        // The second man of the line: an enemy worth more than the slider,
        // or an unguarded one, makes the first man pinned (an enemy) or a
        // discovered attack in waiting (an own man).
        if (color[second] == other && (board[second] > b || ev.attacks[other][second] == 0)) {
            if (color[first] == other) {
                sum += ev.pinBonus;
                if (ev.attacks[other][first] == 0 ||
                    ev.attacks[scored][first] > controlWeight[board[first]] + 1)
                    ++ev.hangingCount[other];
            } else {
                sum += ev.xrayBonus;
            }
        }
    } while (++line != end);
    value = static_cast<int16_t>(sum + static_cast<int>(walked % kLineReachUnit));
    mobility = static_cast<int16_t>(walked / kLineReachUnit);
}
