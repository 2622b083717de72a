// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's position: a value with no global state, so that every
// search thread can own one. It keeps the men as square sets and a square
// array, the side to move, castling rights, the en passant square, the
// fifty-move counter, 64-bit Zobrist keys kept up to date by every move, and
// the history of the game behind it (for repetitions and for taking moves
// back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitboard.h"
#include "engine/bitboard_detail.h"
#include "engine/types.h"

namespace engine {

// Castling rights, one bit each.
enum CastlingRight : int {
    kWhiteKingside = 1,   // K: f1 to i1, the rook j1 to h1
    kWhiteQueenside = 2,  // Q: f1 to c1, the rook a1 to d1
    kBlackKingside = 4,
    kBlackQueenside = 8,
};

class Position {
public:
    Position();  // the start position

    // Reads a FEN in this program's letters (P N B R Q K C M, lower case for
    // Black), with 4 to 6 fields. Refused, with a reason in `error` and the
    // position unchanged, whenever the classic engine's reader refuses it.
    // The history is cleared. The halfmove clock and the move number are
    // kept as read (0 and 1 when the fields are missing).
    bool SetFen(const std::string& fen, std::string* error = nullptr);
    // The position as FEN: the same text the classic engine writes for it,
    // whose counters are always "0 1".
    std::string Fen() const;

    Color SideToMove() const { return sideToMove_; }
    Piece PieceOn(Square s) const { return board_[s]; }
    Bitboard Occupied() const { return byColor_[0] | byColor_[1]; }
    Bitboard Pieces(Color c) const { return byColor_[c]; }
    Bitboard Pieces(PieceType t) const { return byType_[t]; }
    Bitboard Pieces(Color c, PieceType t) const { return byColor_[c] & byType_[t]; }
    Square KingSquare(Color c) const { return kingSquare_[c]; }
    int Count(Color c, PieceType t) const { return PopCount(Pieces(c, t)); }
    int CastlingRights() const { return castling_; }
    Square EnPassantSquare() const { return epSquare_; }  // kNoSquare when none
    int HalfmoveClock() const { return halfmoveClock_; }
    int FullmoveNumber() const { return fullmoveNumber_; }
    uint64_t Key() const { return key_; }
    uint64_t PawnKey() const { return pawnKey_; }
    // The men of colour `c` other than pawns and the king.
    int NonPawnCount(Color c) const;

    // Men of either side that attack `s` when `occupied` are the occupied
    // squares (sliders see through what is not in it).
    Bitboard AttackersTo(Square s, Bitboard occupied) const;
    bool IsAttacked(Square s, Color by) const;
    // The men giving check to the side to move.
    Bitboard Checkers() const { return checkers_; }
    bool InCheck() const { return checkers_ != 0; }
    // Men of colour `c` that shield their own king from a slider.
    Bitboard Pinned(Color c) const;

    // Whether a move from the generators of this very position would leave
    // the mover's king safe.
    bool IsLegal(Move m) const;
    // Whether `m` (from a table or a killer slot, of any position) is a move
    // the generators would give here. Legality still needs IsLegal.
    bool IsPseudoLegal(Move m) const;
    bool IsCapture(Move m) const;  // en passant included
    bool GivesCheck(Move m) const;
    PieceType CapturedType(Move m) const;  // kPawn for en passant

    // Making and taking back moves, strictly last in, first out. The null
    // move passes the turn (not while in check).
    void DoMove(Move m);
    void UndoMove();
    void DoNullMove();
    void UndoNullMove();
    // The move that led here, kNoMove at the start of the history.
    Move LastMove() const;

    // Plies of history behind the current position (moves made since SetFen
    // or construction, null moves included).
    int HistoryLength() const { return static_cast<int>(history_.size()); }
    // Whether the current position occurred before: `count` times earlier,
    // within the reversible stretch and not across a null move.
    // RepeatedAtLeast(1) is a twofold repetition, (2) a threefold one.
    bool RepeatedAtLeast(int count) const;
    // Whether the current position occurred before within the last `plies`
    // plies (the search's own moves: a repetition there is a draw at once).
    bool RepeatedWithin(int plies) const;
    // Neither side has the men to mate: bare kings, or a king and one knight
    // or one bishop against a bare king.
    bool InsufficientMaterial() const;

