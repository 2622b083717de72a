// SPDX-License-Identifier: GPL-3.0-or-later
// FillAttackMap: the counts and the bits are summed 16 squares a vector
// (SSE2). All the pawns at once: their squares moved by the two capture
// steps, made lane by lane as the board is read and stored as the start of
// byte arrays of the counts (negated) and the bits. The king and each knight
// (or the knight half of a compound man) from whole-board masks, summed in
// registers. The side's other men are found from the board by a bit scan and
// their slider lines walked from plain lists into the byte arrays, which mark
// the occupied squares with a bit of their own so that adding a weight also
// tells where a line stops. The row's words are then made from registers and
// arrays with two stores per 16 squares.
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
#include <functional>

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
        for (AttackLines& lines :
             {std::ref(t.row[kBishopLines][sq]), std::ref(t.row[kRookLines][sq]),
              std::ref(t.row[kQueenLines][sq])}) {
            if (lines.length >= kLineListSize) throw "the lines of a square overflow their list";
            lines.square[lines.length] = kLineEnd;
        }
    }
    return t;
}

constexpr int kLanes = kSquares / 16;
static_assert(kSquares % 16 == 0);

}  // namespace

constexpr StepMaskTable stepMasks = BuildStepMasks();

namespace {
constexpr KingCountTable BuildKingCounts() {
    KingCountTable t{};
    for (int sq = 0; sq < kSquares; ++sq)
        for (int q = 0; q < kSquares; ++q)
            t.row[sq].count[q] = stepMasks.row[kKingSteps][sq].count[q] != 0 ? 1 : 0;
    return t;
}
}  // namespace

constexpr KingCountTable kingCounts = BuildKingCounts();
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

// The squares of lane `i` that pawns take on, 0xFF for each pawn (so their
// counts negated), from the pawns of that lane (`here`) and of the lane their
// steps come from besides (`from`): White's pawns take a rank up, 9 squares
// on towards file a and 11 towards file j; Black's a rank down, 11 back
// towards file a and 9 towards file j. A step off the board at file a or j
// comes out at the other edge, on a file that step never reaches, where the
// target's file mask drops it.
template <Side kSide>
[[gnu::always_inline]] inline __m128i PawnTargetLane(__m128i here, __m128i from, int i) {
    const auto* notA = reinterpret_cast<const __m128i*>(kFileMasks.notA);
    const auto* notJ = reinterpret_cast<const __m128i*>(kFileMasks.notJ);
    __m128i towardsA;
    __m128i towardsJ;
    if constexpr (kSide == kWhite) {
        towardsA = _mm_or_si128(_mm_slli_si128(here, 9), _mm_srli_si128(from, 7));
        towardsJ = _mm_or_si128(_mm_slli_si128(here, 11), _mm_srli_si128(from, 5));
    } else {
        towardsA = _mm_or_si128(_mm_srli_si128(here, 11), _mm_slli_si128(from, 5));
        towardsJ = _mm_or_si128(_mm_srli_si128(here, 9), _mm_slli_si128(from, 7));
    }
    return _mm_add_epi8(_mm_and_si128(towardsA, _mm_load_si128(notJ + i)),
                        _mm_and_si128(towardsJ, _mm_load_si128(notA + i)));
}

// Per side, the byte arrays the slider walks add to, as ReadBoard leaves
// them: the counts negated (0xFF adds one) and the bits of the side's pawns,
// and kOccupiedBit in the
// bits of the occupied squares and of kLineEnd, where a line stops.
struct WalkArrays {
    alignas(16) uint8_t minus[kSquares + 16];
    alignas(16) uint8_t bits[kSquares + 16];
};

// What the maps read from the board: per side the walk arrays and a bit for
// each of its men other than the pawns and the king (the king, always first
// in the piece list, is added from there without the dispatch).
struct BoardMasks {
    WalkArrays arrays[2];
    uint64_t men[2][2];
};

// The bits of a lane's byte mask, taken at once: left to itself the compiler
// keeps the mask in a vector register, or spills it, until the words of the
// men are put together.
[[gnu::always_inline]] inline uint64_t MenBits(__m128i mask) {
    uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(mask));
    asm("" : "+r"(bits));
    return bits;
}

