// SPDX-License-Identifier: GPL-3.0-or-later
// The node evaluation as the search runs it: compiled into its caller, with
// the score, the check and the bare-king flag handed back in registers.
// EvaluateNode (evaluate.h) is this same code behind a call; the full score
// and the bare-king score stay out of line, only the cheap path and the
// attack tests of the last move are inline.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"

// What the evaluation of a node gives: its score (see EvaluateNode), whether
// the side to move is in check, and whether one side has only its king and
// the other lacks either pawns or pieces.
struct NodeScore {
    int16_t score;
    int16_t inCheck;
    int16_t bareKing;
};

namespace node_eval_detail {

// Whether the node is worth the full score: always next to the root and
// inside the nominal depth, never at the depth itself, and past it only when
// the estimate lies near the window.
inline bool WantsFullScore(int16_t ply, int16_t alpha, int16_t beta, int16_t estimate) {
    const int depth = iterationDepth;
    if (ply == 1 || ply < depth) return true;
    // Compared in full int width: a wide xwndw must widen the band, not wrap.
    if (ply == depth + 1 || ply == depth + 2)
        return alpha - ev.xwndw < estimate && estimate < beta + ev.xwndw;
    if (ply > depth + 2) return alpha - 25 <= estimate && estimate <= beta + 25;
    return false;
}

// WantsFullScore as a band around the window: a node at `ply` wants the
// full score when alpha - band < estimate < beta + band. The band depends on
// the ply alone, so the search works it out once for all the children of a
// node. Always is a band wider, never one narrower, than any window.
constexpr int kAlwaysFullBand = 1 << 20;
constexpr int kNeverFullBand = -(1 << 20);

inline int FullScoreBand(int16_t ply) {
    const int depth = iterationDepth;
    if (ply == 1 || ply < depth) return kAlwaysFullBand;
    if (ply == depth + 1 || ply == depth + 2) return ev.xwndw;
    if (ply > depth + 2) return 26;  // alpha - 25 <= estimate <= beta + 25
    return kNeverFullBand;
}

inline bool InFullScoreBand(int16_t alpha, int16_t beta, int16_t estimate, int band) {
    return alpha - band < estimate && estimate < beta + band;
}

// The two attack tests of a node whose parent the search has searched,
// answered from the last move alone where that is exact.
//
// Before the last move the king of the side now to move was not attacked
// (the parent would have been refused), nor was the mover's king when the
// parent was not in check. A move of a man other than the king, and not an
// en passant capture, changes what attacks a king only on the line through
// its from-square and by what the man reaches from its to-square; those few
// rays are looked at and nothing else.
//
// A step of the mover's king leaves its own attack test to the full test,
// but the other one is still exact: the king that stepped reaches nothing
// that matters (next to the other king it could be taken, which is tested
// first), so only the line through its from-square can have opened. A
// castling moves a rook as well and is left to the full test.
//
// Returns whether the side to move can take the mover's king (0, 1, or -1 when
// only the full test can tell) and sets ownKingKnown when the last move is one
// whose rays tell whether the side to move is in check (OwnKingAfterLastMove);
// that is asked only by a node that needs to know, and only once it knows that
// the mover's king cannot be taken.

// Whether the man of `side` on t attacks the king on `king`: 0 or 1; always 0
// for a king, which reaches nothing here (see AttacksAfterLastMove).
[[gnu::always_inline]] inline int16_t ArrivedManAttacks(Side side, PieceKind kind, Square t,
                                                        Square king) {
    const uint8_t reach = squareRelations.bits[t][king] & reachRelations[kind];
    if (reach == 0) return 0;
    if (kind == kPawn) {
        const JumpRow& captures = jumpRows[moveClass[side][kPawn]][t];
        for (int j = 0; j < captures.count; ++j)
            if (captures.square[j] == king) return 1;
        return 0;
    }
    if ((reach & kKnightJump) != 0) return 1;
    return LineAttackToward(king, t, side);
}

// Whether `side` can take the mover's king on `king` after the mover, in
// check before its move (from `from`, of a man other than the king, not en
// passant), answered from the two last moves, or -1 when only the full test
// can tell. Out of line: a parent in check is the rarer case.
int16_t MoverKingAfterCheck(Side side, Square king, Square from);

[[gnu::always_inline]] inline int16_t AttacksAfterLastMove(Side side, int16_t ply, Square enemyKing,
                                                           bool& ownKingKnown, int16_t parent) {
    ownKingKnown = false;
    const Square f = pos.lastMoveFrom;
    const Square t = pos.lastMoveTo;
    if (parent == kParentUnknown || f < 0 || t < 0) return -1;
    const PieceKind mover = pos.board[t];
    if (mover == kKing) {
        // A castling moves the king three files, a step one square.
        ownKingKnown = t - f != 3 && f - t != 3;
        return -1;
    }
    // A pawn moves by 9, 10, 11 or 20 squares: by an odd number only when it
    // changes file.
    if (mover == kPawn && ((t - f) & 1) != 0) {
        // A pawn's diagonal move onto an empty square was en passant: it
        // emptied a third square. The game record tells.
        const int16_t n = pos.gameLength;
        if (n <= 0 || n >= kGameRecordSize || gameRecord[n].capturedSide == kNeutral) return -1;
    }
    ownKingKnown = true;
    if (parent == kParentNotInCheck) {
        return (squareRelations.bits[f][enemyKing] & kAnyLine) != 0
                   ? LineAttackToward(enemyKing, f, side)
                   : int16_t{0};
    }
    // The mover was in check; the node two plies up was searched too.
    return ply >= 3 ? MoverKingAfterCheck(side, enemyKing, f) : int16_t{-1};
}

// Whether the side to move is in check, after a last move for which
// AttacksAfterLastMove found ownKingKnown and by which the mover's king
// cannot be taken.
[[gnu::always_inline]] inline int16_t OwnKingAfterLastMove(Side side, Square ownKing) {
    const Square f = pos.lastMoveFrom;
    const Square t = pos.lastMoveTo;
    const PieceKind mover = pos.board[t];
    const Side moverSide = opposite[side];
    const auto& relation = squareRelations.bits;
    int16_t attacked = 0;
    if ((relation[f][ownKing] & kAnyLine) != 0) attacked = LineAttackToward(ownKing, f, moverSide);
    if (attacked == 0) attacked = ArrivedManAttacks(moverSide, mover, t, ownKing);
    return attacked;
}

// The full path: both attack maps and the full score, which replaces
// `score`; returns whether `side` is in check.
int16_t ScoreInFull(Side side, Square ownKing, int16_t& score);

// The score of a node with a bare king, which replaces `score`.
void ScoreBareKing(Side side, int16_t& score);

}  // namespace node_eval_detail

