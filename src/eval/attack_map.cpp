#include "eval/attack_map.h"

#include <emmintrin.h>

#include <cstring>
#include <utility>

#include "board/move_tables.h"
#include "eval/evaluate.h"

namespace {

// The classes of attackers, as the attack word tells them apart.
enum AttackClass : int { kPawnClass, kKnightClass, kBishopClass, kRookClass, kQueenClass, kKingClass };

// Beside each attack word, how many attackers of each class it counts, in
// fields of one 16-bit word: pawns 2 bits (at most 2), knights 4 (at most 8),
// bishops 3 (at most one a diagonal direction), rooks 3, queens 4 (one a
// direction). The one king needs no count. These tell when the last attacker
// of a class leaves a square, so that its bit goes.
constexpr uint16_t kClassStep[6] = {1u << 0, 1u << 2, 1u << 6, 1u << 9, 1u << 12, 0};
constexpr uint16_t kClassField[6] = {0x0003, 0x003C, 0x01C0, 0x0E00, 0xF000, 0};
constexpr uint16_t kMinorFields = 0x003C | 0x01C0;
// The bits an attacker of the class sets, and the one bit that is its own.
constexpr int16_t kClassBits[6] = {0x4000, 0x2800, 0x1800, 0x0400, 0x0200, 0x0100};
constexpr int16_t kClassOwnBit[6] = {0x4000, 0x2000, 0x1000, 0x0400, 0x0200, 0x0100};
constexpr int16_t kMinorBit = 0x0800;

// Directions: even ones step to higher squares, d ^ 1 is the opposite one;
// 0..3 run along ranks and files, 4..7 along diagonals.
constexpr int kDirectionCount = 8;
constexpr int kFileStep[kDirectionCount] = {1, -1, 0, 0, 1, -1, -1, 1};
constexpr int kRankStep[kDirectionCount] = {0, 0, 1, -1, 1, -1, 1, -1};

struct Bits {
    uint64_t low;   // squares 0..63
    uint64_t high;  // squares 64..79
};

struct RayTables {
    uint8_t square[kSquares][kDirectionCount][9];  // the ray's squares from near to far
    uint8_t length[kSquares][kDirectionCount];
    Bits mask[kSquares][kDirectionCount];
    uint8_t along[kSquares][kSquares + 1];  // steps from one square to another on a line
};

RayTables MakeRayTables() {
    RayTables t{};
    for (int s = 0; s < kSquares; ++s) {
        for (int d = 0; d < kDirectionCount; ++d) {
            int file = FileOf(static_cast<Square>(s)) + kFileStep[d];
            int rank = RankOf(static_cast<Square>(s)) + kRankStep[d];
            int n = 0;
            while (file >= 0 && file < kFiles && rank >= 0 && rank < kRanks) {
                const int q = 10 * rank + file;
                t.square[s][d][n] = static_cast<uint8_t>(q);
                if (q < 64)
                    t.mask[s][d].low |= uint64_t{1} << q;
                else
                    t.mask[s][d].high |= uint64_t{1} << (q - 64);
                ++n;
                t.along[s][q] = static_cast<uint8_t>(n);
                file += kFileStep[d];
                rank += kRankStep[d];
            }
            t.length[s][d] = static_cast<uint8_t>(n);
        }
    }
    return t;
}

const RayTables rays = MakeRayTables();

// A square's man in one byte: kind | colour << 4; an empty square is 0x20.
constexpr uint8_t kEmptyMan = 0x20;

struct Slot {
    alignas(16) int16_t words[2][kSquares];
    alignas(16) uint16_t counts[2][kSquares];
    alignas(16) uint8_t men[kSquares];
    bool built;
};

Slot slots[kMaxPly + 1];
AttackMapSource lastSource = AttackMapSource::kBuilt;

void ReadMen(uint8_t* men) {
    const __m128i* board = reinterpret_cast<const __m128i*>(pos.board);
    const __m128i* color = reinterpret_cast<const __m128i*>(pos.color);
    for (int i = 0; i < kSquares / 16; ++i) {
        const __m128i b = _mm_packus_epi16(_mm_loadu_si128(board + 2 * i), _mm_loadu_si128(board + 2 * i + 1));
        const __m128i c = _mm_packus_epi16(_mm_loadu_si128(color + 2 * i), _mm_loadu_si128(color + 2 * i + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(men) + i, _mm_or_si128(b, _mm_slli_epi16(c, 4)));
    }
}

// The squares on which two boards of men differ, as a bit set.
Bits Differing(const uint8_t* a, const uint8_t* b) {
    uint64_t part[kSquares / 16];
    for (int i = 0; i < kSquares / 16; ++i) {
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(a) + i);
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(b) + i);
        part[i] = ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
    }
    return Bits{part[0] | part[1] << 16 | part[2] << 32 | part[3] << 48, part[4]};
}

