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
