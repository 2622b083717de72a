// Making and retracting moves on the one position, last in first out, with
// every bookkeeping array, both hashes and the repetition counters kept exact
// in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/board_model.h"
#include "board/hash_keys.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"

// Plays `node` for `side`. The out-values are what RetractMove needs back:
// the kind and side that stood on the to-square (side 2 when it was empty),
// squareValue of the from- and to-squares before the move, and the change of
// the incremental score. A castling writes only scoreChange (0).
// No legality test: a move that leaves the own king attacked is made too.
void ApplyMove(Side side, MoveNode& node, int16_t& capturedKind, int16_t& capturedSide,
               int16_t& fromValue, int16_t& toValue, int16_t& scoreChange);

// Takes back the move last made with the same node and the values ApplyMove
// returned. Leaves epSquare at -1 and lastMoveFrom/lastMoveTo as they were.
void RetractMove(Side side, MoveNode& node, int16_t capturedKind, int16_t capturedSide,
                 int16_t fromValue, int16_t toValue);

constexpr int16_t kCastleTest = 0;
constexpr int16_t kCastleMake = 1;
constexpr int16_t kCastleRetract = 2;

// Castling of the king from kingFrom to kingTo (three files either way).
// Mode 0 tests whether it is allowed (1 = allowed), mode 1 makes it, mode 2
// retracts it; both of these return 1.
int16_t CastleMove(Side side, Square kingFrom, Square kingTo, int16_t mode);

constexpr int16_t kEnPassantRemove = 1;
constexpr int16_t kEnPassantRestore = 2;

// Removes (mode 1) or puts back (mode 2) the pawn of `takenSide` taken en
// passant by the move from-to, keeping the derived data as the other
// captures do: the pawn leaves its list and comes back to its place there,
// and the pawn counts, material and hashes follow both pawns.
void EnPassantCapture(Side takenSide, Square from, Square to, int16_t mode);

// The search's own make and take-back: the same changes to the position, the
// game record and the repetition counters as ApplyMove and RetractMove, but
// inline, with what the take-back needs kept in one record, both hashes
// saved and put back instead of recomputed, the hash changes summed in a
// register before they are stored, and the removal of a man taken from its
// piece list put off (see PendingRemoval): until SettlePieceLists the lists
// of the side that lost the man still hold it. The search settles before it
// reads a list; at most one removal is ever put off, that of the last move.
struct SearchUndo {
    uint64_t keys;  // both position hashes, as make_move_detail::PositionKeys reads them
    int16_t capturedKind;
    int16_t capturedSide;
    int16_t fromValue;
    int16_t toValue;
    int16_t* repetitionSlot;  // the counter the make raised, or null
};

namespace make_move_detail {

// Both hashes as one word: positionKey in the low half, positionCheck in the
// high half, as a HashKey holds key and check.
static_assert(offsetof(HashKey, key) == 0 && offsetof(HashKey, check) == 4);
static_assert(offsetof(Position, positionCheck) == offsetof(Position, positionKey) + 4);

inline uint64_t KeysOf(Side side, PieceKind kind, Square square) {
    uint64_t keys;
    std::memcpy(&keys, &hashKeys[side][kind][square], sizeof keys);
    return keys;
}

inline uint64_t PositionKeys(const Position& p) {
    uint64_t keys;
    std::memcpy(&keys, reinterpret_cast<const char*>(&p) + offsetof(Position, positionKey),
                sizeof keys);
    return keys;
}

inline void SetPositionKeys(Position& p, uint64_t keys) {
    std::memcpy(reinterpret_cast<char*>(&p) + offsetof(Position, positionKey), &keys, sizeof keys);
}

inline int16_t Add16(int16_t a, int b) {
    return static_cast<int16_t>(a + b);
}

struct SquareFiles {
    int8_t file[kSquares];
    constexpr SquareFiles() : file() {
        for (int sq = 0; sq < kSquares; ++sq) file[sq] = static_cast<int8_t>(FileOf(static_cast<Square>(sq)));
    }
};
inline constexpr SquareFiles squareFiles;

}  // namespace make_move_detail

// The per-kind count that a promotion to `kind` raises or lowers.
int16_t& PromotedKindCount(Side side, PieceKind kind);

