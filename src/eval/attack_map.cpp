// FillAttackMap: the counts and the bits of the one-step men are summed in
// SSE2 registers, 16 squares a vector: all the pawns at once from a byte mask
// of their squares moved by the two capture steps, each knight and the king
// from a whole-board mask. The side's other men are found from the board by a
// bit scan; their slider lines are walked from plain lists into byte arrays;
// the row's words are then made from counts and bits with two stores per 16
// squares.
// The words do not depend on the order in which the men are added, so this
// gives the same row as adding every man of the piece list square by square
// (the men are read from the board, which the piece list always matches).
// The pawns' targets are shifted in registers: storing the pawns' squares
// and loading them back one step off saves instructions but was measured
// slower, the unaligned loads waiting for the stores.

#include "eval/attack_map.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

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
    FillStepRow(t.row[kKnightSteps], kKnightJumps, controlWeight[kKnight]);
    FillStepRow(t.row[kKingSteps], kKingMoves, controlWeight[kKing]);
    return t;
}

template <int kCount>
constexpr void AddRays(AttackLines& lines, int sq, const Step (&steps)[kCount], uint16_t weight) {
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

constexpr AttackLineTable BuildAttackLines() {
    AttackLineTable t{};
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

}  // namespace

constexpr StepMaskTable stepMasks = BuildStepMasks();
constexpr AttackLineTable attackLines = BuildAttackLines();

// Files a and j left out: a pawn there takes towards one side only.
constexpr struct FileMasks {
    alignas(16) uint8_t notA[kSquares];
    alignas(16) uint8_t notJ[kSquares];
    constexpr FileMasks() : notA(), notJ() {
        for (int sq = 0; sq < kSquares; ++sq) {
            notA[sq] = sq % kFiles != 0 ? 0xFF : 0;
            notJ[sq] = sq % kFiles != kFiles - 1 ? 0xFF : 0;
        }
    }
} kFileMasks;

// Beside the weights in the bits of the slider walks: the square stops the
// walk. No weight has this bit (bit 15 of a word is never set).
constexpr uint8_t kOccupiedBit = 0x80;
static_assert(((controlWeight[kPawn] | controlWeight[kKnight] | controlWeight[kBishop] |
                controlWeight[kRook] | controlWeight[kQueen] | controlWeight[kKing]) &
               (kOccupiedBit << 8)) == 0);

#define VARNO_LANES(X) X(0) X(1) X(2) X(3) X(4)
static_assert(kLanes == 5);

struct PawnTargets {
    __m128i a;  // squares a pawn of `left` takes on
    __m128i b;  // squares a pawn of `right` takes on
};

// Lane i of the squares the pawns take on: White's a rank up, 9 squares on
// towards file a and 11 towards file j; Black's a rank down, 11 back towards
// file a and 9 towards file j. A step crosses into the next lane.
template <Side kSide, int i>
inline PawnTargets PawnTargetsOf(const __m128i (&left)[kLanes], const __m128i (&right)[kLanes]) {
    PawnTargets t;
    if constexpr (kSide == kWhite) {
        t.a = _mm_slli_si128(left[i], 9);
        t.b = _mm_slli_si128(right[i], 11);
        if constexpr (i > 0) {
            t.a = _mm_or_si128(t.a, _mm_srli_si128(left[i - 1], 7));
            t.b = _mm_or_si128(t.b, _mm_srli_si128(right[i - 1], 5));
        }
    } else {
        t.a = _mm_srli_si128(left[i], 11);
        t.b = _mm_srli_si128(right[i], 9);
        if constexpr (i < kLanes - 1) {
            t.a = _mm_or_si128(t.a, _mm_slli_si128(left[i + 1], 5));
            t.b = _mm_or_si128(t.b, _mm_slli_si128(right[i + 1], 7));
        }
    }
    return t;
}

// What the maps read from the board: kOccupiedBit on the occupied squares
// (0 on the empty ones), and per side a byte mask of its pawns and
// a bit for each of its men other than the pawns and the king (the king,
// always first in the piece list, is added from there without the dispatch).
struct BoardMasks {
    __m128i occupied[kLanes];
    __m128i pawns[2][kLanes];
    uint64_t men[2][2];
};

// kSides: bit 0 for White, bit 1 for Black. The board is read and packed
// once for both.
template <int kSides>
[[gnu::always_inline]] inline void ReadBoard(BoardMasks& b) {
    const auto* color = reinterpret_cast<const __m128i*>(pos.color);
    const auto* board = reinterpret_cast<const __m128i*>(pos.board);
    const __m128i neutral = _mm_set1_epi8(static_cast<char>(kNeutral));
    const __m128i white = _mm_set1_epi8(static_cast<char>(kWhite));
    const __m128i black = _mm_set1_epi8(static_cast<char>(kBlack));
    const __m128i pawn = _mm_set1_epi8(static_cast<char>(kPawn));
    const __m128i king = _mm_set1_epi8(static_cast<char>(kKing));
    const __m128i occupiedBit = _mm_set1_epi8(static_cast<char>(kOccupiedBit));
    uint64_t menOf[2][kLanes];
    for (int i = 0; i < kLanes; ++i) {
        const __m128i c =
            _mm_packs_epi16(_mm_loadu_si128(color + 2 * i), _mm_loadu_si128(color + 2 * i + 1));
        const __m128i k =
            _mm_packs_epi16(_mm_loadu_si128(board + 2 * i), _mm_loadu_si128(board + 2 * i + 1));
        b.occupied[i] = _mm_andnot_si128(_mm_cmpeq_epi8(c, neutral), occupiedBit);
        const __m128i isPawn = _mm_cmpeq_epi8(k, pawn);
        const __m128i pawnOrKing = _mm_or_si128(isPawn, _mm_cmpeq_epi8(k, king));
        if constexpr ((kSides & 1) != 0) {
            const __m128i ours = _mm_cmpeq_epi8(c, white);
            b.pawns[kWhite][i] = _mm_and_si128(ours, isPawn);
            menOf[kWhite][i] =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(pawnOrKing, ours)));
        }
        if constexpr ((kSides & 2) != 0) {
            const __m128i ours = _mm_cmpeq_epi8(c, black);
            b.pawns[kBlack][i] = _mm_and_si128(ours, isPawn);
            menOf[kBlack][i] =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(pawnOrKing, ours)));
        }
    }
    for (int side = 0; side < 2; ++side) {
        if ((kSides & (1 << side)) == 0) continue;
        b.men[side][0] =
            menOf[side][0] | menOf[side][1] << 16 | menOf[side][2] << 32 | menOf[side][3] << 48;
        b.men[side][1] = menOf[side][4];
    }
}

