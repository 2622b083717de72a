// SPDX-License-Identifier: GPL-3.0-or-later
// The board model: squares, sides, piece kinds, the constant tables of the
// rules, the move word, the move-list entry, the game history record and the
// one position of the process.
//
// A square is 10 * rank + file on the 10x8 board (a1 = 0, j1 = 9, a8 = 70,
// j8 = 79); -1 stands for "no square".
#pragma once

#include <cstdint>

using Square = int16_t;
using Side = int16_t;
using PieceKind = int16_t;
using Move = uint16_t;

constexpr int kSquares = 80;
constexpr int kFiles = 10;
constexpr int kRanks = 8;
constexpr Square kNoSquare = -1;

constexpr Side kWhite = 0;
constexpr Side kBlack = 1;
constexpr Side kNeutral = 2;

constexpr PieceKind kNone = 0;
constexpr PieceKind kPawn = 1;
constexpr PieceKind kKnight = 2;
constexpr PieceKind kBishop = 3;
constexpr PieceKind kRook = 4;
constexpr PieceKind kQueen = 5;
constexpr PieceKind kKing = 6;
constexpr PieceKind kBlackPawnClass = 7;  // a move-table row only, never on a square
constexpr PieceKind kCardinal = 8;        // bishop + knight
constexpr PieceKind kMarshal = 9;         // rook + knight
constexpr int kKinds = 10;

// Letters of the kinds: upper case for display and move text, lower case for
// promotion suffixes.
inline constexpr char kPieceLetters[] = " PNBRQK CM";
inline constexpr char kPromotionLetters[] = " pnbrqk cm";
inline constexpr char kFileLetters[] = "abcdefghij";
inline constexpr char kRankDigits[] = "12345678";

inline constexpr Side opposite[3] = {1, 0, 2};

inline constexpr int16_t pieceValue[kKinds] = {0, 100, 350, 355, 550, 1100, 1200, 0, 705, 900};
// Only the pure sliders: the compound men are generated as a slider plus a knight.
inline constexpr int16_t sliding[kKinds] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
inline constexpr uint16_t controlWeight[kKinds] = {0x0000, 0x4000, 0x2800, 0x1800, 0x0400,
                                                   0x0200, 0x0100, 0x0000, 0x0300, 0x0300};

extern const int16_t initialBoard[kSquares];
extern const int16_t initialColor[kSquares];

inline constexpr Square kingStart[2] = {5, 75};
inline constexpr Square kingRookStart[2] = {9, 79};
inline constexpr Square queenRookStart[2] = {0, 70};
inline constexpr int16_t seventhRank[3] = {6, 1, 0};

// Row of the move tables for a side and a kind: a Black pawn uses class 7.
inline constexpr int16_t moveClass[2][kKinds] = {{0, 1, 2, 3, 4, 5, 6, 0, 8, 9},
                                                 {0, 7, 2, 3, 4, 5, 6, 0, 8, 9}};

constexpr int16_t FileOf(Square sq) {
    return static_cast<int16_t>(sq % 10);
}
constexpr int16_t RankOf(Square sq) {
    return static_cast<int16_t>(sq / 10);
}
constexpr Move MakeMoveWord(Square from, Square to) {
    return static_cast<Move>((from << 8) | to);
}

// MoveNode flag bits.
constexpr int16_t kPromotionKindMask = 0x000F;
constexpr int16_t kCastleFlag = 0x0010;
constexpr int16_t kEnPassantFlag = 0x0020;
constexpr int16_t kDecidedFlag = 0x0040;
constexpr int16_t kPawnSeventhFlag = 0x0080;
constexpr int16_t kCaptureFlag = 0x0200;
constexpr int16_t kDrawFlag = 0x0400;
constexpr int16_t kPromotionFlag = 0x0800;

struct MoveNode {
    int16_t from;
    int16_t to;
    int16_t score;
    int16_t reply;
    int16_t flags;
};
static_assert(sizeof(MoveNode) == 10);

struct GameRecord {
    uint16_t move;
    int16_t score;
    int16_t depth;
    int16_t time;
    int16_t capturedKind;
    int16_t capturedSide;
    int32_t nodes;
};
static_assert(sizeof(GameRecord) == 16);

constexpr int kMoveBufferSize = 2000;
constexpr int kMaxPly = 30;  // entries of plyStart and of the per-ply search arrays
constexpr int kGameRecordSize = 512;
constexpr int kPieceListSize = 20;  // the king and at most 19 other men per side

// The position and its derived bookkeeping. There is one instance, `pos`;
// the search changes it in place by making and retracting moves.
struct Position {
    int16_t board[kSquares];
    int16_t color[kSquares];
    int16_t pieceList[2][kPieceListSize];
    int16_t pieceIndex[kSquares];
    int16_t lastPiece[2];
    int16_t pawnCount[2][kFiles];
    int16_t material[2];
    int16_t pawnMaterial[2];
    int16_t knightCount[2];
    int16_t bishopCount[2];
    int16_t rookCount[2];
    int16_t queenCount[2];
    int16_t cardinalCount[2];
    int16_t marshalCount[2];
    int16_t castled[2];
    int16_t moveCount[kSquares];
    int16_t squareValue[kSquares];
    int16_t epSquare;
    int16_t lastMoveFrom;
    int16_t lastMoveTo;
    uint32_t positionKey;
    uint32_t positionCheck;
    // Game history bookkeeping; the entries themselves are in gameRecord.
    int16_t gameLength;
    int16_t lastIrreversible;
};

extern Position pos;

// Shared tables allocated once at start-up (see frame/tables.h).
extern GameRecord* gameRecord;  // [kGameRecordSize]

// Beside the game record, what its 16-byte entries cannot hold: the kind a
// pawn promoted to at each ply (0 for any other move), written by ApplyMove,
// so that a take-back knows exactly whether the man goes back as a pawn.
// Plies whose moves were not played in this run (a loaded game) carry
// kPromotionUnknown.
constexpr int16_t kPromotionUnknown = -1;
extern int16_t promotionAtPly[kGameRecordSize];
// And the place in its side's piece list of the man taken at each ply (en
// passant included), written by ApplyMove, so that RetractMove puts it back
// there and the lists come back exactly as they were.
extern int16_t capturedIndexAtPly[kGameRecordSize];
extern MoveNode* moveBuffer;  // [kMoveBufferSize]
extern int16_t plyStart[kMaxPly];
