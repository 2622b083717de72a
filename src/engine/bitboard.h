// SPDX-License-Identifier: GPL-3.0-or-later
// Square sets of the 80 squares in one 128-bit word: bit s stands for square
// s (10 * rank + file); bits 80..127 are always clear. The leapers' attacks
// come from tables, the sliders' from the occupied set.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace engine {

__extension__ typedef unsigned __int128 Bitboard;

constexpr Bitboard kOne = 1;
constexpr Bitboard kEmpty = 0;
constexpr Bitboard kAllSquares = (kOne << kSquares) - 1;

// One square as a set, from a table: a shift of a 128-bit word by a
// variable count costs a test and two conditional moves.
struct SquareSetTable {
    Bitboard of[kSquares];
    constexpr SquareSetTable() : of() {
        for (int s = 0; s < kSquares; ++s) of[s] = kOne << s;
    }
};
inline constexpr SquareSetTable kSquareSets{};
constexpr Bitboard SquareSet(Square s) { return kSquareSets.of[s]; }
constexpr bool Has(Bitboard b, Square s) { return (b & SquareSet(s)) != 0; }

#if defined(__POPCNT__)
inline int PopCount(Bitboard b) {
    return __builtin_popcountll(static_cast<uint64_t>(b)) + __builtin_popcountll(static_cast<uint64_t>(b >> 64));
}
#else
// Without the processor's instruction the builtin is a call into the
// compiler's library; counting in place is quicker. Both words are counted
// side by side: the high one holds at most 16 squares.
inline int PopCount(Bitboard b) {
    uint64_t low = static_cast<uint64_t>(b);
    uint64_t high = static_cast<uint64_t>(b >> 64);
    low -= (low >> 1) & 0x5555555555555555ull;
    high -= (high >> 1) & 0x5555555555555555ull;
    low = (low & 0x3333333333333333ull) + ((low >> 2) & 0x3333333333333333ull);
    high = (high & 0x3333333333333333ull) + ((high >> 2) & 0x3333333333333333ull);
    // Each byte now holds at most 8; the sum of both still fits a byte.
    const uint64_t sum = ((low + (low >> 4)) & 0x0F0F0F0F0F0F0F0Full) + ((high + (high >> 4)) & 0x0F0F0F0F0F0F0F0Full);
    return static_cast<int>((sum * 0x0101010101010101ull) >> 56);
}
#endif
// The lowest square of a set that is not empty.
inline Square LowestSquare(Bitboard b) {
    const uint64_t low = static_cast<uint64_t>(b);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(b >> 64));
}
// The highest square of a set that is not empty.
inline Square HighestSquare(Bitboard b) {
    const uint64_t high = static_cast<uint64_t>(b >> 64);
    return high ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<uint64_t>(b));
}
inline Square PopLowest(Bitboard& b) {
    const Square s = LowestSquare(b);
    b &= b - 1;
    return s;
}
constexpr bool MoreThanOne(Bitboard b) { return (b & (b - 1)) != 0; }

// Files a..j and ranks 1..8 as sets.
extern const Bitboard kFileSet[kFiles];
extern const Bitboard kRankSet[kRanks];

// The leapers' tables, filled before main() runs.
extern Bitboard knightAttacks[kSquares];
extern Bitboard kingAttacks[kSquares];
extern Bitboard pawnAttacks[2][kSquares];  // the squares a pawn of that colour takes on

Bitboard BishopAttacks(Square s, Bitboard occupied);
Bitboard RookAttacks(Square s, Bitboard occupied);
inline Bitboard QueenAttacks(Square s, Bitboard occupied) {
    return BishopAttacks(s, occupied) | RookAttacks(s, occupied);
}

// The squares a man of kind `t` on `s` attacks (a pawn's as `c`).
Bitboard AttacksOf(PieceType t, Color c, Square s, Bitboard occupied);

// The squares strictly between two squares on one line, and the whole line
// through both (empty when they share none).
extern Bitboard between[kSquares][kSquares];
extern Bitboard lineThrough[kSquares][kSquares];

}  // namespace engine