Bits Occupied(const uint8_t* men) {
    const __m128i empty = _mm_set1_epi8(static_cast<char>(kEmptyMan));
    uint64_t low = 0;
    uint64_t high = 0;
    for (int i = 0; i < kSquares / 16; ++i) {
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(men) + i);
        const auto vacant = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, empty)));
        const uint64_t taken = ~vacant & 0xFFFF;
        if (i < 4)
            low |= taken << (16 * i);
        else
            high = taken;
    }
    return Bits{low, high};
}

inline bool Has(const Bits& b, int sq) {
    const uint64_t half = sq < 64 ? b.low : b.high;
    return ((half >> (sq & 63)) & 1) != 0;
}
inline void Set(Bits& b, int sq) {
    if (sq < 64)
        b.low |= uint64_t{1} << sq;
    else
        b.high |= uint64_t{1} << (sq - 64);
}
inline void Clear(Bits& b, int sq) {
    if (sq < 64)
        b.low &= ~(uint64_t{1} << sq);
    else
        b.high &= ~(uint64_t{1} << (sq - 64));
}

// The number of squares from s in direction d up to and including the first
// man of `occupied`, or to the edge. Chosen without branches: which half of
// the board holds the first man depends on the position.
inline int Reach(int s, int d, const Bits& occupied) {
    const Bits& ray = rays.mask[s][d];
    const uint64_t low = ray.low & occupied.low;
    const uint64_t high = ray.high & occupied.high;
    int first;
    if ((d & 1) == 0) {
        const int inLow = __builtin_ctzll(low | (uint64_t{1} << 63));
        const int inHigh = 64 + __builtin_ctzll(high | (uint64_t{1} << 16));
        first = low != 0 ? inLow : inHigh;
    } else {
        const int inHigh = 127 - __builtin_clzll(high | 1);
        const int inLow = 63 - __builtin_clzll(low | 1);
        first = high != 0 ? inHigh : (low != 0 ? inLow : kSquares);
    }
    const int along = rays.along[s][first];
    return first == kSquares ? rays.length[s][d] : along;
}

// Copies kBytes (a multiple of 16) from a 16-byte aligned block to another
// block. Written out without a loop: the compiler would turn a loop into a
// call of memcpy, whose start-up costs more than these few moves.
template <std::size_t... kIndex>
inline void CopyBlocksOf(__m128i* target, const __m128i* source, std::index_sequence<kIndex...>) {
    const __m128i block[] = {_mm_load_si128(source + kIndex)...};
    (_mm_storeu_si128(target + kIndex, block[kIndex]), ...);
}

template <std::size_t kBytes>
inline void CopyBlocks(void* to, const void* from) {
    CopyBlocksOf(static_cast<__m128i*>(to), static_cast<const __m128i*>(from),
                 std::make_index_sequence<kBytes / 16>{});
}

