// SPDX-License-Identifier: GPL-3.0-or-later
// The attack test: does any man of a side reach a square? It is the
// program's legality test (the mover's king after a move) and the castling
// path test.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// 1 if a man of `side` (0 or 1) attacks `square`, else 0. What stands on the
// square makes no difference: a man defending it counts as attacking it.
// The king of `side` is found at pieceList[side][0].
int16_t SquareAttacked(Square square, Side side);

// The same test on any board and colours (a board being checked before it
// becomes the position): the king of `side` is looked for on the board.
int16_t SquareAttackedOnBoard(const int16_t* board, const int16_t* color, Square square, Side side);

// The eight directions of the lines, by the signs of their file and rank
// steps: the first four along ranks and files, the last four diagonal. The
// direction from a square to another is the one of the signs of their file
// and rank differences; from a square to itself there is none (index 8).
constexpr int kLineDirections = 8;
constexpr uint8_t kRayEnd = 0xFF;

struct LineTables {
    uint8_t direction[kSquares][kSquares];
    // The squares from each square outward in each direction, to the edge,
    // followed by kRayEnd; direction 8 holds no square.
    uint8_t ray[kSquares][kLineDirections + 1][kFiles];
    constexpr LineTables() : direction(), ray() {
        constexpr int fileStep[kLineDirections] = {1, -1, 0, 0, 1, 1, -1, -1};
        constexpr int rankStep[kLineDirections] = {0, 0, 1, -1, 1, -1, 1, -1};
        for (int a = 0; a < kSquares; ++a) {
            for (int b = 0; b < kSquares; ++b) {
                const int df = b % 10 - a % 10;
                const int dr = b / 10 - a / 10;
                const int sf = (df > 0) - (df < 0);
                const int sr = (dr > 0) - (dr < 0);
                uint8_t d = kLineDirections;
                for (int k = 0; k < kLineDirections; ++k)
                    if (fileStep[k] == sf && rankStep[k] == sr) d = static_cast<uint8_t>(k);
                direction[a][b] = d;
            }
            for (int k = 0; k <= kLineDirections; ++k) {
                int n = 0;
                if (k < kLineDirections) {
                    int file = a % 10 + fileStep[k];
                    int rank = a / 10 + rankStep[k];
                    for (; file >= 0 && file < kFiles && rank >= 0 && rank < kRanks;
                         file += fileStep[k], rank += rankStep[k])
                        ray[a][k][n++] = static_cast<uint8_t>(rank * kFiles + file);
                }
                for (; n < kFiles; ++n) ray[a][k][n] = kRayEnd;
            }
        }
    }
};
inline constexpr LineTables lineTables;

// 1 if the first man on the line from `square` through `toward` (which must
// lie on one rank, file or diagonal with it) belongs to `side` and moves along
// that line, else 0: the attack test of one ray.
inline int16_t LineAttackToward(Square square, Square toward, Side side) {
    const int d = lineTables.direction[square][toward];
    const bool diagonal = d >= 4;
    for (const uint8_t* u = lineTables.ray[square][d]; *u != kRayEnd; ++u) {
        const int16_t c = pos.color[*u];
        if (c == kNeutral) continue;
        if (c != side) return 0;
        const PieceKind k = pos.board[*u];
        const bool alongLine =
            k == kQueen || (diagonal ? (k == kBishop || k == kCardinal) : (k == kRook || k == kMarshal));
        return alongLine ? 1 : 0;
    }
    return 0;
}

// How two squares lie to each other, as bits: on one rank or file, on one
// diagonal, a knight's jump apart, diagonal neighbours. A man on one square
// can reach the other only along a relation its moves have.
constexpr uint8_t kOrthogonalLine = 1;
constexpr uint8_t kDiagonalLine = 2;
constexpr uint8_t kKnightJump = 4;
constexpr uint8_t kDiagonalNeighbour = 8;
constexpr uint8_t kAnyLine = kOrthogonalLine | kDiagonalLine;

struct SquareRelations {
    uint8_t bits[kSquares][kSquares];
    constexpr SquareRelations() : bits() {
        for (int a = 0; a < kSquares; ++a) {
            for (int b = 0; b < kSquares; ++b) {
                if (a == b) continue;
                const int df = a % 10 - b % 10;
                const int dr = a / 10 - b / 10;
                const int af = df < 0 ? -df : df;
                const int ar = dr < 0 ? -dr : dr;
                uint8_t r = 0;
                if (af == 0 || ar == 0) r |= kOrthogonalLine;
                if (af == ar) r |= kDiagonalLine;
                if ((af == 1 && ar == 2) || (af == 2 && ar == 1)) r |= kKnightJump;
                if (af == 1 && ar == 1) r |= kDiagonalNeighbour;
                bits[a][b] = r;
            }
        }
    }
};
inline constexpr SquareRelations squareRelations;

// The relations along which a man of each kind can reach a square: a pawn
// takes only a diagonal neighbour (of either direction, which is more than
// it needs), the compound men add the knight's jump to their lines. The king
// has none: the one reader, the last-move test of the evaluation, never asks
// what a king reaches.
inline constexpr uint8_t reachRelations[kKinds] = {
    0,
    kDiagonalNeighbour,
    kKnightJump,
    kDiagonalLine,
    kOrthogonalLine,
    kAnyLine,
    0,  // the king
    0,
    kDiagonalLine | kKnightJump,
    kOrthogonalLine | kKnightJump,
};
