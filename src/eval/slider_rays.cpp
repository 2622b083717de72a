#include "eval/slider_rays.h"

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
                for (int l = 0; l < 4; ++l) {
                    int16_t* sums = analysis.nearKingLineSums[s][straight][sq][l];
                    int total = 0;
                    bool ended = l >= set.count;
                    for (int i = 0; i < kFiles; ++i) {
                        if (!ended && set.line[l].square[i] == sq) ended = true;
                        if (!ended) total += nearKing[set.line[l].square[i]];
                        sums[i] = static_cast<int16_t>(total);
                    }
                }
            }
        }
    }
}
