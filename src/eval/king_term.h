// SPDX-License-Identifier: GPL-3.0-or-later
// The positional term of a king: its square value, the safety scan of its
// approaches while an attack is possible, castling, open files near it and
// the attacked test.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_terms.h"
#include "eval/position_analysis.h"
#include "eval/slider_rays.h"

extern const int16_t kingThreat[36];

// The king of ev.evalSide on sq.
int16_t KingTerm(Square sq);

// Adds the safety terms of the king of ev.evalSide on sq to value.
void KingExposure(Square sq, int16_t& value);

// KingTerm for the king of kOwn (ev.evalSide), known when the code is
// compiled, for the full score's loop over a side's men; the approaches are
// read from the line lists and the jump rows instead of the move tables'
// chains. The same value and hanging count.
template <Side kOwn>
inline int16_t KingTermOf(Square sq);

namespace king_term_detail {

// Files looked at for missing pawns besides the king's own, by the king's
// file; -1 ends a list. A king on the i-file looks at h and j, on the j-file
// at i.
inline constexpr int16_t kNearFiles[kFiles][2] = {
    {1, -1}, {0, -1}, {0, 1}, {2, -1}, {5, -1}, {7, 6}, {7, -1}, {6, -1}, {7, 9}, {8, -1},
};

template <Side kOwn>
inline void OpenFileTestsOf(int file, int16_t& value) {
    if (pos.pawnCount[kOwn][file] == 0) value = static_cast<int16_t>(value + ev.kingNoOwnPawn);
    if (pos.pawnCount[opposite[kOwn]][file] == 0)
        value = static_cast<int16_t>(value + ev.kingNoEnemyPawn);
}

// One approach square that the opponent's men of the family reach: a
// threat, or only 3 off where it is guarded and reached once.
template <Side kOwn>
inline void ApproachOf(Square u, int16_t bits, int& count, int16_t& value) {
    constexpr Side other = opposite[kOwn];
    const int16_t enemy = ev.attacks[other][u];
    if ((enemy & bits) != 0 && pos.color[u] != other) {
        if (ev.attacks[kOwn][u] == 0 || (enemy & kAttackCountMask) > 1)
            ++count;
        else
            value = static_cast<int16_t>(value - 3);
    }
}

// Each line up to and including its first man.
template <Side kOwn>
inline void ScanLinesOf(const SliderLineSet& set, int16_t bits, int& count, int16_t& value) {
    for (int l = 0; l < set.count; ++l) {
        for (const uint8_t* p = set.line[l].square;; ++p) {
            const Square u = *p;
            if (u == kLineEnd) break;
            ApproachOf<kOwn>(u, bits, count, value);
            if (pos.color[u] != kNeutral) break;
        }
    }
}

template <Side kOwn>
inline void KingExposureOf(Square sq, int16_t& value) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    const int16_t weight = ev.kingSafetyWeight;
    int count = 0;
    if (pos.bishopCount[other] + pos.queenCount[other] + pos.cardinalCount[other] > 0)
        ScanLinesOf<kOwn>(sliderLines[0][sq], kBishopBit | kQueenBit, count, value);
    if (pos.rookCount[other] + pos.queenCount[other] + pos.marshalCount[other] > 0)
        ScanLinesOf<kOwn>(sliderLines[1][sq], kRookBit | kQueenBit, count, value);
    if (pos.knightCount[other] + pos.cardinalCount[other] + pos.marshalCount[other] > 0) {
        const JumpRow& jumps = jumpRows[kKnight][sq];
        for (int j = 0; j < jumps.count; ++j) ApproachOf<kOwn>(jumps.square[j], kKnightBit, count, value);
    }
    if (count > 35) count = 35;
    value = static_cast<int16_t>(value + kingThreat[count] * weight / 16);

    // The squares around the king: held by the opponent, or hit by its queen
    // with support where only the king defends.
    const int16_t* ownRow = ev.attacks[own];
    const int16_t* enemyRow = ev.attacks[other];
    count = 0;
    bool pawnNear = false;
    const JumpRow& ring = jumpRows[kKing][sq];
    for (int j = 0; j < ring.count; ++j) {
        const Square u = ring.square[j];
        if (pos.board[u] == kPawn) pawnNear = true;
        if (enemyRow[u] > ownRow[u]) {
            ++count;
            if ((enemyRow[u] & kQueenBit) != 0 && enemyRow[u] > kQueenBit + 1 && ownRow[u] < kQueenBit)
                value = static_cast<int16_t>(value - 4 * weight);
        }
    }
    if (!pawnNear) value = static_cast<int16_t>(value - weight);
    if (count > 1) value = static_cast<int16_t>(value - weight);
}

// What follows the safety scan: castling, open files near the king and the
// attacked test, added to v.
template <Side kOwn>
inline int16_t KingRestOf(Square sq, int16_t v) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    if (pos.castled[own])
        v = static_cast<int16_t>(v + ev.kingCastledBonus);
    else if (pos.moveCount[kingStart[own]] != 0)
        v = static_cast<int16_t>(v + ev.kingMovedPenalty);

    const int f = squareCoordinates.file[sq];
    king_term_detail::OpenFileTestsOf<kOwn>(f, v);
    for (int16_t near : king_term_detail::kNearFiles[f]) {
        if (near < 0) break;
        king_term_detail::OpenFileTestsOf<kOwn>(near, v);
    }

    const int16_t a2 = static_cast<int16_t>(ev.attacks[other][sq] & kAttackRankMask);
    if (a2 > 0) {
        const int16_t a1 = static_cast<int16_t>(ev.attacks[own][sq] & kAttackRankMask);
        if (a1 == 0 || a2 > kKingBit + 1) {
            v = static_cast<int16_t>(v + ev.pieceHanging);
            ++ev.hangingCount[own];
        } else {
            v = static_cast<int16_t>(v + ev.pieceAttacked);
        }
    }
    return v;
}

}  // namespace king_term_detail

template <Side kOwn>
inline int16_t KingTermOf(Square sq) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    int16_t v = analysis.kingTable[own][sq];
    // In the opening the scan waits until the opponent's minors are out.
    if (ev.kingSafetyWeight > 0 && (analysis.minorsDeveloped[other] == 1 || ev.phase > 0))
        king_term_detail::KingExposureOf<kOwn>(sq, v);
    return king_term_detail::KingRestOf<kOwn>(sq, v);
}
