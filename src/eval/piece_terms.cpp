#include "eval/piece_terms.h"

#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "eval/slider_rays.h"

// Indexed by the number of empty squares the lines reach.
const int16_t bishopMobility[16] = {-2, 0, 2, 4, 6, 8, 10, 12, 13, 14, 15, 16, 16, 16, 16, 16};
const int16_t rookMobility[17] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 14, 14, 14, 14, 14, 14, 14};

void ApplyAttackedTest(Square sq, int16_t ownBit, int16_t& value) {
    const int16_t a2 = static_cast<int16_t>(ev.attacks[ev.evalOpponent][sq] & kAttackRankMask);
    if (a2 == 0) return;
    const int16_t a1 = static_cast<int16_t>(ev.attacks[ev.evalSide][sq] & kAttackRankMask);
    // Undefended, or attacked by something cheaper than itself, or by two
    // of its own rank: it is lost unless it moves.
    if (a1 == 0 || a2 > ownBit + 1) {
        value = static_cast<int16_t>(value + ev.pieceHanging);
        ++ev.hangingCount[ev.evalSide];
        if (HasNoSafeMove(sq)) ++ev.hangingCount[ev.evalSide];
    } else if (a2 >= ownBit || a1 < kPawnBit) {
        value = static_cast<int16_t>(value + ev.pieceAttacked);
    }
}

int16_t KnightTerm(Square sq) {
    int16_t v = analysis.knightTable[ev.evalSide][sq];
    ApplyAttackedTest(sq, kMinorBit, v);
    return v;
}

int16_t BishopTerm(Square sq) {
    int16_t v = analysis.bishopTable[ev.evalSide][sq];
    int16_t m = 0;
    SliderRays(sq, v, m);
    v = static_cast<int16_t>(v + bishopMobility[m]);
    ApplyAttackedTest(sq, kMinorBit, v);
    return v;
}

int16_t RookTerm(Square sq) {
    int16_t v = ev.rookPhaseBonus;
    int16_t m = 0;
    SliderRays(sq, v, m);
    v = static_cast<int16_t>(v + rookMobility[m]);
    const int16_t f = FileOf(sq);
    if (pos.pawnCount[ev.evalSide][f] == 0) v = static_cast<int16_t>(v + ev.rookNoOwnPawn);
    if (pos.pawnCount[ev.evalOpponent][f] == 0) v = static_cast<int16_t>(v + ev.rookNoEnemyPawn);
    if (pos.pawnMaterial[ev.evalOpponent] > 100 && RankOf(sq) == seventhRank[ev.evalSide])
        v = static_cast<int16_t>(v + 10);
    if (ev.phase > 2)
        v = static_cast<int16_t>(v + 14 - taxicab[sq][pos.pieceList[ev.evalOpponent][0]]);
    ApplyAttackedTest(sq, kRookBit, v);
    return v;
}

int16_t QueenTerm(Square sq) {
    const Square enemyKing = pos.pieceList[ev.evalOpponent][0];
    int16_t v = distance[sq][enemyKing] < 3 ? int16_t{12} : int16_t{0};
    if (ev.phase > 2) v = static_cast<int16_t>(v + 14 - taxicab[sq][enemyKing]);
    ApplyAttackedTest(sq, kQueenBit, v);
    return v;
}

int16_t HasNoSafeMove(Square sq) {
    const PieceKind k = pos.board[sq];
    const int16_t c = moveClass[ev.evalSide][k];
    const int16_t* own = ev.attacks[ev.evalSide];
    const int16_t* enemy = ev.attacks[ev.evalOpponent];
    if (k == kPawn) {
        // A push that the own side holds at least as well, or a capture.
        const Square t = nextSquare[c][sq][sq];
        if (pos.color[t] == kNeutral) {
            if (own[t] >= enemy[t]) return 0;
            if (enemy[t] < kPawnBit) {
                const Square t2 = nextSquare[c][sq][t];
                if (pos.color[t2] == kNeutral && own[t2] >= enemy[t2]) return 0;
            }
        }
        const Square c1 = nextRay[c][sq][sq];
        if (c1 != sq) {
            if (pos.color[c1] == ev.evalOpponent) return 0;
            const Square c2 = nextRay[c][sq][c1];
            if (c2 != sq && pos.color[c2] == ev.evalOpponent) return 0;
        }
        return 1;
    }
    Square u = nextSquare[c][sq][sq];
    while (u != sq) {
        if (pos.color[u] != ev.evalSide) {
            if (enemy[u] == 0) return 0;      // a square the opponent does not reach
            if (pos.board[u] >= k) return 0;  // a capture of an equal or higher kind number
        }
        u = pos.color[u] == kNeutral ? nextSquare[c][sq][u] : nextRay[c][sq][u];
    }
    return 1;
}
