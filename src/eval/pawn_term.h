// SPDX-License-Identifier: GPL-3.0-or-later
// The positional term of a pawn: its square value, structure penalties, the
// bonus of a pawn with no enemy pawn on its file, and the attacked test.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_terms.h"
#include "eval/position_analysis.h"

extern const int16_t isolatedPawn[kFiles];

namespace pawn_term_detail {

// The values of isolatedPawn by file, padded to two registers of 8 lanes.
alignas(16) inline constexpr int16_t isolatedPawnLanes[16] = {-8,  -12, -16, -20, -24,
                                                              -24, -20, -16, -12, -8};

}  // namespace pawn_term_detail
extern const int16_t backwardPawn[16];
extern const int16_t passedNoPieces[8];
extern const int16_t passedClear[8];
extern const int16_t passedHindered[8];
extern const int16_t passedBlocked[8];

// The pawn of ev.evalSide on sq, in a position with sideToMove to move.
int16_t PawnTerm(Square sq, Side sideToMove);

// PawnTerm with ev.evalSide known to be kOwn when the code is compiled, for
// the full score's loop over a side's men. With kFileTerms the isolated or
// doubled term of the pawn's file is read from fileTerms (made by
// PawnFileTerms), and the blocked home pawn is left out: the full score adds
// it afterwards with AddHomeBlocked, which spares every other pawn the test.
template <Side kOwn, bool kFileTerms = false>
inline int16_t PawnTermOf(Square sq, Side sideToMove, const int16_t* fileTerms = nullptr);

// The structure term by file of side's pawns, into fileTerms[0..kFiles + 5]
// (16-byte aligned): isolatedPawn for a file whose neighbours hold no pawn of
// side, else ev.pawnDoubled for a file that holds more than one, else 0. Any
// file counts, with a pawn on it or not: the term is read only for files
// that have one. The entries past the last file are left undefined.
void PawnFileTerms(Side side, int16_t* fileTerms);

// PawnFileTerms from the pawn counts by file and the doubled weight, inline
// for the full score.
inline void PawnFileTermsOf(const int16_t* counts, int16_t doubledWeight, int16_t* fileTerms) {
    static_assert(kFiles == 10);
    const int16_t* const isolated = pawn_term_detail::isolatedPawnLanes;
    // The counts as bytes, one lane a file and zero past the last file.
    int32_t lastTwo;
    std::memcpy(&lastTwo, counts + 8, sizeof lastTwo);
    const __m128i files = _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(counts)),
                                          _mm_cvtsi32_si128(lastTwo));
    const __m128i zero = _mm_setzero_si128();
    // No pawn on the file to the left nor on the one to the right (none
    // beyond the edge files).
    const __m128i alone = _mm_and_si128(_mm_cmpeq_epi8(_mm_slli_si128(files, 1), zero),
                                        _mm_cmpeq_epi8(_mm_srli_si128(files, 1), zero));
    const __m128i several = _mm_cmpgt_epi8(files, _mm_set1_epi8(1));
    const __m128i doubled = _mm_set1_epi16(doubledWeight);
    const auto terms = [&](__m128i alone16, __m128i several16, const int16_t* isolatedLanes) {
        return _mm_or_si128(
            _mm_and_si128(alone16, _mm_load_si128(reinterpret_cast<const __m128i*>(isolatedLanes))),
            _mm_andnot_si128(alone16, _mm_and_si128(several16, doubled)));
    };
    _mm_store_si128(reinterpret_cast<__m128i*>(fileTerms),
                    terms(_mm_unpacklo_epi8(alone, alone), _mm_unpacklo_epi8(several, several), isolated));
    _mm_store_si128(reinterpret_cast<__m128i*>(fileTerms + 8),
                    terms(_mm_unpackhi_epi8(alone, alone), _mm_unpackhi_epi8(several, several), isolated + 8));
}

namespace pawn_term_detail {

template <Side kOwn>
inline bool HomeBlocked(Square sq);

}  // namespace pawn_term_detail

// Adds ev.pawnHomeBlocked to sum and to the stored term of each pawn of kOwn
// that stands blocked on its home square (the part of the pawn's term that
// PawnTermOf with kFileTerms leaves out).
template <Side kOwn>
inline void AddHomeBlocked(int& sum) {
    constexpr Square first = kOwn == kWhite ? 14 : 64;
    for (Square sq = first; sq < first + 2; ++sq) {
        if (pos.board[sq] == kPawn && pos.color[sq] == kOwn && pawn_term_detail::HomeBlocked<kOwn>(sq)) {
            sum += ev.pawnHomeBlocked;
            pos.squareValue[sq] = static_cast<int16_t>(pos.squareValue[sq] + ev.pawnHomeBlocked);
        }
    }
}

