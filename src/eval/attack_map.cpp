// FillAttackMap: the one-step men are summed as whole-board masks in SSE2
// registers (counts and bits, 16 squares a vector); the slider lines are
// walked from plain lists into byte arrays on top of those sums; the row's
// words are then made from counts and bits with two stores per 16 squares.
// The words do not depend on the order in which the men are added, so this
// gives the same row as adding every man square by square.

#include "eval/attack_map.h"

#include <emmintrin.h>

#include "eval/evaluate.h"

namespace {

struct Step {
    int file;
    int rank;
};

constexpr bool OnBoard(int file, int rank) {
    return file >= 0 && file < kFiles && rank >= 0 && rank < kRanks;
}

template <int kCount>
constexpr void FillStepRow(StepMask (&masks)[kSquares], const Step (&steps)[kCount],
                           uint16_t weight) {
    for (int sq = 0; sq < kSquares; ++sq) {
        StepMask& m = masks[sq];
        for (int q = 0; q < kSquares; ++q) m.count[q] = m.bits[q] = 0;
        for (const Step& s : steps) {
            const int f = sq % kFiles + s.file;
            const int r = sq / kFiles + s.rank;
            if (!OnBoard(f, r)) continue;
            m.count[r * kFiles + f] = 0xFF;
            m.bits[r * kFiles + f] = static_cast<uint8_t>(weight >> 8);
        }
    }
}

constexpr Step kRookSteps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step kBishopSteps[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr Step kKnightJumps[] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step kKingMoves[] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

constexpr StepMaskTable BuildStepMasks() {
    StepMaskTable t{};
    constexpr Step whitePawn[] = {{-1, 1}, {1, 1}};
    constexpr Step blackPawn[] = {{-1, -1}, {1, -1}};
    FillStepRow(t.row[kWhitePawnSteps], whitePawn, controlWeight[kPawn]);
    FillStepRow(t.row[kBlackPawnSteps], blackPawn, controlWeight[kPawn]);
    FillStepRow(t.row[kKnightSteps], kKnightJumps, controlWeight[kKnight]);
    FillStepRow(t.row[kKingSteps], kKingMoves, controlWeight[kKing]);
    return t;
}

template <int kCount>
constexpr void AddRays(SliderLines& lines, int sq, const Step (&steps)[kCount], uint16_t weight) {
    lines.bits = static_cast<uint8_t>(weight >> 8);
    for (const Step& s : steps) {
        int f = sq % kFiles + s.file;
        int r = sq / kFiles + s.rank;
        if (!OnBoard(f, r)) continue;
        const int first = lines.length;
        for (; OnBoard(f, r); f += s.file, r += s.rank)
            lines.square[lines.length++] = static_cast<uint8_t>(r * kFiles + f);
        lines.square[lines.length++] = kLineEnd;
        for (int p = first; p < lines.length; ++p) lines.resume[p] = lines.length;
    }
}

constexpr SliderLineTable BuildSliderLines() {
    SliderLineTable t{};
    for (int sq = 0; sq < kSquares; ++sq) {
        AddRays(t.row[kBishopLines][sq], sq, kBishopSteps, controlWeight[kBishop]);
        AddRays(t.row[kRookLines][sq], sq, kRookSteps, controlWeight[kRook]);
        AddRays(t.row[kQueenLines][sq], sq, kBishopSteps, controlWeight[kQueen]);
        AddRays(t.row[kQueenLines][sq], sq, kRookSteps, controlWeight[kQueen]);
    }
    return t;
}

constexpr int kLanes = kSquares / 16;
static_assert(kSquares % 16 == 0);

#define VARNO_LANES(X) X(0) X(1) X(2) X(3) X(4)
static_assert(kLanes == 5);

}  // namespace

constexpr StepMaskTable stepMasks = BuildStepMasks();
constexpr SliderLineTable sliderLines = BuildSliderLines();

void FillAttackMap(Side side, int16_t* row) {
    const StepMask* pawnMasks = stepMasks.row[side == kWhite ? kWhitePawnSteps : kBlackPawnSteps];
    const StepMask* knightMasks = stepMasks.row[kKnightSteps];

    // 0xFF on the empty squares, 0 on the occupied ones and on kLineEnd.
    alignas(16) uint8_t empty[kSquares + 16];
    {
        const auto* color = reinterpret_cast<const __m128i*>(pos.color);
        const __m128i neutral = _mm_set1_epi8(static_cast<char>(kNeutral));
        auto* out = reinterpret_cast<__m128i*>(empty);
        for (int i = 0; i < kLanes; ++i) {
            const __m128i c =
                _mm_packs_epi16(_mm_loadu_si128(color + 2 * i), _mm_loadu_si128(color + 2 * i + 1));
            _mm_store_si128(out + i, _mm_cmpeq_epi8(c, neutral));
        }
        empty[kLineEnd] = 0;
    }

#define VARNO_ZERO(i) __m128i count##i = _mm_setzero_si128(), bits##i = _mm_setzero_si128();
    VARNO_LANES(VARNO_ZERO)
#undef VARNO_ZERO
    auto addSteps = [&](const StepMask& m) {
        const auto* c = reinterpret_cast<const __m128i*>(m.count);
        const auto* b = reinterpret_cast<const __m128i*>(m.bits);
#define VARNO_ADD(i)                                          \
    count##i = _mm_sub_epi8(count##i, _mm_load_si128(c + i)); \
    bits##i = _mm_or_si128(bits##i, _mm_load_si128(b + i));
        VARNO_LANES(VARNO_ADD)
#undef VARNO_ADD
    };

    // The sliders' lines go to byte arrays beside the sums, cleared first.
    alignas(16) uint8_t counts[kSquares + 16];
    alignas(16) uint8_t bits[kSquares + 16];
    for (int i = 0; i < kLanes; ++i) {
        _mm_store_si128(reinterpret_cast<__m128i*>(counts) + i, _mm_setzero_si128());
        _mm_store_si128(reinterpret_cast<__m128i*>(bits) + i, _mm_setzero_si128());
    }
    // Each line up to and including its first man, of either colour.
    auto walkLines = [&](const SliderLines& lines) {
        const uint8_t weight = lines.bits;
        const uint8_t* const first = lines.square;
        const uint8_t* const end = first + lines.length;
        const uint8_t* s = first;
        do {
            unsigned t;
            do {
                t = *s++;
                ++counts[t];
                bits[t] = static_cast<uint8_t>(bits[t] | weight);
            } while (__builtin_expect(empty[t] != 0, 1));
            // The place just walked has its resume place kLineListSize on.
            s = first + s[kLineListSize - 1];
        } while (s < end);
    };
    const SliderLines* bishopLines = sliderLines.row[kBishopLines];
    const SliderLines* rookLines = sliderLines.row[kRookLines];

    for (int i = pos.lastPiece[side]; i >= 0; --i) {
        const Square sq = pos.pieceList[side][i];
        switch (pos.board[sq]) {
            case kPawn:
                addSteps(pawnMasks[sq]);
                break;
            case kKnight:
                addSteps(knightMasks[sq]);
                break;
            case kKing:
                addSteps(stepMasks.row[kKingSteps][sq]);
                break;
            case kBishop:
                walkLines(bishopLines[sq]);
                break;
            case kRook:
                walkLines(rookLines[sq]);
                break;
            case kQueen:
                walkLines(sliderLines.row[kQueenLines][sq]);
                break;
            case kCardinal:
                addSteps(knightMasks[sq]);
                walkLines(bishopLines[sq]);
                break;
            case kMarshal:
                addSteps(knightMasks[sq]);
                walkLines(rookLines[sq]);
                break;
            case kNone:  // nothing to add; a square's kind is never above kMarshal
            case kBlackPawnClass:
                break;
            default:
                __builtin_unreachable();
        }
    }

    // Count in the low byte, bits in the high one: the row's words.
    const __m128i count[kLanes] = {count0, count1, count2, count3, count4};
    const __m128i stepBits[kLanes] = {bits0, bits1, bits2, bits3, bits4};
    auto* words = reinterpret_cast<__m128i*>(row);
    for (int i = 0; i < kLanes; ++i) {
        const __m128i c =
            _mm_add_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(counts) + i), count[i]);
        const __m128i b =
            _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(bits) + i), stepBits[i]);
        _mm_storeu_si128(words + 2 * i, _mm_unpacklo_epi8(c, b));
        _mm_storeu_si128(words + 2 * i + 1, _mm_unpackhi_epi8(c, b));
    }
}
