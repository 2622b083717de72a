// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/hash_keys.h"
#include "board/move_tables.h"
#include "board/position_bookkeeping.h"
#include "eval/bare_king.h"
#include "eval/evaluate_node.h"
#include "eval/king_term.h"
#include "eval/pawn_term.h"
#include "eval/piece_terms.h"

EvalState ev;
int16_t iterationDepth = 0;

namespace {

int16_t PieceMaterialOf(Side s) {
    return static_cast<int16_t>(pos.material[s] - pos.pawnMaterial[s] - kBareKingMaterial);
}

// The phase from the pieces of both sides together: 0 with more than 6600,
// 10 below 1400, linear in between.
int16_t PhaseFor(int total) {
    if (total > 6600) return 0;
    if (total < 1400) return 10;
    return static_cast<int16_t>((6600 - total) / 520);
}

int16_t LatePhaseFor(int total) {
    if (total > 3600) return 0;
    if (total < 1400) return 10;
    return static_cast<int16_t>((3600 - total) / 220);
}

template <Side kScored>
int16_t TermOf(Square sq, Side sideToMove, const int16_t* fileTerms) {
    // Pawns first: about half of the men, and a test is cheaper than the
    // jump through the table of the switch.
    const PieceKind k = pos.board[sq];
    if (k == kPawn) return PawnTermOf<kScored, true>(sq, sideToMove, fileTerms);
    switch (k) {
        case kKnight:
            return KnightTermOf<kScored>(sq);
        case kBishop:
            return BishopTermOf<kScored, true>(sq);
        case kRook:
            return RookTermOf<kScored, true>(sq);
        case kQueen:
            return QueenTermOf<kScored>(sq);
        case kKing:
            return KingTermOf<kScored>(sq);
        case kCardinal: {
            const int16_t bishopHalf = BishopTermOf<kScored, true>(sq);
            return static_cast<int16_t>(bishopHalf + KnightTermOf<kScored>(sq));
        }
        case kMarshal: {
            const int16_t rookHalf = RookTermOf<kScored, true>(sq);
            return static_cast<int16_t>(rookHalf + KnightTermOf<kScored>(sq));
        }
        default:
            return 0;
    }
}

// The sum of the terms of kScored's men, each also stored in squareValue.
// The sum wraps to 16 bits once at the end, as it would after every man.
template <Side kScored>
int SideTerms(Side sideToMove) {
    ev.evalSide = kScored;
    ev.evalOpponent = opposite[kScored];
    alignas(16) int16_t fileTerms[kFiles + 6];
    PawnFileTermsOf(pos.pawnCount[kScored], ev.pawnDoubled, fileTerms);
    int sum = 0;
    // The king, entry 0, comes last.
    for (int i = pos.lastPiece[kScored]; i >= 0; --i) {
        const Square sq = pos.pieceList[kScored][i];
        const int16_t v = TermOf<kScored>(sq, sideToMove, fileTerms);
        sum += v;
        pos.squareValue[sq] = v;
    }
    AddHomeBlocked<kScored>(sum);
    return sum;
}

}  // namespace

int16_t EvaluateNode(Side side, int16_t ply, int16_t alpha, int16_t beta, int16_t incrementalScore,
                     int16_t& bareKingFlag, int16_t& inCheck) {
    const NodeScore r = ScoreNode(side, ply, alpha, beta, incrementalScore,
                                  node_eval_detail::FullScoreBand(ply), ev.parentCheck[ply]);
    bareKingFlag = r.bareKing;
    // A king that can be taken ends the evaluation before the check test:
    // inCheck is then left as it was.
    if (r.score != 10001 - ply) inCheck = r.inCheck;
    return r.score;
}

// Whether `side` can take the mover's king on `king` after the mover, in
// check before its move (from `from`, of a man other than the king, not en
// passant), answered from the two last moves, or -1 when only the full test
// can tell. The node two plies up was searched, so the king was not attacked
// there; the move from it (side's, the one before the last) and the last one
// changed what reaches the king only through the squares they emptied and by
// the man that side's move brought: a man of side that attacks the king now
// is that man, or the first man past one of the two emptied squares on a line
// from the king. A castling or an en passant capture before the last move
// empties more squares, and a king that moved there reaches by its steps:
// those are left to the full test.
int16_t node_eval_detail::MoverKingAfterCheck(Side side, Square king, Square from) {
    const int n = pos.gameLength;
    if (n < 2 || n >= kGameRecordSize) return -1;
    const GameRecord& before = gameRecord[n - 1];
    const auto f = static_cast<Square>(before.move >> 8);
    const auto t = static_cast<Square>(before.move & 0xFF);
    if (f >= kSquares || t >= kSquares || before.capturedSide == side) return -1;
    // En passant steps 9 or 11 squares onto an empty square; no other pawn
    // move steps an odd number onto one.
    const bool mayBeEnPassant = before.capturedSide == kNeutral && ((t - f) & 1) != 0;
    const auto& relation = squareRelations.bits;
    int16_t attacked = 0;
    if (pos.color[t] == side) {
        const PieceKind arrived = pos.board[t];
        if (arrived == kKing || (arrived == kPawn && mayBeEnPassant)) return -1;
        attacked = node_eval_detail::ArrivedManAttacks(side, arrived, t, king);
    } else if (mayBeEnPassant) {
        // Taken on its square by the last move: what moved there is not known.
        return -1;
    }
    if (attacked == 0 && (relation[f][king] & kAnyLine) != 0)
        attacked = LineAttackToward(king, f, side);
    if (attacked == 0 && (relation[from][king] & kAnyLine) != 0)
        attacked = LineAttackToward(king, from, side);
    return attacked;
}