namespace pawn_term_detail {

// A centre pawn on its home square with its path blocked locks in the
// pieces behind it: e2 with e3 occupied, f2 with f3 (and e7/e6, f7/f6).
template <Side kOwn>
inline bool HomeBlocked(Square sq) {
    // One unsigned compare for both home squares, then the square ahead.
    if constexpr (kOwn == kWhite) {
        return static_cast<unsigned>(sq - 14) < 2 && pos.color[sq + 10] != kNeutral;
    } else {
        return static_cast<unsigned>(sq - 64) < 2 && pos.color[sq - 10] != kNeutral;
    }
}

}  // namespace pawn_term_detail

template <Side kOwn, bool kFileTerms>
inline int16_t PawnTermOf(Square sq, Side sideToMove, const int16_t* fileTerms) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    constexpr bool white = own == kWhite;
    constexpr int16_t d = white ? 10 : -10;
    const int16_t f = squareCoordinates.file[sq];
    const int16_t a1 = static_cast<int16_t>(ev.attacks[own][sq] & kAttackRankMask);
    const int16_t a2 = static_cast<int16_t>(ev.attacks[other][sq] & kAttackRankMask);

    int16_t v = analysis.pawnTable[own][sq];

    if constexpr (kFileTerms) {
        v = static_cast<int16_t>(v + fileTerms[f]);
    } else {
        if (pawn_term_detail::HomeBlocked<kOwn>(sq)) v = static_cast<int16_t>(v + ev.pawnHomeBlocked);
        const bool noLeft = f == 0 || pos.pawnCount[own][f - 1] == 0;
        const bool noRight = f == kFiles - 1 || pos.pawnCount[own][f + 1] == 0;
        if (noLeft && noRight)
            v = static_cast<int16_t>(v + isolatedPawn[f]);
        else if (pos.pawnCount[own][f] > 1)
            v = static_cast<int16_t>(v + ev.pawnDoubled);
    }

    // A pawn that the board editor left on its last rank has no square ahead.
    // The test is on the pawn's own square, so that the step ahead folds
    // into the address of each read.
    const bool aheadOnBoard = white ? sq < kSquares - kFiles : sq >= kFiles;
    const bool aheadCovered = aheadOnBoard && ev.attacks[own][sq + d] >= kPawnBit;
    if (a1 < kPawnBit && !aheadCovered) {
        int count = ev.attacks[other][sq] & kAttackCountMask;
        if (count > 15) count = 15;
        v = static_cast<int16_t>(v + backwardPawn[count]);
        if (pos.pawnCount[other][f] == 0) v = static_cast<int16_t>(v + ev.pawnWeakOpen);
        if (aheadOnBoard && pos.color[sq + d] != kNeutral)
            v = static_cast<int16_t>(v + ev.pawnWeakBlocked);
    }

    if (pos.pawnCount[other][f] == 0) {
        // The rule of the square against the enemy king; the side to move
        // gains or loses a tempo.
        const int16_t r = squareCoordinates.rank[sq];
        const Square k = pos.pieceList[other][0];
        const int16_t kr = squareCoordinates.rank[k];
        bool kingInSquare;
        if constexpr (white) {
            const int rr = sideToMove == kBlack ? r - 1 : r;
            kingInSquare = kr >= rr && distance[sq][k] < 8 - rr;
        } else {
            const int rr = sideToMove == kWhite ? r + 1 : r;
            kingInSquare = kr <= rr && distance[sq][k] < rr + 1;
        }

        enum {
            kClear,
            kHindered,
            kBlocked
        } state = (a2 != 0 && sideToMove == other) ? kHindered : kClear;
        for (int u = sq + d; u >= 0 && u < kSquares; u += d) {
            const int16_t enemy = ev.attacks[other][u];
            if (enemy >= kPawnBit) {
                state = kBlocked;
                break;
            }
            if (enemy != 0 || pos.color[u] != kNeutral) state = kHindered;
        }

        const int16_t a = white ? r : static_cast<int16_t>(7 - r);
        if (state == kBlocked)
            v = static_cast<int16_t>(v + passedBlocked[a] * ev.phase / 10);
        else if (kingInSquare || state == kHindered)
            v = static_cast<int16_t>(v + passedHindered[a] * ev.phase / 10);
        else if (ev.pieceMaterial[other] > 0)
            v = static_cast<int16_t>(v + passedClear[a] * ev.phase / 10);
        else
            v = static_cast<int16_t>(v + passedNoPieces[a]);
    }

    if (a2 > 0) {
        // Taken by a pawn that something else backs up, or simply undefended.
        if (a1 == 0 || a2 > kPawnBit + 1) {
            v = static_cast<int16_t>(v + ev.pieceHanging);
            ++ev.hangingCount[own];
            if (HasNoSafeMoveOf<kOwn>(sq)) ++ev.hangingCount[own];
        } else if (a2 > a1) {
            v = static_cast<int16_t>(v + ev.pieceAttacked);
        }
    }
    return v;
}