// Where the maps of the node being built go: each word into ev.attacks and
// into the node's slot (written both at once: read back as blocks right
// after, words just stored one by one would stall), the class counts into
// the slot.
struct Target {
    int16_t* words[2];
    int16_t* saved[2];
    uint16_t* counts[2];
};

inline void AddAttack(const Target& m, Side side, int q, int c) {
    const auto w = static_cast<int16_t>((m.words[side][q] + 1) | kClassBits[c]);
    m.words[side][q] = w;
    m.saved[side][q] = w;
    m.counts[side][q] = static_cast<uint16_t>(m.counts[side][q] + kClassStep[c]);
}

inline void RemoveAttack(const Target& m, Side side, int q, int c) {
    const auto n = static_cast<uint16_t>(m.counts[side][q] - kClassStep[c]);
    m.counts[side][q] = n;
    int w = m.words[side][q] - 1;
    if ((n & kClassField[c]) == 0) w &= ~kClassOwnBit[c];
    if ((n & kMinorFields) == 0) w &= ~kMinorBit;
    m.words[side][q] = static_cast<int16_t>(w);
    m.saved[side][q] = static_cast<int16_t>(w);
}

template <bool kAdd>
inline void MarkRay(const Target& m, Side side, int s, int d, int n, int c) {
    const uint8_t* squares = rays.square[s][d];
    for (int i = 0; i < n; ++i) {
        if constexpr (kAdd)
            AddAttack(m, side, squares[i], c);
        else
            RemoveAttack(m, side, squares[i], c);
    }
}

// Per kind (the low four bits of a man): the class of its moves along ranks
// and files, along diagonals, of its one-step moves, -1 for none.
constexpr int8_t kLineClass[16] = {-1, -1, -1, -1, kRookClass, kQueenClass, -1, -1,
                                   -1, kRookClass, -1, -1, -1, -1, -1, -1};
constexpr int8_t kDiagonalClass[16] = {-1, -1, -1, kBishopClass, -1, kQueenClass, -1, -1,
                                       kBishopClass, -1, -1, -1, -1, -1, -1, -1};
constexpr int8_t kStepClass[16] = {-1, kPawnClass, kKnightClass, -1, -1, -1, kKingClass, -1,
                                   kKnightClass, kKnightClass, -1, -1, -1, -1, -1, -1};

inline void MarkSteps(const Target& m, uint8_t man, int s, bool add) {
    const int kind = man & 15;
    const int step = kStepClass[kind];
    if (step < 0) return;
    const Side side = static_cast<Side>(man >> 4);
    const int row = kind == kPawn ? moveClass[side][kPawn] : (step == kKingClass ? kKing : kKnight);
    const JumpRow& jumps = jumpRows[row][s];
    if (add) {
        for (int j = 0; j < jumps.count; ++j) AddAttack(m, side, jumps.square[j], step);
    } else {
        for (int j = 0; j < jumps.count; ++j) RemoveAttack(m, side, jumps.square[j], step);
    }
}

// The rays of `man` on s, each `reach` squares long.
inline void MarkRays(const Target& m, uint8_t man, int s, const int* reach, bool add) {
    const int kind = man & 15;
    const Side side = static_cast<Side>(man >> 4);
    const int line = kLineClass[kind];
    const int diagonal = kDiagonalClass[kind];
    for (int d = 0; d < 8; ++d) {
        const int c = d < 4 ? line : diagonal;
        if (c < 0) continue;
        if (add)
            MarkRay<true>(m, side, s, d, reach[d], c);
        else
            MarkRay<false>(m, side, s, d, reach[d], c);
    }
}

