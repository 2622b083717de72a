// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/make_move.h"

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"

namespace make_move_detail {

int16_t spareRepetitionCount = 0;

// Plays the move through ApplyMove and keeps in `undo` the captured man and the two square values
// that UnmakeRareSearchMove hands back to RetractMove. undo.keys is filled from pos before the
// move changes it.
int16_t MakeRareSearchMove(Side side, const MoveNode& node, SearchUndo& undo) {
    undo.keys = PositionKeys(pos);
    // A castling leaves these as they are.
    undo.capturedKind = kNone;
    undo.capturedSide = kNeutral;
    undo.fromValue = 0;
    undo.toValue = 0;
    // Left null because ApplyMove and RetractMove raise and lower the repetition count themselves.
    undo.repetitionSlot = nullptr;
    // ApplyMove takes its node by non-const reference, so it is given a copy.
    MoveNode played = node;
    int16_t scoreChange = 0;
    ApplyMove(side, played, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              scoreChange);
    return scoreChange;
}

// Needs the same side and node as the matching make call, and later moves must have been taken
// back first.
void UnmakeRareSearchMove(Side side, const MoveNode& node, const SearchUndo& undo) {
    MoveNode played = node;
    RetractMove(side, played, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
}

}  // namespace make_move_detail

// Returns a reference so that callers can raise or lower the counter in place. Any kind not listed
// lands on the queen counter, so pass nothing but a kind that a pawn may promote to.
int16_t& PromotedKindCount(Side side, PieceKind kind) {
    switch (kind) {
        case kKnight:
            return pos.knightCount[side];
        case kBishop:
            return pos.bishopCount[side];
        case kRook:
            return pos.rookCount[side];
        case kCardinal:
            return pos.cardinalCount[side];
        case kMarshal:
            return pos.marshalCount[side];
        default:
            return pos.queenCount[side];
    }
}

namespace {

// The sum is formed as int and then cut to 16 bits, which saves a cast at each bookkeeping line.
inline int16_t Add16(int16_t a, int b) {
    return static_cast<int16_t>(a + b);
}

}  // namespace

// Plays the move on pos. The captured man and the old square values go out through the reference
// parameters, and RetractMove must get them back unchanged. A castling returns early and leaves
// those four unwritten. scoreChange is counted from the mover's point of view.
void ApplyMove(Side side, MoveNode& node, int16_t& capturedKind, int16_t& capturedSide,
               int16_t& fromValue, int16_t& toValue, int16_t& scoreChange) {
    Position& p = pos;
    const Square f = node.from;
    const Square t = node.to;
    const Side other = opposite[side];

    // Raised before anything is recorded: the move's entries in all three history arrays sit at
    // the new length, and EnPassantCapture relies on that too.
    ++p.gameLength;
    // An en passant chance lasts one ply; a double step sets the square again further down.
    p.epSquare = kNoSquare;
    p.lastMoveFrom = f;
    p.lastMoveTo = t;
    scoreChange = 0;
    // Entries past the end of the record are never written; the game length
    // and the search depth are meant to stay inside it.
    GameRecord* record = p.gameLength < kGameRecordSize ? &gameRecord[p.gameLength] : nullptr;
    if (record != nullptr) {
        record->move = MakeMoveWord(f, t);
        promotionAtPly[p.gameLength] = (node.flags & kPromotionFlag)
                                           ? static_cast<int16_t>(node.flags & kPromotionKindMask)
                                           : 0;
    }

    if (node.flags & kCastleFlag) {
        if (record != nullptr) {
            record->capturedKind = kNone;
            // A castling is recorded with the mover's own side and no kind, while a quiet move
            // records kNeutral.
            record->capturedSide = side;
        }
        CastleMove(side, f, t, kCastleMake);
        return;
    }

    const PieceKind mover = p.board[f];
    // The slot is chosen by the low 8 bits of the key before the move. RetractMove lowers the same
    // slot, which works because it does so after the key has been restored.
    if (!(node.flags & kCaptureFlag) && mover != kPawn)
        ++searchMemory.repetitionCount[side][p.positionKey & 0xFF];

    // These four must be read before the board changes. An en passant capture finds an empty
    // target here, so it skips the capture block and is handled by EnPassantCapture.
    capturedSide = p.color[t];
    capturedKind = p.board[t];
    fromValue = p.squareValue[f];
    toValue = p.squareValue[t];
    if (record != nullptr) {
        record->capturedKind = capturedKind;
        record->capturedSide = capturedSide;
    }

    const int16_t fileFrom = FileOf(f);
    const int16_t fileTo = FileOf(t);
    if (capturedSide != kNeutral) {
        // The index must be saved before the removal, since RetractMove uses it to restore the
        // list order.
        if (record != nullptr) capturedIndexAtPly[p.gameLength] = p.pieceIndex[t];
        AdjustPieceList(capturedSide, t, kRemoveFromList);
        if (capturedKind == kPawn) --p.pawnCount[capturedSide][fileTo];
        if (mover == kPawn) {
            int16_t* pawns = p.pawnCount[side];
            --pawns[fileFrom];
            ++pawns[fileTo];
            // Compares the old file's pawns before the move with the new file's after it. Going
            // from a file with 2 to an empty one is 2 against 1 and earns 15; going from a file
            // with 1 to a file that already has 1 is 1 against 2 and costs 15.
            const int left = pawns[fileFrom] + 1;
            const int joined = pawns[fileTo];
            if (left < joined) {
                scoreChange = Add16(scoreChange, -15);
            } else if (left > joined) {
                // On a tie the pawn loses 15 if no own pawn stands on the next file beyond: from
                // file 4 to 5 that is 2 * 5 - 4 = 6. The edge tests come first because the index
                // would otherwise be -1 or 10.
                scoreChange = Add16(scoreChange, 15);
            } else if (fileTo == 0 || fileTo == kFiles - 1 || pawns[2 * fileTo - fileFrom] == 0) {
                scoreChange = Add16(scoreChange, -15);
            }
        }
        p.material[other] = Add16(p.material[other], -pieceValue[capturedKind]);
        if (capturedKind == kPawn) p.pawnMaterial[other] = Add16(p.pawnMaterial[other], -100);
        ToggleHashKey(other, capturedKind, t);
        scoreChange = Add16(scoreChange, toValue);
        // Counting the capture here ends a castling right when a rook is taken on its start
        // square, even if another rook stands there later.
        ++p.moveCount[t];
    }

    p.color[t] = p.color[f];
    p.board[t] = mover;
    p.squareValue[t] = p.squareValue[f];
    // The man keeps its place in the piece list; the index moves to the new square and the list
    // entry is pointed at it.
    p.pieceIndex[t] = p.pieceIndex[f];
    p.pieceList[side][p.pieceIndex[t]] = t;
    p.color[f] = kNeutral;
    p.board[f] = kNone;

    if (mover == kPawn) {
        // A difference of 20 is two ranks, so the passed square lies halfway: 15 to 35 gives 25.
        if (t - f == 20) p.epSquare = static_cast<Square>(f + 10);
        if (f - t == 20) p.epSquare = static_cast<Square>(f - 10);
    }

    if (node.flags & kPromotionFlag) {
        const auto kind = static_cast<PieceKind>(node.flags & kPromotionKindMask);
        p.board[t] = kind;
        ++PromotedKindCount(side, kind);
        // fileTo is right for a capturing promotion as well, because the capture block has already
        // moved the pawn to that file's count.
        --p.pawnCount[side][fileTo];
        p.material[side] = Add16(p.material[side], pieceValue[kind] - 100);
        p.pawnMaterial[side] = Add16(p.pawnMaterial[side], -100);
        // Swaps pawn for new kind on the start square, so that the common toggles below, which see
        // the new kind on t, carry it from f to t. The net effect is pawn out of f, new kind into
        // t.
        ToggleHashKey(side, kPawn, f);
        ToggleHashKey(side, kind, f);
        scoreChange = Add16(scoreChange, -fromValue);
    }

    if (node.flags & kEnPassantFlag) {
        // EnPassantCapture toggles the keys of both pawns itself; running the common toggles too
        // would cancel the capturing pawn's change.
        EnPassantCapture(other, f, t, kEnPassantRemove);
    } else {
        ToggleHashKey(side, p.board[t], f);
        ToggleHashKey(side, p.board[t], t);
    }
    ++p.moveCount[f];
}

// Undoes the latest ApplyMove. The former epSquare, lastMoveFrom and lastMoveTo are not brought
// back, so a caller that needs them must keep them.
void RetractMove(Side side, MoveNode& node, int16_t capturedKind, int16_t capturedSide,
                 int16_t fromValue, int16_t toValue) {
    Position& p = pos;
    const Square f = node.from;
    const Square t = node.to;
    const Side other = opposite[side];

    p.epSquare = kNoSquare;
    --p.gameLength;

    if (node.flags & kCastleFlag) {
        CastleMove(side, f, t, kCastleRetract);
        return;
    }

    p.color[f] = p.color[t];
    p.board[f] = p.board[t];
    p.squareValue[f] = fromValue;
    p.pieceIndex[f] = p.pieceIndex[t];
    p.pieceList[side][p.pieceIndex[f]] = f;
    p.color[t] = capturedSide;
    p.board[t] = capturedKind;
    p.squareValue[t] = toValue;

    const int16_t fileFrom = FileOf(f);
    const int16_t fileTo = FileOf(t);
    if (node.flags & kPromotionFlag) {
        const auto kind = static_cast<PieceKind>(node.flags & kPromotionKindMask);
        p.board[f] = kPawn;
        // The pawn is first counted on the target file; if the promotion was also a capture, the
        // block below moves it to its start file.
        ++p.pawnCount[side][fileTo];
        --PromotedKindCount(side, kind);
        p.material[side] = Add16(p.material[side], 100 - pieceValue[kind]);
        p.pawnMaterial[side] = Add16(p.pawnMaterial[side], 100);
        // Done on t, because the common toggles below then carry the pawn's key from t back to f.
        ToggleHashKey(side, kind, t);
        ToggleHashKey(side, kPawn, t);
    }

    // Read after the promotion is undone, so a promoted man counts as a pawn below, as it did in
    // ApplyMove.
    const PieceKind mover = p.board[f];
    // The ply being taken back, whose entries ApplyMove wrote.
    const int ply = p.gameLength + 1;
    if (capturedSide != kNeutral) {
        if (ply < kGameRecordSize) {
            InsertInPieceList(capturedSide, t, capturedIndexAtPly[ply]);
        } else {
            // Past the end of the record no index was stored, so the man goes to the end of the
            // list and the old order may be lost.
            AdjustPieceList(capturedSide, t, kAppendToList);
        }
        if (capturedKind == kPawn) ++p.pawnCount[capturedSide][fileTo];
        if (mover == kPawn) {
            --p.pawnCount[side][fileTo];
            ++p.pawnCount[side][fileFrom];
        }
        p.material[other] = Add16(p.material[other], pieceValue[capturedKind]);
        if (capturedKind == kPawn) p.pawnMaterial[other] = Add16(p.pawnMaterial[other], 100);
        ToggleHashKey(other, capturedKind, t);
        --p.moveCount[t];
    }

    if (node.flags & kEnPassantFlag) {
        EnPassantCapture(other, f, t, kEnPassantRestore);
    } else {
        ToggleHashKey(side, mover, f);
        ToggleHashKey(side, mover, t);
    }
    --p.moveCount[f];

    // Must come after all key toggles, so that the key again picks the slot that ApplyMove raised.
    if (!(node.flags & kCaptureFlag) && mover != kPawn)
        --searchMemory.repetitionCount[side][p.positionKey & 0xFF];
}

// kCastleTest changes nothing and answers 1 or 0. The other modes move king and rook without
// checking legality, so the test has to come first.
int16_t CastleMove(Side side, Square kingFrom, Square kingTo, int16_t mode) {
    Position& p = pos;
    Square kf = kingFrom;
    Square kt = kingTo;
    Square rf;
    Square rt;
    // A king going from 5 to 8 brings the rook from 9 to 7; going from 5 to 2 brings it from 0 to
    // 3.
    if (kt > kf) {
        rf = static_cast<Square>(kf + 4);
        rt = static_cast<Square>(kt - 1);
    } else {
        rf = static_cast<Square>(kf - 5);
        rt = static_cast<Square>(kt + 1);
    }

    if (mode == kCastleTest) {
        // The start square first: only from there are the rook squares on
        // the board at all.
        if (kf != kingStart[side]) return 0;
        if (p.board[kf] != kKing || p.board[rf] != kRook) return 0;
        if (p.moveCount[kf] != 0 || p.moveCount[rf] != 0) return 0;
        const Square low = kf < rf ? kf : rf;
        const Square high = kf < rf ? rf : kf;
        // All squares between king and rook must be empty, including the one beside the queen-side
        // rook that the king never crosses.
        for (Square q = static_cast<Square>(low + 1); q < high; ++q)
            if (p.color[q] != kNeutral) return 0;
        const Side other = opposite[side];
        const int16_t step = kt > kf ? 1 : -1;
        // The walk takes in both ends, so the king may not castle out of, through or into an
        // attacked square. Squares that only the rook crosses may be attacked.
        for (Square q = kf;; q = static_cast<Square>(q + step)) {
            if (SquareAttacked(q, other)) return 0;
            if (q == kt) break;
        }
        return 1;
    }

    if (mode == kCastleMake) {
        p.castled[side] = 1;
        ++p.moveCount[kf];
        ++p.moveCount[rf];
    } else {
        p.castled[side] = 0;
        --p.moveCount[kf];
        --p.moveCount[rf];
        // With both pairs of squares swapped, the code below moves the men back just as it moved
        // them forward.
        Square swap = kf;
        kf = kt;
        kt = swap;
        swap = rf;
        rf = rt;
        rt = swap;
    }

    p.board[kt] = kKing;
    p.color[kt] = side;
    // The king holds slot 0 of its side's piece list, while the rook keeps whatever slot it had.
    p.pieceIndex[kt] = 0;
    p.board[kf] = kNone;
    p.color[kf] = kNeutral;
    p.board[rt] = kRook;
    p.color[rt] = side;
    p.pieceIndex[rt] = p.pieceIndex[rf];
    p.board[rf] = kNone;
    p.color[rf] = kNeutral;
    p.pieceList[side][0] = kt;
    p.pieceList[side][p.pieceIndex[rt]] = rt;
    ToggleHashKey(side, kKing, kf);
    ToggleHashKey(side, kKing, kt);
    ToggleHashKey(side, kRook, rf);
    ToggleHashKey(side, kRook, rt);
    return 1;
}

void EnPassantCapture(Side takenSide, Square from, Square to, int16_t mode) {
    Position& p = pos;
    // The taken pawn stands beside the start square, on the target's file: 44 to 55 takes on 45,
    // and 34 to 25 takes on 35.
    const Square victim = static_cast<Square>(to > from ? to - 10 : to + 10);
    const Side mover = opposite[takenSide];
    // The ply of the capture: ApplyMove has counted it, RetractMove has
    // already taken it off.
    const int ply = mode == kEnPassantRemove ? p.gameLength : p.gameLength + 1;
    // One set of updates serves both modes: -1 takes the pawn off the counts and material, +1 puts
    // it back.
    const int16_t sign = mode == kEnPassantRemove ? -1 : 1;
    if (mode == kEnPassantRemove) {
        if (ply < kGameRecordSize) capturedIndexAtPly[ply] = p.pieceIndex[victim];
        AdjustPieceList(takenSide, victim, kRemoveFromList);
        p.board[victim] = kNone;
        p.color[victim] = kNeutral;
    } else {
        p.board[victim] = kPawn;
        p.color[victim] = takenSide;
        if (ply < kGameRecordSize) {
            InsertInPieceList(takenSide, victim, capturedIndexAtPly[ply]);
        } else {
            AdjustPieceList(takenSide, victim, kAppendToList);
        }
    }
    // The capturing pawn changes file, the taken one leaves its own.
    p.pawnCount[takenSide][FileOf(victim)] = Add16(p.pawnCount[takenSide][FileOf(victim)], sign);
    // The capturing pawn leaves the from file and joins the to file with opposite signs, so its
    // side's total stays the same.
    p.pawnCount[mover][FileOf(from)] = Add16(p.pawnCount[mover][FileOf(from)], sign);
    p.pawnCount[mover][FileOf(to)] = Add16(p.pawnCount[mover][FileOf(to)], -sign);
    p.material[takenSide] = Add16(p.material[takenSide], sign * pieceValue[kPawn]);
    p.pawnMaterial[takenSide] = Add16(p.pawnMaterial[takenSide], sign * 100);
    // XOR undoes itself, so the same three toggles serve for capture and take-back.
    ToggleHashKey(takenSide, kPawn, victim);
    ToggleHashKey(mover, kPawn, from);
    ToggleHashKey(mover, kPawn, to);
    p.epSquare = kNoSquare;
}