    // The keys computed afresh from the board, side, rights and en passant
    // square: what Key() and PawnKey() must always equal. The en passant file
    // enters the key only when a pawn of the side to move stands ready to
    // take there. The pawn key covers the pawns alone.
    uint64_t KeyFromScratch() const;
    uint64_t PawnKeyFromScratch() const;

    // Whether a man of colour `by` attacks `s` when `occupied` are the
    // occupied squares.
    bool AttackedBy(Color by, Square s, Bitboard occupied) const;
    // Whether castling to that wing is open for `us` as far as the board
    // goes: nothing between king and rook, and no square of the king's way
    // (start and goal included) attacked. The right itself is not asked.
    bool CastlingPathFree(Color us, bool kingside) const;

private:
    struct Blank {};
    explicit Position(Blank) { Clear(); }
    void Clear();
    void PutPiece(Piece p, Square s) {
        board_[s] = p;
        byColor_[ColorOf(p)] |= SquareSet(s);
        byType_[TypeOf(p)] |= SquareSet(s);
        if (TypeOf(p) == kKing) kingSquare_[ColorOf(p)] = s;
    }
    void RemovePiece(Square s) {
        const Piece p = board_[s];
        board_[s] = kNoPiece;
        byColor_[ColorOf(p)] ^= SquareSet(s);
        byType_[TypeOf(p)] ^= SquareSet(s);
    }
    void MovePiece(Square from, Square to) {
        const Piece p = board_[from];
        const Bitboard both = SquareSet(from) | SquareSet(to);
        board_[from] = kNoPiece;
        board_[to] = p;
        byColor_[ColorOf(p)] ^= both;
        byType_[TypeOf(p)] ^= both;
        if (TypeOf(p) == kKing) kingSquare_[ColorOf(p)] = to;
    }
    // Checkers and pinned men of the side to move, after every change of it.
    void UpdateCheckInfo();
    Bitboard PinsAndCheckers(Color c, Bitboard& sliderCheckers) const;
    int CountRepetitions(int plies, int enough) const;
    bool GivesCheckSpecial(Move m) const;

    struct Undo {
        Move move;
        Piece captured;
        int castling;
        Square epSquare;
        int halfmoveClock;
        uint64_t key;
        uint64_t pawnKey;
        Bitboard checkers;
        Bitboard pinned;
    };

    Piece board_[kSquares];
    Bitboard byColor_[2];
    Bitboard byType_[kPieceTypes];
    Square kingSquare_[2];
    Color sideToMove_;
    int castling_;
    Square epSquare_;
    int halfmoveClock_;
    int fullmoveNumber_;
    uint64_t key_;
    uint64_t pawnKey_;
    Bitboard checkers_;
    Bitboard pinned_;  // of the side to move
    std::vector<Undo> history_;
};

// Inline: the legal generator asks it for every square the king may step to.
inline bool Position::AttackedBy(Color by, Square s, Bitboard occupied) const {
    const Bitboard them = byColor_[by];
    if (pawnAttacks[~by][s] & them & byType_[kPawn]) return true;
    if (knightAttacks[s] & them & (byType_[kKnight] | byType_[kCardinal] | byType_[kMarshal])) return true;
    if (kingAttacks[s] & them & byType_[kKing]) return true;
    const Bitboard diagonal = them & (byType_[kBishop] | byType_[kQueen] | byType_[kCardinal]);
    if ((detail::bishopRays[s] & diagonal) && (detail::BishopAttacksInline(s, occupied) & diagonal)) return true;
    const Bitboard straight = them & (byType_[kRook] | byType_[kQueen] | byType_[kMarshal]);
    return (detail::rookRays[s] & straight) && (detail::RookAttacksInline(s, occupied) & straight);
}

// Zobrist keys, drawn once from a fixed seed.
namespace zobrist {
extern uint64_t pieceSquare[kPieceCodes][kSquares];
extern uint64_t castling[16];
extern uint64_t enPassantFile[kFiles];
extern uint64_t blackToMove;
}  // namespace zobrist

}  // namespace engine