// Scores the node for `side` at `ply` exactly as EvaluateNode does, with
// lastMoveChange for its incrementalScore and fullBand the FullScoreBand of
// its ply, and parent what ev.parentCheck[ply] says of the parent (the search
// hands it over directly). A king that can be taken gives 10001 - ply with
// inCheck 0.
[[gnu::always_inline]] inline NodeScore ScoreNode(Side side, int16_t ply, int16_t alpha,
                                                  int16_t beta, int16_t lastMoveChange,
                                                  int fullBand, int16_t parent) {
    using namespace node_eval_detail;
    NodeScore result{0, 0, 0};
    const Side opponent = opposite[side];
    int16_t s = static_cast<int16_t>(pos.material[side] - pos.material[opponent] -
                                     ev.positionalScore[ply - 1] - lastMoveChange);
    ev.hangingCount[0] = ev.hangingCount[1] = 0;

    const auto pieceMaterialOf = [](Side of) {
        return static_cast<int16_t>(pos.material[of] - pos.pawnMaterial[of] - kBareKingMaterial);
    };
    // Rare: the rest of the test waits for a side with only its king.
    bool bare = false;
    if (pos.material[kWhite] == kBareKingMaterial || pos.material[kBlack] == kBareKingMaterial)
        [[unlikely]] {
        const bool whiteBare = pos.material[kWhite] == kBareKingMaterial &&
                               (pos.pawnMaterial[kBlack] == 0 || pieceMaterialOf(kBlack) == 0);
        const bool blackBare = pos.material[kBlack] == kBareKingMaterial &&
                               (pos.pawnMaterial[kWhite] == 0 || pieceMaterialOf(kWhite) == 0);
        bare = whiteBare || blackBare;
    }
    result.bareKing = bare ? 1 : 0;

    const Square ownKing = pos.pieceList[side][0];
    const Square enemyKing = pos.pieceList[opponent][0];
    bool ownKingKnown;
    const int16_t moverKing = AttacksAfterLastMove(side, ply, enemyKing, ownKingKnown, parent);
    const bool kingCapture = moverKing >= 0 ? moverKing != 0 : SquareAttacked(enemyKing, side) != 0;
    // The attack test tells whether the king can be taken just as the attack
    // map would, and a node that ends there needs no map.
    if (kingCapture) {
        result.score = static_cast<int16_t>(10001 - ply);
        return result;
    }
    int16_t inCheck;
    if (!bare && InFullScoreBand(alpha, beta, s, fullBand)) {
        inCheck = ScoreInFull(side, ownKing, s);
    } else {
        inCheck =
            ownKingKnown ? OwnKingAfterLastMove(side, ownKing) : SquareAttacked(ownKing, opponent);
        if (bare) ScoreBareKing(side, s);
    }
    result.inCheck = inCheck;

    ev.positionalScore[ply] = static_cast<int16_t>(s - pos.material[side] + pos.material[opponent]);
    // Before the first move of a search lastMoveTo is -1: no man is known to
    // have given the check, so nothing is recorded.
    ev.checkingPiece[ply - 1] =
        (inCheck && pos.lastMoveTo >= 0) ? pos.pieceIndex[pos.lastMoveTo] : int16_t{0};
    result.score = BoundStaticScore(s);
    return result;
}
