// SPDX-License-Identifier: GPL-3.0-or-later
// Sets of squares as two 64-bit words (squares 0..63 in the first, 64..79 in
// the second) and the per-square sets of the move tables' rows, which let the
// capture generator pass over a man, or one ray of a slider, that has no man
// of the other side within reach before it walks any square.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "board/board_model.h"

struct SquareSet {
    uint64_t low;   // squares 0..63
    uint64_t high;  // squares 64..79 in bits 0..15
};

// A bit beyond the squares (bit 16 of `high`): see reachSets.
constexpr uint64_t kPushMark = uint64_t{1} << (kSquares - 64);

inline bool Meets(const SquareSet& a, const SquareSet& b) {
    return ((a.low & b.low) | (a.high & b.high)) != 0;
}

// The squares whose color is `side` (kWhite or kBlack), read from the color
// array of the one position.
inline SquareSet MenOf(Side side) {
    static_assert(kSquares == 80, "ten groups of eight squares");
    // The colors (0, 1 and 2) packed to bytes first, then compared: one
    // comparison for sixteen squares.
    const __m128i want = _mm_set1_epi8(static_cast<char>(side));
    const int16_t* color = pos.color;
    uint64_t masks[5];
    for (int k = 0; k < 5; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + 16 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + 16 * k + 8));
        const __m128i bytes = _mm_cmpeq_epi8(_mm_packs_epi16(a, b), want);
        masks[k] = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
    }
    return SquareSet{masks[0] | masks[1] << 16 | masks[2] << 32 | masks[3] << 48, masks[4]};
}

// The rays of a pure slider from one square, in the order of its row of the
// move tables: the first square of each ray and the squares of each ray. The
// places past `count` hold empty sets.
struct SlideRays {
    SquareSet all;  // every square of every ray
    SquareSet ray[8];
    uint8_t first[8];
    uint8_t count;
};

// Indexed by kind - kBishop (bishop, rook, queen) and square.
extern SlideRays slideRays[3][kSquares];
// Indexed by move class (moveClass[side][kind]) and square: every square the
// man could take on, on an empty board (a compound man's slider rays and its
// knight jumps together; a pawn's two capture squares), so that a man whose
// set holds no man of the other side has nothing to take. A pawn on the rank
// before its promotion has every square in its set and kPushMark beside them,
// since its push is a move of the capture list too: the generator adds the
// mark to the set of the other side's men, so the test passes for such a pawn
// whatever stands on the board.
extern SquareSet reachSets[kKinds][kSquares];
// The row of reachSets of each side's men of each kind: reachSets[moveClass[side][kind]].
extern const SquareSet* reachOf[2][kKinds];

// A pawn's squares from one square, as its rows of the move tables give them
// (the square itself where a row has no further square): the push, the
// square after the push, and the two capture squares. Beside them the history
// key of every man's moves from the square, HistoryIndex(square, 0, side is
// Black): the move generator reads it from here, where it reads the pawn's
// squares, and keeps no register for the side's part of the key.
struct PawnSteps {
    uint8_t push;
    uint8_t secondPush;  // nextSquare after the push
    uint8_t take[2];
    uint16_t historyKey;
};
// Indexed by side and square.
extern PawnSteps pawnSteps[2][kSquares];

// Fills all three from nextSquare, nextRay and jumpRows (BuildMoveTables calls it).
void BuildSquareSets();