// kSides: bit 0 for White, bit 1 for Black. The board is read and packed
// once for both; the pawns' targets are made as the lanes come (White's lane
// i from lanes i and i - 1, Black's lane i - 1 from lanes i - 1 and i) and
// go straight to the walk arrays.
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
    const __m128i pawnBits = _mm_set1_epi8(static_cast<char>(controlWeight[kPawn] >> 8));
    auto fill = [&](WalkArrays& a, int i, __m128i minus, __m128i occupied) {
        _mm_store_si128(reinterpret_cast<__m128i*>(a.minus) + i, minus);
        _mm_store_si128(reinterpret_cast<__m128i*>(a.bits) + i,
                        _mm_or_si128(_mm_and_si128(minus, pawnBits), occupied));
    };
    uint64_t menOf[2][kLanes];
    __m128i whitePawns = _mm_setzero_si128();  // of the lane before
    __m128i blackPawns = _mm_setzero_si128();
    __m128i occupiedBefore = _mm_setzero_si128();
#pragma GCC unroll 5
    for (int i = 0; i < kLanes; ++i) {
        const __m128i c =
            _mm_packs_epi16(_mm_loadu_si128(color + 2 * i), _mm_loadu_si128(color + 2 * i + 1));
        const __m128i k =
            _mm_packs_epi16(_mm_loadu_si128(board + 2 * i), _mm_loadu_si128(board + 2 * i + 1));
        const __m128i occupied = _mm_andnot_si128(_mm_cmpeq_epi8(c, neutral), occupiedBit);
        const __m128i isPawn = _mm_cmpeq_epi8(k, pawn);
        const __m128i pawnOrKing = _mm_or_si128(isPawn, _mm_cmpeq_epi8(k, king));
        if constexpr ((kSides & 1) != 0) {
            const __m128i ours = _mm_cmpeq_epi8(c, white);
            const __m128i pawns = _mm_and_si128(ours, isPawn);
            fill(b.arrays[kWhite], i, PawnTargetLane<kWhite>(pawns, whitePawns, i), occupied);
            whitePawns = pawns;
            menOf[kWhite][i] = MenBits(_mm_andnot_si128(pawnOrKing, ours));
        }
        if constexpr ((kSides & 2) != 0) {
            const __m128i ours = _mm_cmpeq_epi8(c, black);
            const __m128i pawns = _mm_and_si128(ours, isPawn);
            if (i > 0)
                fill(b.arrays[kBlack], i - 1, PawnTargetLane<kBlack>(blackPawns, pawns, i - 1),
                     occupiedBefore);
            blackPawns = pawns;
            occupiedBefore = occupied;
            menOf[kBlack][i] = MenBits(_mm_andnot_si128(pawnOrKing, ours));
        }
    }
    if constexpr ((kSides & 2) != 0)
        fill(b.arrays[kBlack], kLanes - 1,
             PawnTargetLane<kBlack>(blackPawns, _mm_setzero_si128(), kLanes - 1), occupiedBefore);
    for (int side = 0; side < 2; ++side) {
        if ((kSides & (1 << side)) == 0) continue;
        b.arrays[side].bits[kLineEnd] = kOccupiedBit;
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
// byte arrays of the counts (negated) and the bits. The weight is the line
// kind's, a constant of each copy of the walk. The bits start with
// kOccupiedBit on the occupied squares and on kLineEnd, so the OR that adds
// the weight also tells where the line stops; two squares a round, nine
// instructions. In plain code:
//
//     for (size_t p = 0;;) {
//         const size_t t = lines.square[p];
//         --minus[t];
//         bits[t] |= kWeight;
//         if ((bits[t] & kOccupiedBit) == 0) {
//             ++p;
//             continue;
//         }
//         p = lines.resume[p];
//         if (lines.square[p] == kLineEnd) break;
//     }
//
// (the compiler, given that, tests the bits with an instruction of its own).
template <uint8_t kWeight>
[[gnu::always_inline]] inline void WalkLines(uint8_t (&minus)[kSquares + 16],
                                             uint8_t (&bits)[kSquares + 16],
                                             const AttackLines& lines) {
    static_assert(offsetof(AttackLines, resume) == kLineListSize);
    size_t p = ~size_t{1};  // two before the first place
    size_t t;
    asm("1:\n\t"
        "addq $2, %[p]\n"
        "2:\n\t"
        "movzbl (%[square],%[p]), %k[t]\n\t"
        "subb $1, (%[minusAt],%[t])\n\t"
        "orb %[weight], (%[bitsAt],%[t])\n\t"
        "js 3f\n\t"
        "movzbl 1(%[square],%[p]), %k[t]\n\t"
        "subb $1, (%[minusAt],%[t])\n\t"
        "orb %[weight], (%[bitsAt],%[t])\n\t"
        "jns 1b\n\t"
        "movzbl %c[resume]+1(%[square],%[p]), %k[p]\n\t"
        "cmpb %[end], (%[square],%[p])\n\t"
        "jne 2b\n\t"
        "jmp 4f\n"
        "3:\n\t"
        "movzbl %c[resume](%[square],%[p]), %k[p]\n\t"
        "cmpb %[end], (%[square],%[p])\n\t"
        "jne 2b\n"
        "4:"
        : [p] "+&r"(p), [t] "=&r"(t), "+m"(minus), "+m"(bits)
        : [square] "r"(lines.square), [end] "i"(kLineEnd), [minusAt] "r"(minus), [bitsAt] "r"(bits),
          [weight] "i"(kWeight), [resume] "i"(kLineListSize), "m"(lines)
        : "cc");
}

template <Side kSide>
[[gnu::always_inline]] inline void MapOf(BoardMasks& board, int16_t* row) {
    const StepMask* knightMasks = stepMasks.row[kKnightSteps];
    const uint64_t(&men)[2] = board.men[kSide];
    uint8_t(&minus)[kSquares + 16] = board.arrays[kSide].minus;
    uint8_t(&bits)[kSquares + 16] = board.arrays[kSide].bits;

    // The king and the knights' halves sum in ten registers: count0..count4
    // hold their counts (each 0xFF of a mask takes one off its negation),
    // bits0..bits4 the bits. The king starts them.
    const int kingSquare = pos.pieceList[kSide][0];
    const auto* kingCount = reinterpret_cast<const __m128i*>(kingCounts.row[kingSquare].count);
    const auto* kingBits =
        reinterpret_cast<const __m128i*>(stepMasks.row[kKingSteps][kingSquare].bits);
#define VARNO_KING(i)                                 \
    __m128i count##i = _mm_load_si128(kingCount + i); \
    __m128i bits##i = _mm_load_si128(kingBits + i);
    VARNO_LANES(VARNO_KING)
#undef VARNO_KING

    auto addSteps = [&](const StepMask& m) {
        const auto* c = reinterpret_cast<const __m128i*>(m.count);
        const auto* b = reinterpret_cast<const __m128i*>(m.bits);
#define VARNO_ADD(i)                                          \
    count##i = _mm_sub_epi8(count##i, _mm_load_si128(c + i)); \
    bits##i = _mm_or_si128(bits##i, _mm_load_si128(b + i));
        VARNO_LANES(VARNO_ADD)
#undef VARNO_ADD
    };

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
                    WalkLines<kBishopBits>(minus, bits, bishopLines[sq]);
                    break;
                case kRook:
                    WalkLines<kRookBits>(minus, bits, rookLines[sq]);
                    break;
                case kQueen:
                    WalkLines<kQueenBits>(minus, bits, attackLines.row[kQueenLines][sq]);
                    break;
                case kCardinal:
                    addSteps(knightMasks[sq]);
                    WalkLines<kBishopBits>(minus, bits, bishopLines[sq]);
                    break;
                case kMarshal:
                    addSteps(knightMasks[sq]);
                    WalkLines<kRookBits>(minus, bits, rookLines[sq]);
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
#define VARNO_MERGE(i)                                                                           \
    {                                                                                            \
        const __m128i c =                                                                        \
            _mm_sub_epi8(count##i, _mm_load_si128(reinterpret_cast<const __m128i*>(minus) + i)); \
        const __m128i b = _mm_and_si128(                                                         \
            _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(bits) + i), bits##i),   \
            weightBits);                                                                         \
        _mm_storeu_si128(words + 2 * i, _mm_unpacklo_epi8(c, b));                                \
        _mm_storeu_si128(words + 2 * i + 1, _mm_unpackhi_epi8(c, b));                            \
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