// Square s changes from `before` to `after` (men bytes, either may be
// empty) on a board whose other squares stay: the man that was there takes
// its attacks away, the one that comes adds its own, and when the square is
// emptied or filled, the sliders whose lines run into it from either side
// now reach through it, or no longer do. `men` and `occupied` describe the
// board before the change and are brought up to date.
void ChangeSquare(const Target& m, int s, uint8_t before, uint8_t after, Bits& occupied,
                  uint8_t* men) {
    const bool was = before != kEmptyMan;
    const bool now = after != kEmptyMan;
    if (was) MarkSteps(m, before, s, false);
    if (now) MarkSteps(m, after, s, true);
    // The directions to look along: the lines of the men themselves, and,
    // when the square is emptied or filled, the lines along which a slider
    // of either side reaches it now (its bit in the maps tells).
    int lines = 0;
    int diagonals = 0;
    lines |= kLineClass[before & 15] >= 0 || kLineClass[after & 15] >= 0;
    diagonals |= kDiagonalClass[before & 15] >= 0 || kDiagonalClass[after & 15] >= 0;
    if (was != now) {
        const int seen = m.words[kWhite][s] | m.words[kBlack][s];
        lines |= (seen & (0x0400 | 0x0200)) != 0;
        diagonals |= (seen & (0x1000 | 0x0200)) != 0;
    }
    if (lines | diagonals) {
        const int first = lines ? 0 : 4;
        const int last = diagonals ? 8 : 4;
        int reach[8];
        for (int d = first; d < last; ++d) reach[d] = Reach(s, d, occupied);
        if (was) MarkRays(m, before, s, reach, false);
        if (now) MarkRays(m, after, s, reach, true);
        if (was != now) {
            for (int d = first; d < last; ++d) {
                // The last square of the reach; on an edge square the
                // table's ninth entry (0) stands in, and an empty end
                // counts as no man.
                const int end = rays.square[s][d][(reach[d] + 8) % 9];
                const uint8_t man = Has(occupied, end) && reach[d] != 0 ? men[end] : kEmptyMan;
                const int c = (d < 4 ? kLineClass : kDiagonalClass)[man & 15];
                if (c < 0) continue;
                // The slider on `end` looks along d ^ 1 through s.
                if (now)
                    MarkRay<false>(m, static_cast<Side>(man >> 4), s, d ^ 1, reach[d ^ 1], c);
                else
                    MarkRay<true>(m, static_cast<Side>(man >> 4), s, d ^ 1, reach[d ^ 1], c);
            }
        }
    }
    if (now)
        Set(occupied, s);
    else
        Clear(occupied, s);
    men[s] = after;
}

constexpr int8_t kClassOfKind[kKinds] = {-1, kPawnClass, kKnightClass, kBishopClass, kRookClass,
                                         kQueenClass, kKingClass, -1, kBishopClass, kRookClass};

// Both maps afresh, each word beside its class counts, as FillAttackMap
// walks the men.
void BuildFresh(Slot& slot) {
    alignas(16) uint32_t entries[2][kSquares];
    for (int i = 0; i < 2 * kSquares; i += 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(&entries[0][0] + i), _mm_setzero_si128());
    for (Side side = kWhite; side <= kBlack; ++side) {
        uint32_t* row = entries[side];
        for (int i = pos.lastPiece[side]; i >= 0; --i) {
            const Square sq = pos.pieceList[side][i];
            const PieceKind k = pos.board[sq];
            PieceKind b = k;
            if (k == kCardinal) b = kBishop;
            if (k == kMarshal) b = kRook;
            const int c = kClassOfKind[b];
            const uint32_t add = 1u | (uint32_t{kClassStep[c]} << 16);
            const auto bits = static_cast<uint32_t>(kClassBits[c]);
            if (sliding[b]) {
                Square t = nextSquare[b][sq][sq];
                while (t != sq) {
                    row[t] = (row[t] + add) | bits;
                    t = pos.color[t] == kNeutral ? nextSquare[b][sq][t] : nextRay[b][sq][t];
                }
            } else {
                const JumpRow& jumps = jumpRows[moveClass[side][b]][sq];
                for (int j = 0; j < jumps.count; ++j) {
                    const int t = jumps.square[j];
                    row[t] = (row[t] + add) | bits;
                }
            }
            if (k == kCardinal || k == kMarshal) {
                const uint32_t knightAdd = 1u | (uint32_t{kClassStep[kKnightClass]} << 16);
                const auto knightBits = static_cast<uint32_t>(kClassBits[kKnightClass]);
                const JumpRow& jumps = jumpRows[kKnight][sq];
                for (int j = 0; j < jumps.count; ++j) {
                    const int t = jumps.square[j];
                    row[t] = (row[t] + knightAdd) | knightBits;
                }
            }
        }
        // Split each entry into the word and the counts.
        for (int q = 0; q < kSquares; q += 8) {
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(row + q));
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(row + q + 4));
            const __m128i words = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                                  _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
            const __m128i counts = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ev.attacks[side] + q), words);
            _mm_store_si128(reinterpret_cast<__m128i*>(slot.words[side] + q), words);
            _mm_store_si128(reinterpret_cast<__m128i*>(slot.counts[side] + q), counts);
        }
    }
}