// Plays `node` for `side` as ApplyMove does and returns the change of the
// incremental score.
inline int16_t MakeSearchMove(Side side, const MoveNode& node, SearchUndo& undo) {
    using make_move_detail::Add16;
    using make_move_detail::KeysOf;
    Position& p = pos;
    const Square f = node.from;
    const Square t = node.to;
    const int16_t flags = node.flags;
    const Side other = opposite[side];

    undo.keys = make_move_detail::PositionKeys(p);
    const int ply = ++p.gameLength;
    p.epSquare = kNoSquare;
    p.lastMoveFrom = f;
    p.lastMoveTo = t;
    GameRecord* record = ply < kGameRecordSize ? &gameRecord[ply] : nullptr;
    if (record != nullptr) {
        record->move = MakeMoveWord(f, t);
        // The kind for a promotion, else 0.
        static_assert(kPromotionFlag == 1 << 11);
        promotionAtPly[ply] = static_cast<int16_t>(flags & kPromotionKindMask &
                                                   -((flags & kPromotionFlag) >> 11));
    }

    if (flags & kCastleFlag) {
        if (record != nullptr) {
            record->capturedKind = kNone;
            record->capturedSide = side;
        }
        undo.capturedSide = kNeutral;
        undo.capturedKind = kNone;
        undo.fromValue = 0;
        undo.toValue = 0;
        undo.repetitionSlot = nullptr;
        CastleMove(side, f, t, kCastleMake);
        return 0;
    }

    const PieceKind mover = p.board[f];
    undo.repetitionSlot = nullptr;
    if (!(flags & kCaptureFlag) && mover != kPawn) {
        undo.repetitionSlot = &searchMemory.repetitionCount[side][p.positionKey & 0xFF];
        ++*undo.repetitionSlot;
    }

    const Side capturedSide = p.color[t];
    const PieceKind capturedKind = p.board[t];
    const int16_t fromValue = p.squareValue[f];
    const int16_t toValue = p.squareValue[t];
    undo.capturedSide = capturedSide;
    undo.capturedKind = capturedKind;
    undo.fromValue = fromValue;
    undo.toValue = toValue;
    if (record != nullptr) {
        record->capturedKind = capturedKind;
        record->capturedSide = capturedSide;
    }

    int16_t scoreChange = 0;
    uint64_t keys = 0;
    const int fileFrom = make_move_detail::squareFiles.file[f];
    const int fileTo = make_move_detail::squareFiles.file[t];
    if (capturedSide != kNeutral) {
        // The man taken leaves its list only when something reads the list
        // (SettlePieceLists); a king taken, or a ply past the record, which
        // keeps no place to put the man back, leaves it at once.
        if (record != nullptr && capturedKind != kKing) {
            const int16_t capturedIndex = p.pieceIndex[t];
            capturedIndexAtPly[ply] = capturedIndex;
            pendingRemoval = PendingRemoval{capturedSide, capturedIndex};
        } else {
            if (record != nullptr) capturedIndexAtPly[ply] = p.pieceIndex[t];
            AdjustPieceList(capturedSide, t, kRemoveFromList);
        }
        if (capturedKind == kPawn) --p.pawnCount[capturedSide][fileTo];
        if (mover == kPawn) {
            int16_t* pawns = p.pawnCount[side];
            --pawns[fileFrom];
            ++pawns[fileTo];
            const int left = pawns[fileFrom] + 1;
            const int joined = pawns[fileTo];
            if (left < joined) {
                scoreChange = -15;
            } else if (left > joined) {
                scoreChange = 15;
            } else if (fileTo == 0 || fileTo == kFiles - 1 || pawns[2 * fileTo - fileFrom] == 0) {
                scoreChange = -15;
            }
        }
        p.material[other] = Add16(p.material[other], -pieceValue[capturedKind]);
        if (capturedKind == kPawn) p.pawnMaterial[other] = Add16(p.pawnMaterial[other], -100);
        keys ^= KeysOf(other, capturedKind, t);
        scoreChange = Add16(scoreChange, toValue);
        ++p.moveCount[t];
    }

    const int16_t index = p.pieceIndex[f];
    p.color[t] = side;
    p.board[t] = mover;
    p.squareValue[t] = fromValue;
    p.pieceIndex[t] = index;
    p.pieceList[side][index] = t;
    p.color[f] = kNeutral;
    p.board[f] = kNone;

    PieceKind arrived = mover;
    if (mover == kPawn) {
        if (t - f == 20) p.epSquare = static_cast<Square>(f + 10);
        if (f - t == 20) p.epSquare = static_cast<Square>(f - 10);
    }
    if (flags & kPromotionFlag) {
        arrived = static_cast<PieceKind>(flags & kPromotionKindMask);
        p.board[t] = arrived;
        ++PromotedKindCount(side, arrived);
        --p.pawnCount[side][fileTo];
        p.material[side] = Add16(p.material[side], pieceValue[arrived] - 100);
        p.pawnMaterial[side] = Add16(p.pawnMaterial[side], -100);
        keys ^= KeysOf(side, kPawn, f) ^ KeysOf(side, arrived, f);
        scoreChange = Add16(scoreChange, -fromValue);
    }

    if (flags & kEnPassantFlag) {
        make_move_detail::SetPositionKeys(p, undo.keys ^ keys);
        EnPassantCapture(other, f, t, kEnPassantRemove);
    } else {
        keys ^= KeysOf(side, arrived, f) ^ KeysOf(side, arrived, t);
        make_move_detail::SetPositionKeys(p, undo.keys ^ keys);
    }
    ++p.moveCount[f];
    return scoreChange;
}

