// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/bitboard.h"

#include "engine/bitboard_detail.h"

namespace engine {

namespace {

constexpr Bitboard FileMask(int file) {
    Bitboard b = 0;
    for (int rank = 0; rank < kRanks; ++rank) b |= SquareSet(MakeSquare(file, rank));
    return b;
}

constexpr Bitboard RankMask(int rank) {
    Bitboard b = 0;
    for (int file = 0; file < kFiles; ++file) b |= SquareSet(MakeSquare(file, rank));
    return b;
}

bool OnBoard(int file, int rank) { return file >= 0 && file < kFiles && rank >= 0 && rank < kRanks; }

// The squares one step of (df, dr) away from s, if that is on the board.
Bitboard Step(Square s, int df, int dr) {
    const int file = FileOf(s) + df;
    const int rank = RankOf(s) + dr;
    return OnBoard(file, rank) ? SquareSet(MakeSquare(file, rank)) : kEmpty;
}

// The squares from s outward in one direction, to the edge of the board.
Bitboard Ray(Square s, int df, int dr) {
    Bitboard b = 0;
    for (int file = FileOf(s) + df, rank = RankOf(s) + dr; OnBoard(file, rank); file += df, rank += dr)
        b |= SquareSet(MakeSquare(file, rank));
    return b;
}

// The cells a slider on cell `at` of a line of `cells` cells reaches when the
// cells of `occupied` are taken: each way up to and including the first one.
unsigned SlideOnLine(int at, unsigned occupied, int cells) {
    unsigned reach = 0;
    for (int c = at + 1; c < cells; ++c) {
        reach |= 1u << c;
        if (occupied & (1u << c)) break;
    }
    for (int c = at - 1; c >= 0; --c) {
        reach |= 1u << c;
        if (occupied & (1u << c)) break;
    }
    return reach;
}

}  // namespace

const Bitboard kFileSet[kFiles] = {FileMask(0), FileMask(1), FileMask(2), FileMask(3), FileMask(4),
                                   FileMask(5), FileMask(6), FileMask(7), FileMask(8), FileMask(9)};
const Bitboard kRankSet[kRanks] = {RankMask(0), RankMask(1), RankMask(2), RankMask(3),
                                   RankMask(4), RankMask(5), RankMask(6), RankMask(7)};

Bitboard knightAttacks[kSquares];
Bitboard kingAttacks[kSquares];
Bitboard pawnAttacks[2][kSquares];
Bitboard between[kSquares][kSquares];
Bitboard lineThrough[kSquares][kSquares];

namespace detail {

uint16_t rankSlide[kFiles][256];
uint8_t fileSlide[kRanks][64];
Bitboard diagonalMask[kSquares];
Bitboard antiDiagonalMask[kSquares];
Bitboard fileSpread[1024];
Bitboard rankSpread[256];
Bitboard rankLine[kSquares];
Bitboard rookRays[kSquares];
Bitboard bishopRays[kSquares];

}  // namespace detail

namespace {

void BuildTables() {
    using namespace detail;
    constexpr int kKnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (Square s = 0; s < kSquares; ++s) {
        knightAttacks[s] = kingAttacks[s] = 0;
        for (const auto& step : kKnightSteps) knightAttacks[s] |= Step(s, step[0], step[1]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df != 0 || dr != 0) kingAttacks[s] |= Step(s, df, dr);
        pawnAttacks[kWhite][s] = Step(s, -1, 1) | Step(s, 1, 1);
        pawnAttacks[kBlack][s] = Step(s, -1, -1) | Step(s, 1, -1);
        diagonalMask[s] = Ray(s, 1, 1) | Ray(s, -1, -1);
        antiDiagonalMask[s] = Ray(s, -1, 1) | Ray(s, 1, -1);
        rookRays[s] = Ray(s, 1, 0) | Ray(s, -1, 0) | Ray(s, 0, 1) | Ray(s, 0, -1);
        bishopRays[s] = diagonalMask[s] | antiDiagonalMask[s];
    }

    constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (Square a = 0; a < kSquares; ++a) {
        for (Square b = 0; b < kSquares; ++b) {
            between[a][b] = lineThrough[a][b] = 0;
        }
        for (const auto& d : kDirections) {
            const Bitboard ray = Ray(a, d[0], d[1]);
            const Bitboard back = Ray(a, -d[0], -d[1]);
            Bitboard passed = 0;
            for (int file = FileOf(a) + d[0], rank = RankOf(a) + d[1]; OnBoard(file, rank);
                 file += d[0], rank += d[1]) {
                const Square b = MakeSquare(file, rank);
                between[a][b] = passed;
                lineThrough[a][b] = ray | back | SquareSet(a);
                passed |= SquareSet(b);
            }
        }
    }

    // The ranks and the folded diagonals: a slider on file f with the inner
    // eight cells (files b..i) of its line as the index.
    for (int file = 0; file < kFiles; ++file)
        for (unsigned inner = 0; inner < 256; ++inner)
            rankSlide[file][inner] = static_cast<uint16_t>(SlideOnLine(file, inner << 1, kFiles));
    // The files: a slider on rank r with the inner six cells (ranks 2..7) as
    // the index.
    for (int rank = 0; rank < kRanks; ++rank)
        for (unsigned inner = 0; inner < 64; ++inner)
            fileSlide[rank][inner] = static_cast<uint8_t>(SlideOnLine(rank, inner << 1, kRanks));
    for (unsigned ranks = 0; ranks < 256; ++ranks) {
        Bitboard b = 0;
        for (int rank = 0; rank < kRanks; ++rank)
            if (ranks & (1u << rank)) b |= RankMask(rank);
        rankSpread[ranks] = b;
    }
    for (Square s = 0; s < kSquares; ++s) rankLine[s] = RankMask(RankOf(s)) & ~SquareSet(s);
    for (unsigned files = 0; files < 1024; ++files) {
        Bitboard b = 0;
        for (int file = 0; file < kFiles; ++file)
            if (files & (1u << file)) b |= FileMask(file);
        fileSpread[files] = b;
    }
}

// The tables are filled while the program starts, before main() runs.
const bool tablesBuilt = (BuildTables(), true);

}  // namespace

Bitboard BishopAttacks(Square s, Bitboard occupied) { return detail::BishopAttacksInline(s, occupied); }

Bitboard RookAttacks(Square s, Bitboard occupied) { return detail::RookAttacksInline(s, occupied); }

Bitboard AttacksOf(PieceType t, Color c, Square s, Bitboard occupied) {
    switch (t) {
        case kPawn:
            return pawnAttacks[c][s];
        case kKnight:
            return knightAttacks[s];
        case kBishop:
            return detail::BishopAttacksInline(s, occupied);
        case kRook:
            return detail::RookAttacksInline(s, occupied);
        case kQueen:
            return detail::BishopAttacksInline(s, occupied) | detail::RookAttacksInline(s, occupied);
        case kKing:
            return kingAttacks[s];
        case kCardinal:
            return detail::BishopAttacksInline(s, occupied) | knightAttacks[s];
        case kMarshal:
            return detail::RookAttacksInline(s, occupied) | knightAttacks[s];
        default:
            return kEmpty;
    }
}

}  // namespace engine
