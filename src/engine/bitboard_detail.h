// The sliders' attacks, inline for the move generator and the position.
//
// Every line of the board is brought down to a small number and looked up:
// - a rank: its ten bits shifted down, the inner eight as the index;
// - a file: its six inner bits (ranks 2..7 all lie in the low 64 bits) are
//   gathered into six adjacent bits by one multiplication;
// - a diagonal: its squares lie on different files, so folding the ranks onto
//   each other gives the diagonal's men as a set of files, which is slid on
//   like a rank and spread back over the diagonal.
// No branch and no scan: a few shifts, one multiplication for a file and
// small tables (about 40 KB in all).
#pragma once

#include <cstdint>

#include "engine/bitboard.h"

namespace engine::detail {

// [file][inner eight cells] -> the files a slider on that file reaches.
extern uint16_t rankSlide[kFiles][256];
// [rank][inner six cells] -> the squares of file a that a slider reaches.
extern Bitboard fileSlide[kRanks][64];
// The two diagonals through each square, the square itself left out.
extern Bitboard diagonalMask[kSquares];      // a1-h8 way
extern Bitboard antiDiagonalMask[kSquares];  // h1-a8 way
// A set of files (ten bits) as the squares of those files.
extern Bitboard fileSpread[1024];
// What a rook and a bishop reach from each square on an empty board.
extern Bitboard rookRays[kSquares];
extern Bitboard bishopRays[kSquares];

// Bits 10, 20, .., 60: ranks 2..7 of file a.
constexpr uint64_t kInnerFileA = (1ull << 10) | (1ull << 20) | (1ull << 30) | (1ull << 40) | (1ull << 50) | (1ull << 60);
// Moves bit 10k (k = 1..6) to bit 57 + k; every other product term either
// falls off the top or stays below bit 54 without carrying.
constexpr uint64_t kFileGather = (1ull << 48) | (1ull << 39) | (1ull << 30) | (1ull << 21) | (1ull << 12) | (1ull << 3);

inline Bitboard SlideAlongFolded(Bitboard line, int file, Bitboard occupied) {
    Bitboard x = occupied & line;
    x |= x >> 40;
    x |= x >> 20;
    x |= x >> 10;
    const unsigned inner = (static_cast<unsigned>(x) >> 1) & 0xFF;
    return fileSpread[rankSlide[file][inner]] & line;
}

inline Bitboard RookAttacksInline(Square s, Bitboard occupied) {
    const int file = FileOf(s);
    const int rank = RankOf(s);
    const int rankShift = rank * kFiles;
    const unsigned rankInner = static_cast<unsigned>(occupied >> (rankShift + 1)) & 0xFF;
    const Bitboard alongRank = static_cast<Bitboard>(rankSlide[file][rankInner]) << rankShift;
    const uint64_t fileBits = static_cast<uint64_t>(occupied >> file) & kInnerFileA;
    const unsigned fileInner = static_cast<unsigned>((fileBits * kFileGather) >> 58);
    const Bitboard alongFile = fileSlide[rank][fileInner] << file;
    return alongRank | alongFile;
}

inline Bitboard BishopAttacksInline(Square s, Bitboard occupied) {
    const int file = FileOf(s);
    return SlideAlongFolded(diagonalMask[s], file, occupied) | SlideAlongFolded(antiDiagonalMask[s], file, occupied);
}

}  // namespace engine::detail
