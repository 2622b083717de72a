// SPDX-License-Identifier: GPL-3.0-or-later
// Positional terms of the knight, bishop, rook and queen (the cardinal and the
// marshal are scored as a bishop or a rook plus a knight), the attacked or
// hanging test that each term ends with, and the escape test for a hanging man.
// Every term scores the man on one square for ev.evalSide.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "eval/slider_rays.h"

// FileOf and RankOf looked up: the terms read them for most men, and a
// table costs one load where the division costs several instructions.
struct SquareCoordinates {
    uint8_t file[kSquares];
    uint8_t rank[kSquares];
};
inline constexpr SquareCoordinates squareCoordinates = [] {
    SquareCoordinates c{};
    for (int sq = 0; sq < kSquares; ++sq) {
        c.file[sq] = static_cast<uint8_t>(FileOf(static_cast<Square>(sq)));
        c.rank[sq] = static_cast<uint8_t>(RankOf(static_cast<Square>(sq)));
    }
    return c;
}();

extern const int16_t bishopMobility[16];
extern const int16_t rookMobility[17];

int16_t KnightTerm(Square sq);
int16_t BishopTerm(Square sq);
int16_t RookTerm(Square sq);
int16_t QueenTerm(Square sq);

// The attacked/hanging reading for a man of ev.evalSide on sq whose own
// attack bit is ownBit (0x0800 minor, 0x0400 rook, 0x0200 queen): adds the
// penalty to value and counts hanging men.
void ApplyAttackedTest(Square sq, int16_t ownBit, int16_t& value);

// 1 when the man of ev.evalSide on sq has no square to go to that is safe.
int16_t HasNoSafeMove(Square sq);

// HasNoSafeMove for a man of kOwn (ev.evalSide), known when the code is
// compiled.
template <Side kOwn>
int16_t HasNoSafeMoveOf(Square sq);
extern template int16_t HasNoSafeMoveOf<kWhite>(Square sq);
extern template int16_t HasNoSafeMoveOf<kBlack>(Square sq);

// The same terms with ev.evalSide known to be kOwn when the code is
// compiled, for the full score's loop over a side's men.

template <Side kOwn>
inline void ApplyAttackedTestOf(Square sq, int16_t ownBit, int16_t& value) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    const int16_t a2 = static_cast<int16_t>(ev.attacks[other][sq] & kAttackRankMask);
    if (a2 == 0) return;
    const int16_t a1 = static_cast<int16_t>(ev.attacks[own][sq] & kAttackRankMask);
    // Undefended, or attacked by something cheaper than itself, or by two
    // of its own rank: it is lost unless it moves.
    if (a1 == 0 || a2 > ownBit + 1) {
        value = static_cast<int16_t>(value + ev.pieceHanging);
        ++ev.hangingCount[own];
        if (HasNoSafeMoveOf<kOwn>(sq)) ++ev.hangingCount[own];
    } else if (a2 >= ownBit || a1 < kPawnBit) {
        value = static_cast<int16_t>(value + ev.pieceAttacked);
    }
}

template <Side kOwn>
inline int16_t KnightTermOf(Square sq) {
    int16_t v = analysis.knightTable[kOwn][sq];
    ApplyAttackedTestOf<kOwn>(sq, kMinorBit, v);
    return v;
}

// kLines picks the slider walk: the step walk of SliderRaysOf (false) or the
// walk along the line lists, SliderLinesOf (true); both give the same.
template <Side kOwn, bool kLines = false>
inline int16_t BishopTermOf(Square sq) {
    int16_t v = analysis.bishopTable[kOwn][sq];
    int16_t m = 0;
    if constexpr (kLines)
        SliderLinesOf<kOwn, kBishop>(sq, v, m);
    else
        SliderRaysOf<kOwn, kBishop>(sq, v, m);
    v = static_cast<int16_t>(v + bishopMobility[m]);
    ApplyAttackedTestOf<kOwn>(sq, kMinorBit, v);
    return v;
}

template <Side kOwn, bool kLines = false>
inline int16_t RookTermOf(Square sq) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    int16_t v = ev.rookPhaseBonus;
    int16_t m = 0;
    if constexpr (kLines)
        SliderLinesOf<kOwn, kRook>(sq, v, m);
    else
        SliderRaysOf<kOwn, kRook>(sq, v, m);
    v = static_cast<int16_t>(v + rookMobility[m]);
    const int f = squareCoordinates.file[sq];
    if (pos.pawnCount[own][f] == 0) v = static_cast<int16_t>(v + ev.rookNoOwnPawn);
    if (pos.pawnCount[other][f] == 0) v = static_cast<int16_t>(v + ev.rookNoEnemyPawn);
    if (squareCoordinates.rank[sq] == seventhRank[own] && pos.pawnMaterial[other] > 100)
        v = static_cast<int16_t>(v + 10);
    if (ev.phase > 2) v = static_cast<int16_t>(v + 14 - taxicab[sq][pos.pieceList[other][0]]);
    ApplyAttackedTestOf<kOwn>(sq, kRookBit, v);
    return v;
}

template <Side kOwn>
inline int16_t QueenTermOf(Square sq) {
    const Square enemyKing = pos.pieceList[opposite[kOwn]][0];
    int16_t v = distance[sq][enemyKing] < 3 ? int16_t{12} : int16_t{0};
    if (ev.phase > 2) v = static_cast<int16_t>(v + 14 - taxicab[sq][enemyKing]);
    ApplyAttackedTestOf<kOwn>(sq, kQueenBit, v);
    return v;
}
