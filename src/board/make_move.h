// SPDX-License-Identifier: GPL-3.0-or-later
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
// The rare moves (castling, en passant, promotion, the taking of a king, and
// any ply past the end of the game record) go to ApplyMove and RetractMove
// out of line, so the inline path knows the man moves from one square to
// another, keeps its kind and has a record entry.
struct SearchUndo {
    uint64_t keys;  // both position hashes, as make_move_detail::PositionKeys reads them
    int16_t capturedKind;
    int16_t capturedSide;
    int16_t fromValue;
    int16_t toValue;
    // The counter the make raised (make_move_detail::spareRepetitionCount
    // when the move raised none), or null for a move made by ApplyMove.
    int16_t* repetitionSlot;
};

namespace make_move_detail {

// Both hashes as one word: positionKey in the low half, positionCheck in the
// high half, as a HashKey holds key and check.
static_assert(offsetof(HashKey, key) == 0 && offsetof(HashKey, check) == 4);
static_assert(offsetof(Position, positionCheck) == offsetof(Position, positionKey) + 4);

inline uint64_t KeysOf(const HashKey* row, int square) {
    uint64_t keys;
    std::memcpy(&keys, &row[square], sizeof keys);
    return keys;
}

inline uint64_t KeysOf(Side side, PieceKind kind, Square square) {
    return KeysOf(hashKeys[side][kind], square);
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

struct SquareFiles {
    int8_t file[kSquares];
    constexpr SquareFiles() : file() {
        for (int sq = 0; sq < kSquares; ++sq) file[sq] = static_cast<int8_t>(FileOf(static_cast<Square>(sq)));
    }
};
inline constexpr SquareFiles squareFiles;

// A store of its own: gcc would otherwise merge neighbouring 16-bit stores
// of values from different arrays into one wide store, building the word with
// shifts and ors at a higher cost than the stores themselves.
inline void StoreApart(int16_t& to, int value) {
    *static_cast<volatile int16_t*>(&to) = static_cast<int16_t>(value);
}

// Raised and lowered in place of a repetition counter by a move that is
// irreversible, so that the take-back lowers a counter without asking which.
extern int16_t spareRepetitionCount;

// The flags of a move that the inline path leaves to ApplyMove.
constexpr int kRareMoveFlags = kCastleFlag | kEnPassantFlag | kPromotionFlag;

// MakeSearchMove and UnmakeSearchMove for the rare moves, through ApplyMove
// and RetractMove.
int16_t MakeRareSearchMove(Side side, const MoveNode& node, SearchUndo& undo);
void UnmakeRareSearchMove(Side side, const MoveNode& node, const SearchUndo& undo);

}  // namespace make_move_detail

// The per-kind count that a promotion to `kind` raises or lowers.
int16_t& PromotedKindCount(Side side, PieceKind kind);

// Plays `node` for `side` as ApplyMove does and returns the change of the
// incremental score.
inline int16_t MakeSearchMove(Side side, const MoveNode& node, SearchUndo& undo) {
    using make_move_detail::KeysOf;
    Position& p = pos;
    const long f = node.from;
    const long t = node.to;
    const int moveFlags = node.flags;
    const long ply = p.gameLength + 1;
    const long capturedKind = p.board[t];
    if ((moveFlags & make_move_detail::kRareMoveFlags) != 0 || ply >= kGameRecordSize ||
        capturedKind == kKing) [[unlikely]] {
        return make_move_detail::MakeRareSearchMove(side, node, undo);
    }

    const uint64_t keysBefore = make_move_detail::PositionKeys(p);
    undo.keys = keysBefore;
    p.gameLength = static_cast<int16_t>(ply);
    p.lastMoveFrom = static_cast<Square>(f);
    p.lastMoveTo = static_cast<Square>(t);
    GameRecord& record = gameRecord[ply];
    record.move = MakeMoveWord(static_cast<Square>(f), static_cast<Square>(t));
    promotionAtPly[ply] = 0;

    const long mover = p.board[f];
    const long capturedSide = p.color[t];
    const int16_t fromValue = p.squareValue[f];
    const int16_t toValue = p.squareValue[t];
    make_move_detail::StoreApart(undo.capturedSide, capturedSide);
    make_move_detail::StoreApart(undo.capturedKind, capturedKind);
    make_move_detail::StoreApart(undo.fromValue, fromValue);
    make_move_detail::StoreApart(undo.toValue, toValue);
    make_move_detail::StoreApart(record.capturedKind, capturedKind);
    make_move_detail::StoreApart(record.capturedSide, capturedSide);

    // A move that is neither a capture nor a pawn's raises the counter of
    // the position it leaves.
    int16_t* slot = &make_move_detail::spareRepetitionCount;
    if (!(moveFlags & kCaptureFlag) && mover != kPawn)
        slot = &searchMemory.repetitionCount[side][keysBefore & 0xFF];
    ++*slot;
    undo.repetitionSlot = slot;

    const HashKey* ownKeys = hashKeys[side][mover];
    uint64_t keys = keysBefore ^ KeysOf(ownKeys, f) ^ KeysOf(ownKeys, t);
    int scoreChange = 0;
    if (capturedSide != kNeutral) {
        // The man taken leaves its list only when something reads the list
        // (SettlePieceLists).
        const long other = side ^ 1;
        const int16_t capturedIndex = p.pieceIndex[t];
        capturedIndexAtPly[ply] = capturedIndex;
        pendingRemoval = PendingRemoval{static_cast<int16_t>(capturedSide), capturedIndex};
        const long fileTo = make_move_detail::squareFiles.file[t];
        if (capturedKind == kPawn) {
            --p.pawnCount[capturedSide][fileTo];
            p.pawnMaterial[other] = static_cast<int16_t>(p.pawnMaterial[other] - 100);
        }
        if (mover == kPawn) {
            const long fileFrom = make_move_detail::squareFiles.file[f];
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
        p.material[other] = static_cast<int16_t>(p.material[other] - pieceValue[capturedKind]);
        keys ^= KeysOf(other, static_cast<PieceKind>(capturedKind), static_cast<Square>(t));
        scoreChange += toValue;
        ++p.moveCount[t];
    }

    const int16_t index = p.pieceIndex[f];
    p.color[t] = side;
    p.board[t] = static_cast<int16_t>(mover);
    p.squareValue[t] = fromValue;
    p.pieceIndex[t] = index;
    p.pieceList[side][index] = static_cast<int16_t>(t);
    p.color[f] = kNeutral;
    p.board[f] = kNone;
    // A pawn's step of two ranks leaves the square it passed to be taken.
    p.epSquare = (mover == kPawn && (t - f == 20 || f - t == 20)) ? static_cast<Square>((f + t) >> 1)
                                                                 : kNoSquare;
    make_move_detail::SetPositionKeys(p, keys);
    ++p.moveCount[f];
    return static_cast<int16_t>(scoreChange);
}

// Takes back the move MakeSearchMove last made with `node` and `undo`, as
// RetractMove does.
inline void UnmakeSearchMove(Side side, const MoveNode& node, const SearchUndo& undo) {
    if (undo.repetitionSlot == nullptr) [[unlikely]] {
        make_move_detail::UnmakeRareSearchMove(side, node, undo);
        return;
    }
    Position& p = pos;
    const int f = node.from;
    const int t = node.to;
    const int ply = p.gameLength;
    p.gameLength = static_cast<int16_t>(ply - 1);
    p.epSquare = kNoSquare;

    const int16_t index = p.pieceIndex[t];
    const int16_t mover = p.board[t];
    const int capturedSide = undo.capturedSide;
    const int capturedKind = undo.capturedKind;
    p.color[f] = side;
    p.board[f] = mover;
    p.squareValue[f] = undo.fromValue;
    p.pieceIndex[f] = index;
    p.pieceList[side][index] = static_cast<int16_t>(f);
    p.color[t] = static_cast<int16_t>(capturedSide);
    p.board[t] = static_cast<int16_t>(capturedKind);
    p.squareValue[t] = undo.toValue;

    if (capturedSide != kNeutral) {
        const PendingRemoval pending = pendingRemoval;
        if (pending.side != kNeutral) {
            // Never settled: the man is still in its list, at its place.
            pendingRemoval.side = kNeutral;
            p.pieceIndex[t] = pending.index;
        } else {
            InsertInPieceList(static_cast<Side>(capturedSide), static_cast<Square>(t),
                              capturedIndexAtPly[ply]);
        }
        const int other = side ^ 1;
        const int fileTo = make_move_detail::squareFiles.file[t];
        if (capturedKind == kPawn) {
            ++p.pawnCount[capturedSide][fileTo];
            p.pawnMaterial[other] = static_cast<int16_t>(p.pawnMaterial[other] + 100);
        }
        if (mover == kPawn) {
            --p.pawnCount[side][fileTo];
            ++p.pawnCount[side][make_move_detail::squareFiles.file[f]];
        }
        p.material[other] = static_cast<int16_t>(p.material[other] + pieceValue[capturedKind]);
        --p.moveCount[t];
    }

    make_move_detail::SetPositionKeys(p, undo.keys);
    --p.moveCount[f];
    --*undo.repetitionSlot;
}