// Takes back the move MakeSearchMove last made with `node` and `undo`, as
// RetractMove does.
inline void UnmakeSearchMove(Side side, const MoveNode& node, const SearchUndo& undo) {
    using make_move_detail::Add16;
    Position& p = pos;
    const Square f = node.from;
    const Square t = node.to;
    const int16_t flags = node.flags;
    const Side other = opposite[side];

    p.epSquare = kNoSquare;
    const int ply = p.gameLength--;

    if (flags & kCastleFlag) {
        CastleMove(side, f, t, kCastleRetract);
        make_move_detail::SetPositionKeys(p, undo.keys);
        return;
    }

    const Side capturedSide = undo.capturedSide;
    const PieceKind capturedKind = undo.capturedKind;
    const int16_t index = p.pieceIndex[t];
    PieceKind mover = p.board[t];
    p.color[f] = side;
    p.squareValue[f] = undo.fromValue;
    p.pieceIndex[f] = index;
    p.pieceList[side][index] = f;
    p.color[t] = capturedSide;
    p.board[t] = capturedKind;
    p.squareValue[t] = undo.toValue;

    const int fileFrom = make_move_detail::squareFiles.file[f];
    const int fileTo = make_move_detail::squareFiles.file[t];
    if (flags & kPromotionFlag) {
        const auto kind = static_cast<PieceKind>(flags & kPromotionKindMask);
        mover = kPawn;
        ++p.pawnCount[side][fileTo];
        --PromotedKindCount(side, kind);
        p.material[side] = Add16(p.material[side], 100 - pieceValue[kind]);
        p.pawnMaterial[side] = Add16(p.pawnMaterial[side], 100);
    }
    p.board[f] = mover;

    if (capturedSide != kNeutral) {
        if (pendingRemoval.side != kNeutral) {
            // Never settled: the man is still in its list, at its place.
            pendingRemoval.side = kNeutral;
            p.pieceIndex[t] = capturedIndexAtPly[ply];
        } else if (ply < kGameRecordSize) {
            InsertInPieceList(capturedSide, t, capturedIndexAtPly[ply]);
        } else {
            AdjustPieceList(capturedSide, t, kAppendToList);
        }
        if (capturedKind == kPawn) ++p.pawnCount[capturedSide][fileTo];
        if (mover == kPawn) {
            --p.pawnCount[side][fileTo];
            ++p.pawnCount[side][fileFrom];
        }
        p.material[other] = Add16(p.material[other], pieceValue[capturedKind]);
        if (capturedKind == kPawn) p.pawnMaterial[other] = Add16(p.pawnMaterial[other], 100);
        --p.moveCount[t];
    }

    if (flags & kEnPassantFlag) EnPassantCapture(other, f, t, kEnPassantRestore);
    make_move_detail::SetPositionKeys(p, undo.keys);
    --p.moveCount[f];

    // The counter of the position before the move, when the move raised one.
    if (undo.repetitionSlot != nullptr) --*undo.repetitionSlot;
}