constexpr int kMostChanged = 6;

// The parent's maps changed, square by square, by the squares on which its
// board and this one differ.
void ApplyChanges(const Slot& parent, Slot& slot, const uint8_t* men, const int* changed, int count) {
    CopyBlocks<sizeof parent.words>(ev.attacks, parent.words);
    CopyBlocks<sizeof parent.words>(slot.words, parent.words);
    CopyBlocks<sizeof parent.counts>(slot.counts, parent.counts);
    const Target m{{ev.attacks[kWhite], ev.attacks[kBlack]},
                   {slot.words[kWhite], slot.words[kBlack]},
                   {slot.counts[kWhite], slot.counts[kBlack]}};
    Bits occupied = Occupied(parent.men);
    alignas(16) uint8_t board[kSquares];
    CopyBlocks<sizeof board>(board, parent.men);
    // The squares that are emptied go first: a man that moved has then left
    // its square before it arrives on the other (two kings of a side, even
    // for a moment, would be more than the maps count).
    for (int i = 0; i < count; ++i) {
        const int s = changed[i];
        if (men[s] == kEmptyMan) ChangeSquare(m, s, board[s], men[s], occupied, board);
    }
    for (int i = 0; i < count; ++i) {
        const int s = changed[i];
        if (men[s] != kEmptyMan) ChangeSquare(m, s, board[s], men[s], occupied, board);
    }
}

}  // namespace

void BuildAttackMaps(int16_t ply) {
    Slot& slot = slots[ply];
    alignas(16) uint8_t men[kSquares];
    ReadMen(men);
    // The parent's maps, or else the grandparent's: below a node given the
    // estimate, the last maps built are two moves away.
    for (int back = 1; back <= 2 && back <= ply; ++back) {
        const Slot& parent = slots[ply - back];
        if (!parent.built) continue;
        const Bits diff = Differing(men, parent.men);
        int changed[kMostChanged + 1];
        int count = 0;
        uint64_t low = diff.low;
        uint64_t high = diff.high;
        while (low != 0 && count <= kMostChanged) {
            changed[count++] = __builtin_ctzll(low);
            low &= low - 1;
        }
        while (high != 0 && count <= kMostChanged) {
            changed[count++] = 64 + __builtin_ctzll(high);
            high &= high - 1;
        }
        if (count > kMostChanged) continue;
        ApplyChanges(parent, slot, men, changed, count);
        CopyBlocks<sizeof men>(slot.men, men);
        slot.built = true;
        lastSource = AttackMapSource::kFromParent;
        return;
    }
    BuildFresh(slot);
    CopyBlocks<sizeof men>(slot.men, men);
    slot.built = true;
    lastSource = AttackMapSource::kBuilt;
}

void ForgetAttackMaps() {
    for (Slot& slot : slots) slot.built = false;
}

AttackMapSource LastAttackMapSource() {
    return lastSource;
}
