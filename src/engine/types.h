// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's vocabulary: squares, colours, kinds, men, moves and
// scores. Squares are numbered as everywhere in the program (10 * rank +
// file, a1 = 0, j8 = 79), so a square crosses between the two engines
// unchanged; everything else here belongs to this engine alone.
#pragma once

#include <cstdint>

namespace engine {

using Square = int;
constexpr int kSquares = 80;
constexpr int kFiles = 10;
constexpr int kRanks = 8;
constexpr Square kNoSquare = -1;

constexpr int FileOf(Square s) { return s % kFiles; }
constexpr int RankOf(Square s) { return s / kFiles; }
constexpr Square MakeSquare(int file, int rank) { return rank * kFiles + file; }

enum Color : int { kWhite = 0, kBlack = 1 };
constexpr Color operator~(Color c) { return static_cast<Color>(c ^ 1); }

// The eight kinds. The numbers are this engine's own (the classic engine
// numbers them 1..6, 8, 9).
enum PieceType : int {
    kNoType = 0,
    kPawn = 1,
    kKnight = 2,
    kBishop = 3,
    kRook = 4,
    kQueen = 5,
    kKing = 6,
    kCardinal = 7,  // bishop + knight
    kMarshal = 8,   // rook + knight
};
constexpr int kPieceTypes = 9;  // indexes 0..8

// A man: colour and kind in one number, 0 for an empty square.
using Piece = int;
constexpr Piece kNoPiece = 0;
constexpr Piece MakePiece(Color c, PieceType t) { return c * 16 + t; }
constexpr PieceType TypeOf(Piece p) { return static_cast<PieceType>(p & 15); }
constexpr Color ColorOf(Piece p) { return static_cast<Color>(p >> 4); }
constexpr int kPieceCodes = 32;

// A move in 32 bits: from (bits 0..6), to (bits 7..13), the promotion kind
// (bits 14..17) and the special kind (bits 18..19). Castling is written as
// the king's move (f1i1, f1c1). kNoMove is 0; kNullMove is a move of no man.
using Move = uint32_t;
constexpr Move kNoMove = 0;
enum MoveKind : uint32_t { kNormal = 0, kPromotion = 1, kEnPassant = 2, kCastling = 3 };

constexpr Move MakeMove(Square from, Square to, MoveKind kind = kNormal, PieceType promotion = kNoType) {
    return static_cast<Move>(from) | (static_cast<Move>(to) << 7) | (static_cast<Move>(promotion) << 14) |
           (static_cast<Move>(kind) << 18);
}
constexpr Square FromSquare(Move m) { return static_cast<Square>(m & 127); }
constexpr Square ToSquare(Move m) { return static_cast<Square>((m >> 7) & 127); }
constexpr PieceType PromotionType(Move m) { return static_cast<PieceType>((m >> 14) & 15); }
constexpr MoveKind KindOf(Move m) { return static_cast<MoveKind>((m >> 18) & 3); }
// From a1 to a1: never a real move, never kNoMove.
constexpr Move kNullMove = MakeMove(0, 0) | (1u << 20);

// Scores are centipawns from the side to move, in 32 bits. A mate is
// kMate - ply (ply from the root); scores beyond kMateBound are mates.
using Score = int32_t;
constexpr Score kDraw = 0;
constexpr Score kInfinite = 32000;
constexpr Score kMate = 31000;
constexpr int kMaxSearchPly = 128;
constexpr Score kMateBound = kMate - kMaxSearchPly;
constexpr Score kNoScore = 32001;

constexpr Score MateIn(int ply) { return kMate - ply; }
constexpr Score MatedIn(int ply) { return -kMate + ply; }
constexpr bool IsMateScore(Score s) { return s > kMateBound || s < -kMateBound; }

}  // namespace engine