int16_t node_eval_detail::ScoreInFull(Side side, Square ownKing, int16_t& score) {
    SettlePieceLists();
    FillAttackMaps(ev.attacks[kWhite], ev.attacks[kBlack]);
    const int16_t inCheck = ev.attacks[opposite[side]][ownKing] > 0 ? 1 : 0;
    FullScore(side, score);
    return inCheck;
}

void node_eval_detail::ScoreBareKing(Side side, int16_t& score) {
    SettlePieceLists();
    SetPhaseWeights();
    BareKingScore(side, ev.pieceMaterial, score);
}

void FullScore(Side side, int16_t& score) {
    SetPhaseWeights();
    const Side opponent = opposite[side];
    int16_t total[2];
    ev.hangingCount[0] = ev.hangingCount[1] = 0;
    PrepareLineWalks();

    total[kWhite] = static_cast<int16_t>(SideTerms<kWhite>(side));
    total[kBlack] = static_cast<int16_t>(SideTerms<kBlack>(side));

    if (ev.hangingCount[side] > 1)
        total[side] = static_cast<int16_t>(total[side] + ev.severalHanging);
    if (ev.hangingCount[opponent] > 1)
        total[opponent] = static_cast<int16_t>(total[opponent] + ev.severalHanging);

    // The 10 is the worth of having the move.
    int16_t s = static_cast<int16_t>(pos.material[side] - pos.material[opponent] + total[side] -
                                     total[opponent] + 10);

    if (ev.randomSpread != 0) {
        // The generator's 16-bit result read as signed: 32768 becomes -32768.
        const int16_t draw = static_cast<int16_t>(NextRandom());
        s = static_cast<int16_t>(s + draw % ev.randomSpread);
    }

    // A side without pawns needs enough pieces to win: too little scores as a
    // draw, a small lead counts half.
    if (s > 0 && pos.pawnMaterial[side] == 0) {
        if (ev.pieceMaterial[side] < 550)
            s = 0;
        else if (s < 550)
            s = static_cast<int16_t>(s / 2);
    }
    if (s < 0 && pos.pawnMaterial[opponent] == 0) {
        if (ev.pieceMaterial[opponent] < 550)
            s = 0;
        else if (-s < 550)
            s = static_cast<int16_t>(s / 2);
    }

    if (pos.material[opponent] == kBareKingMaterial && ev.pieceMaterial[side] > 355)
        s = static_cast<int16_t>(s + 200);
    if (pos.material[side] == kBareKingMaterial && ev.pieceMaterial[opponent] > 355)
        s = static_cast<int16_t>(s - 200);
    score = s;
}

namespace {

// The phase and the weights that follow it, for a phase p that differs from
// the one in force; total is both sides' piece material.
[[gnu::noinline]] void SetWeightsForPhase(int16_t p, int total) {
    ev.phase = p;
    ev.latePhase = LatePhaseFor(total);
    ev.knightNearEnemy = static_cast<int16_t>((p + 2) / 3);
    ev.knightOutpost = static_cast<int16_t>((p + 6) / 2);
    ev.bishopOutpost = static_cast<int16_t>((p + 6) / 2);
    ev.nearKingWeight = static_cast<int16_t>((10 - p) / 2);
    ev.pawnAdvanceFactor = static_cast<int16_t>(p + 10);
    ev.pawnIsolatedFactor = 7;
    ev.pawnShelter = static_cast<int16_t>(10 - p);
    ev.pawnPhaseBonus = p;
    ev.bishopPhaseBonus = static_cast<int16_t>(2 * p);
    ev.pawnHomeBlocked = -15;
    ev.pawnDoubled = -14;
    ev.pawnWeakOpen = -4;
    ev.pawnWeakBlocked = -4;
    ev.rookPhaseBonus = static_cast<int16_t>(6 * p);
    ev.rookNoOwnPawn = 10;
    ev.rookNoEnemyPawn = 4;
    ev.xrayBonus = static_cast<int16_t>(p + 8);
    ev.pinBonus = 10;
    ev.pieceAttacked = -6;
    ev.pieceHanging = -8;
    ev.severalHanging = -12;
    ev.kingNoOwnPawn = static_cast<int16_t>((3 * p - 30) / 2);
    ev.kingNoEnemyPawn = static_cast<int16_t>(ev.kingNoOwnPawn / 2);
    ev.kingSafetyWeight = static_cast<int16_t>(p < 8 ? 16 - 2 * p : 0);
    ev.kingCastledBonus = static_cast<int16_t>(10 - p);
    ev.kingMovedPenalty = static_cast<int16_t>(-40 / (p + 1));
}

}  // namespace

void SetPhaseWeights() {
    ev.pieceMaterial[kWhite] = PieceMaterialOf(kWhite);
    ev.pieceMaterial[kBlack] = PieceMaterialOf(kBlack);
    const int total = ev.pieceMaterial[kWhite] + ev.pieceMaterial[kBlack];
    const int16_t p = PhaseFor(total);
    if (p != ev.phase) SetWeightsForPhase(p, total);
}
