// SPDX-License-Identifier: GPL-3.0-or-later
// The sliders' attacks, inline for the move generator and the position.
//
// Every line of the board is brought down to a small number and looked up:
// - a diagonal or a rank: its squares lie on different files, so folding the
//   ranks onto each other gives the line's men as a set of files, which is
//   slid on in a table and spread back over the line;
// - a file: its six inner bits, shifted down to file a, are gathered into
//   six adjacent bits by one multiplication, slid on in a table as a set of
//   ranks and spread back over the file.
// No branch, no scan and no 128-bit shift by a variable count: a few word
// shifts, one multiplication for a file and small tables (about 40 KB).
#pragma once

#include <cstdint>

#include "engine/bitboard.h"

namespace engine::detail {

// [file][inner eight cells] -> the files a slider on that file reaches.
extern uint16_t rankSlide[kFiles][256];
// [rank][inner six cells] -> the ranks a slider on that rank of a file reaches.
extern uint8_t fileSlide[kRanks][64];
// The two diagonals through each square, the square itself left out.
extern Bitboard diagonalMask[kSquares];      // a1-h8 way
extern Bitboard antiDiagonalMask[kSquares];  // h1-a8 way
// A set of files (ten bits) as the squares of those files, and a set of
// ranks (eight bits) as the squares of those ranks.
extern Bitboard fileSpread[1024];
extern Bitboard rankSpread[256];
// Each square's rank, the square itself left out.
extern Bitboard rankLine[kSquares];
// What a rook and a bishop reach from each square on an empty board.
extern Bitboard rookRays[kSquares];
extern Bitboard bishopRays[kSquares];

// Bits 10, 20, .., 60: ranks 2..7 of file a.
constexpr uint64_t kInnerFileA = (1ull << 10) | (1ull << 20) | (1ull << 30) | (1ull << 40) | (1ull << 50) | (1ull << 60);
// Moves bit 10k (k = 1..6) to bit 57 + k; every other product term either
// falls off the top or stays below bit 54 without carrying.
constexpr uint64_t kFileGather = (1ull << 48) | (1ull << 39) | (1ull << 30) | (1ull << 21) | (1ull << 12) | (1ull << 3);

inline Bitboard SlideAlongFolded(Bitboard line, int file, Bitboard occupied) {
    const Bitboard x = occupied & line;
    // Into one 64-bit word first: bit 64 + i moves to bit 4 + i, which lies
    // on the same file (60 squares lower), and no square of the diagonal
    // meets another there, as each file holds only one of them.
    uint64_t y = static_cast<uint64_t>(x) | (static_cast<uint64_t>(x >> 64) << 4);
    y |= y >> 30;
    y |= y >> 20;
    y |= y >> 10;
    const unsigned inner = (static_cast<unsigned>(y) >> 1) & 0xFF;
    return fileSpread[rankSlide[file][inner]] & line;
}

// The low 64 bits of b >> n, for n below 64: two word shifts, where a
// 128-bit shift by an unknown count also needs a test and conditional moves.
inline uint64_t LowWordAfterShift(Bitboard b, int n) {
    const uint64_t low = static_cast<uint64_t>(b);
    const uint64_t high = static_cast<uint64_t>(b >> 64);
    return (low >> n) | ((high << 1) << (63 - n));
}

inline Bitboard RookAttacksInline(Square s, Bitboard occupied) {
    const int file = FileOf(s);
    const int rank = RankOf(s);
    // A rank holds one square of each file, so it folds like a diagonal.
    const Bitboard alongRank = SlideAlongFolded(rankLine[s], file, occupied);
    const uint64_t fileBits = LowWordAfterShift(occupied, file) & kInnerFileA;
    const unsigned fileInner = static_cast<unsigned>((fileBits * kFileGather) >> 58);
    const Bitboard alongFile = rankSpread[fileSlide[rank][fileInner]] & kFileSet[file];
    return alongRank | alongFile;
}

inline Bitboard BishopAttacksInline(Square s, Bitboard occupied) {
    const int file = FileOf(s);
    return SlideAlongFolded(diagonalMask[s], file, occupied) | SlideAlongFolded(antiDiagonalMask[s], file, occupied);
}

}  // namespace engine::detail