// The place of the lowest bit of a word that is not zero, as a 64-bit index:
// __builtin_ctzll gives an int, which the compiler then clears a register
// for and widens. "rep bsf" is tzcnt where the processor has it and bsf
// elsewhere, the same for any word but zero.
[[gnu::always_inline]] inline size_t LowestBit(uint64_t word) {
    size_t place;
    asm("rep bsf %1, %0" : "=r"(place) : "r"(word) : "cc");
    return place;
}

// Each line up to and including its first man, of either colour, into the
// byte arrays of the counts and the bits. The weight is the line kind's, a
// constant of each copy of the walk. The bits start with kOccupiedBit on the
// occupied squares and on kLineEnd, so the OR that adds the weight also tells
// where the line stops: five instructions a square. In plain code:
//
//     for (size_t p = 0; p < lines.length;) {
//         const size_t t = lines.square[p];
//         ++counts[t];
//         bits[t] |= kWeight;
//         p = (bits[t] & kOccupiedBit) != 0 ? lines.resume[p] : p + 1;
//     }
//
// (the compiler, given that, tests the bits with an instruction of its own).
template <uint8_t kWeight>
[[gnu::always_inline]] inline void WalkLines(uint8_t (&counts)[kSquares + 16],
                                             uint8_t (&bits)[kSquares + 16],
                                             const AttackLines& lines) {
    static_assert(offsetof(AttackLines, resume) == kLineListSize);
    size_t p = ~size_t{0};
    size_t t;
    asm("1:\n\t"
        "addq $1, %[p]\n"
        "2:\n\t"
        "movzbl (%[square],%[p]), %k[t]\n\t"
        "addb $1, (%[countsAt],%[t])\n\t"
        "orb %[weight], (%[bitsAt],%[t])\n\t"
        "jns 1b\n\t"
        "movzbl %c[resume](%[square],%[p]), %k[p]\n\t"
        "cmpq %[length], %[p]\n\t"
        "jb 2b"
        : [p] "+&r"(p), [t] "=&r"(t), "+m"(counts), "+m"(bits)
        : [square] "r"(lines.square), [length] "r"(static_cast<size_t>(lines.length)),
          [countsAt] "r"(counts), [bitsAt] "r"(bits), [weight] "i"(kWeight),
          [resume] "i"(kLineListSize), "m"(lines)
        : "cc");
}

