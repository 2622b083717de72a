// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/king_term.h"

#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"

// By the number of threatened approach squares.
const int16_t kingThreat[36] = {0,   -8,  -20, -36, -52, -68, -80, -80, -80, -80, -80, -80,
                                -80, -80, -80, -80, -80, -80, -80, -80, -80, -80, -80, -80,
                                -80, -80, -80, -80, -80, -80, -80, -80, -80, -80, -80, -80};

namespace {

// Counts the approach squares on one family of lines that the opponent's
// men of that family already reach; a square only guarded against costs 3.
void ScanApproaches(Square sq, int16_t row, int16_t bits, bool slides, int& count, int16_t& value) {
    const int16_t* own = ev.attacks[ev.evalSide];
    const int16_t* enemy = ev.attacks[ev.evalOpponent];
    Square u = nextSquare[row][sq][sq];
    while (u != sq) {
        if ((enemy[u] & bits) != 0 && pos.color[u] != ev.evalOpponent) {
            if (own[u] == 0 || (enemy[u] & kAttackCountMask) > 1)
                ++count;
            else
                value = static_cast<int16_t>(value - 3);
        }
        u = (slides && pos.color[u] == kNeutral) ? nextSquare[row][sq][u] : nextRay[row][sq][u];
    }
}

}  // namespace

int16_t KingTerm(Square sq) {
    const Side own = ev.evalSide;
    const Side other = ev.evalOpponent;
    int16_t v = analysis.kingTable[own][sq];
    // In the opening the scan waits until the opponent's minors are out.
    if (ev.kingSafetyWeight > 0 && (analysis.minorsDeveloped[other] == 1 || ev.phase > 0))
        KingExposure(sq, v);

    return own == kWhite ? king_term_detail::KingRestOf<kWhite>(sq, v)
                         : king_term_detail::KingRestOf<kBlack>(sq, v);
}

void KingExposure(Square sq, int16_t& value) {
    const Side own = ev.evalSide;
    const Side other = ev.evalOpponent;
    const int16_t weight = ev.kingSafetyWeight;
    int count = 0;
    if (pos.bishopCount[other] + pos.queenCount[other] + pos.cardinalCount[other] > 0)
        ScanApproaches(sq, kBishop, kBishopBit | kQueenBit, true, count, value);
    if (pos.rookCount[other] + pos.queenCount[other] + pos.marshalCount[other] > 0)
        ScanApproaches(sq, kRook, kRookBit | kQueenBit, true, count, value);
    if (pos.knightCount[other] + pos.cardinalCount[other] + pos.marshalCount[other] > 0)
        ScanApproaches(sq, kKnight, kKnightBit, false, count, value);
    if (count > 35) count = 35;
    value = static_cast<int16_t>(value + kingThreat[count] * weight / 16);

    // The squares around the king: held by the opponent, or hit by its queen
    // with support where only the king defends.
    const int16_t* ownRow = ev.attacks[own];
    const int16_t* enemyRow = ev.attacks[other];
    count = 0;
    bool pawnNear = false;
    for (Square u = nextRay[kKing][sq][sq]; u != sq; u = nextRay[kKing][sq][u]) {
        if (pos.board[u] == kPawn) pawnNear = true;
        if (enemyRow[u] > ownRow[u]) {
            ++count;
            if ((enemyRow[u] & kQueenBit) != 0 && enemyRow[u] > kQueenBit + 1 &&
                ownRow[u] < kQueenBit)
                value = static_cast<int16_t>(value - 4 * weight);
        }
    }
    if (!pawnNear) value = static_cast<int16_t>(value - weight);
    if (count > 1) value = static_cast<int16_t>(value - weight);
}
