// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/slider_rays.h"

#include <emmintrin.h>

// Walks the lines of one slider, as a bishop for a bishop or cardinal and as a rook otherwise, and
// prepares the data for the list walk of SliderLinesOf. That walk needs two things kept in step
// with their sources: the line sums, rebuilt when analysis.nearKingTable changes, and the byte
// copy of the kinds, renewed when pos.board changes.
void SliderRays(Square sq, int16_t& value, int16_t& mobility) {
    const PieceKind k = pos.board[sq];
    const bool diagonal = k == kBishop || k == kCardinal;
    if (ev.evalSide == kWhite) {
        if (diagonal)
            SliderRaysOf<kWhite, kBishop>(sq, value, mobility);
        else
            SliderRaysOf<kWhite, kRook>(sq, value, mobility);
    } else {
        if (diagonal)
            SliderRaysOf<kBlack, kBishop>(sq, value, mobility);
        else
            SliderRaysOf<kBlack, kRook>(sq, value, mobility);
    }
}

void BuildNearKingLineSums() {
    for (Side s = kWhite; s <= kBlack; ++s) {
        const int16_t* nearKing = analysis.nearKingTable[s];
        for (int straight = 0; straight < 2; ++straight) {
            for (int sq = 0; sq < kSquares; ++sq) {
                const SliderLineSet& set = sliderLines[straight][sq];
                int16_t* entry = analysis.nearKingLineSums[s][straight][sq];
                entry[0] = 0;  // the place of the count
                for (int l = 0; l < 4; ++l) {
                    // Matches the byte layout of SliderLineSet, so a square's offset in the lists
                    // is also its index here.
                    int16_t* sums = entry + 1 + l * kFiles;
                    int total = 0;
                    bool ended = l >= set.count;
                    for (int i = 0; i < kFiles; ++i) {
                        // Stops the lookups before kLineEnd, which lies outside nearKing.
                        if (!ended && set.line[l].square[i] == kLineEnd) ended = true;
                        if (!ended) total += nearKing[set.line[l].square[i]];
                        // The reach keeps growing at the end mark: three squares worth 0, 5 and 5
                        // store 0, 261, 522 and then 778, which is 3 * 256 + 10.
                        sums[i] = static_cast<int16_t>(total + kLineReachUnit * i);
                    }
                }
            }
        }
    }
}

alignas(16) uint8_t lineWalkKinds[kSquares + 16];

void PrepareLineWalks() {
    static_assert(kSquares % 16 == 0);
    // Every kind is below 16: packing to bytes keeps it.
    const auto* board = reinterpret_cast<const __m128i*>(pos.board);
    auto* kinds = reinterpret_cast<__m128i*>(lineWalkKinds);
    const __m128i pawn = _mm_set1_epi8(kPawn);
    const __m128i king = _mm_set1_epi8(kKing);
    static_assert(slider_rays_detail::kWalkStop == 0xFF);
    for (int i = 0; i < kSquares / 16; ++i) {
        const __m128i k = _mm_packus_epi16(_mm_loadu_si128(board + 2 * i),
                                           _mm_loadu_si128(board + 2 * i + 1));
        // A match fills its byte with 0xFF, so the OR turns pawns and kings into kWalkStop and
        // leaves other kinds unchanged.
        const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(k, pawn), _mm_cmpeq_epi8(k, king));
        _mm_store_si128(kinds + i, _mm_or_si128(k, stops));
    }
    // Lies past the bytes the loop writes, and it is what stops a walk that meets no man.
    lineWalkKinds[kLineEnd] = slider_rays_detail::kLineWalkEnd;
}