template <Side kSide>
[[gnu::always_inline]] inline void MapOf(const BoardMasks& board, int16_t* row) {
    const StepMask* knightMasks = stepMasks.row[kKnightSteps];
    const __m128i(&pawns)[kLanes] = board.pawns[kSide];
    const uint64_t(&men)[2] = board.men[kSide];

    // The pawns all at once: their squares moved by the two capture steps,
    // the pawns of the file they would leave the board from left out. The
    // sums live in ten registers: minus0..minus4 hold the counts negated
    // (each 0xFF adds one), bits0..bits4 the bits (a pawn's bits wherever the
    // pawns' sum is not zero).
    __m128i left[kLanes];   // pawns that take towards file a
    __m128i right[kLanes];  // pawns that take towards file j
    {
        const auto* notA = reinterpret_cast<const __m128i*>(kFileMasks.notA);
        const auto* notJ = reinterpret_cast<const __m128i*>(kFileMasks.notJ);
        for (int i = 0; i < kLanes; ++i) {
            left[i] = _mm_and_si128(pawns[i], _mm_load_si128(notA + i));
            right[i] = _mm_and_si128(pawns[i], _mm_load_si128(notJ + i));
        }
    }
    const __m128i pawnBits = _mm_set1_epi8(static_cast<char>(controlWeight[kPawn] >> 8));
#define VARNO_PAWNS(i)                                              \
    __m128i minus##i;                                               \
    __m128i bits##i;                                                \
    {                                                               \
        const PawnTargets t = PawnTargetsOf<kSide, i>(left, right); \
        minus##i = _mm_add_epi8(t.a, t.b);                          \
        bits##i = _mm_and_si128(minus##i, pawnBits);                \
    }
    VARNO_LANES(VARNO_PAWNS)
#undef VARNO_PAWNS

    auto addSteps = [&](const StepMask& m) {
        const auto* c = reinterpret_cast<const __m128i*>(m.count);
        const auto* b = reinterpret_cast<const __m128i*>(m.bits);
#define VARNO_ADD(i)                                          \
    minus##i = _mm_add_epi8(minus##i, _mm_load_si128(c + i)); \
    bits##i = _mm_or_si128(bits##i, _mm_load_si128(b + i));
        VARNO_LANES(VARNO_ADD)
#undef VARNO_ADD
    };

    addSteps(stepMasks.row[kKingSteps][pos.pieceList[kSide][0]]);

    // The sliders' lines go to byte arrays beside the sums: the counts
    // cleared first, the bits holding kOccupiedBit where a line stops.
    alignas(16) uint8_t counts[kSquares + 16];
    alignas(16) uint8_t bits[kSquares + 16];
    for (int i = 0; i < kLanes; ++i) {
        _mm_store_si128(reinterpret_cast<__m128i*>(counts) + i, _mm_setzero_si128());
        _mm_store_si128(reinterpret_cast<__m128i*>(bits) + i, board.occupied[i]);
    }
    bits[kLineEnd] = kOccupiedBit;
    constexpr uint8_t kBishopBits = controlWeight[kBishop] >> 8;
    constexpr uint8_t kRookBits = controlWeight[kRook] >> 8;
    constexpr uint8_t kQueenBits = controlWeight[kQueen] >> 8;
    const AttackLines* bishopLines = attackLines.row[kBishopLines];
    const AttackLines* rookLines = attackLines.row[kRookLines];

    // Each half of the men's bits by itself, so that the square's offset is a
    // constant of its copy of the loop.
    auto addMen = [&](uint64_t bitsOfMen, size_t offset) __attribute__((always_inline)) {
        for (uint64_t m = bitsOfMen; m != 0; m &= m - 1) {
            const size_t sq = offset + LowestBit(m);
            switch (pos.board[sq]) {
                case kKnight:
                    addSteps(knightMasks[sq]);
                    break;
                case kBishop:
                    WalkLines<kBishopBits>(counts, bits, bishopLines[sq]);
                    break;
                case kRook:
                    WalkLines<kRookBits>(counts, bits, rookLines[sq]);
                    break;
                case kQueen:
                    WalkLines<kQueenBits>(counts, bits, attackLines.row[kQueenLines][sq]);
                    break;
                case kCardinal:
                    addSteps(knightMasks[sq]);
                    WalkLines<kBishopBits>(counts, bits, bishopLines[sq]);
                    break;
                case kMarshal:
                    addSteps(knightMasks[sq]);
                    WalkLines<kRookBits>(counts, bits, rookLines[sq]);
                    break;
                default:  // only the men above: the pawns and the king are in already
                    __builtin_unreachable();
            }
        }
    };
    addMen(men[0], 0);
    addMen(men[1], 64);

    // Count in the low byte, bits in the high one: the row's words.
    auto* words = reinterpret_cast<__m128i*>(row);
    const __m128i weightBits = _mm_set1_epi8(static_cast<char>(~kOccupiedBit));
#define VARNO_MERGE(i)                                                                            \
    {                                                                                             \
        const __m128i c =                                                                         \
            _mm_sub_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(counts) + i), minus##i); \
        const __m128i b = _mm_and_si128(                                                          \
            _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(bits) + i), bits##i),    \
            weightBits);                                                                          \
        _mm_storeu_si128(words + 2 * i, _mm_unpacklo_epi8(c, b));                                 \
        _mm_storeu_si128(words + 2 * i + 1, _mm_unpackhi_epi8(c, b));                             \
    }
    VARNO_LANES(VARNO_MERGE)
#undef VARNO_MERGE
}

template <Side kSide>
void FillAttackMapOf(int16_t* row) {
    BoardMasks board;
    ReadBoard<1 << kSide>(board);
    MapOf<kSide>(board, row);
}

void FillAttackMap(Side side, int16_t* row) {
    if (side == kWhite)
        FillAttackMapOf<kWhite>(row);
    else
        FillAttackMapOf<kBlack>(row);
}

void FillAttackMaps(int16_t* whiteRow, int16_t* blackRow) {
    BoardMasks board;
    ReadBoard<3>(board);
    MapOf<kWhite>(board, whiteRow);
    MapOf<kBlack>(board, blackRow);
}
