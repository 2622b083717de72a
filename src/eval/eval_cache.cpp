#include "eval/eval_cache.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "eval/evaluate.h"

bool evalCacheEnabled = true;
uint64_t evalCacheHits = 0;
uint64_t evalCacheMisses = 0;

namespace {

// The block of Position from material to castled, copied into the key whole.
constexpr std::size_t kCountsBegin = offsetof(Position, material);
constexpr std::size_t kCountsEnd = offsetof(Position, castled) + sizeof(Position::castled);
constexpr std::size_t kCountsBytes = kCountsEnd - kCountsBegin;
static_assert(kCountsBytes == 18 * sizeof(int16_t), "material .. castled must be contiguous");

// Everything a full score reads besides the root tables' contents.
struct alignas(16) Key {
    uint8_t squares[kSquares];  // kind | side << 4 per square (empty squares 0x20)
    uint8_t counts[kCountsBytes];  // material, pawn material, per-kind counts, castled
    uint32_t generation;
    int16_t kings[2];
    uint8_t side;
    uint8_t kingMoved;  // bit 0: White's king start square has seen a move, bit 1: Black's
    uint8_t unused[2];
};
static_assert(sizeof(Key) == 128);
constexpr int kKeyVectors = sizeof(Key) / 16;

struct alignas(64) Entry {
    Key key;
    int16_t attacks[2][kSquares];
    int16_t squareValue[kSquares];  // read only for occupied squares
    int16_t score;
    int16_t inCheck;
    int16_t hangingCount[2];
};

// A power of two; 640 bytes an entry. At depth 7 the table answers about one
// full score in thirteen with 1024 entries, one in ten with 4096, one in
// eight with 16384 and one in seven with 65536; the larger tables made the
// search no faster, nor did writing the entries past the caches.
constexpr int kEntries = 4096;
Entry table[kEntries];
uint64_t tags[kEntries];

// Never 0, so that the zeroed slots of the start match nothing.
uint32_t generation = 1;

// The slot and tag of the last lookup, for the store that follows a miss.
int pendingSlot = -1;
uint64_t pendingTag = 0;
Key scratch;

void BuildKey(Side side, Key& key) {
    const __m128i* board = reinterpret_cast<const __m128i*>(pos.board);
    const __m128i* color = reinterpret_cast<const __m128i*>(pos.color);
    __m128i* out = reinterpret_cast<__m128i*>(key.squares);
    for (int i = 0; i < kSquares / 16; ++i) {
        const __m128i lo = _mm_or_si128(_mm_loadu_si128(board + 2 * i),
                                        _mm_slli_epi16(_mm_loadu_si128(color + 2 * i), 4));
        const __m128i hi = _mm_or_si128(_mm_loadu_si128(board + 2 * i + 1),
                                        _mm_slli_epi16(_mm_loadu_si128(color + 2 * i + 1), 4));
        _mm_store_si128(out + i, _mm_packus_epi16(lo, hi));
    }
    std::memcpy(key.counts, reinterpret_cast<const char*>(&pos) + kCountsBegin, kCountsBytes);
    key.generation = generation;
    key.kings[0] = pos.pieceList[kWhite][0];
    key.kings[1] = pos.pieceList[kBlack][0];
    key.side = static_cast<uint8_t>(side);
    key.kingMoved = static_cast<uint8_t>((pos.moveCount[kingStart[kWhite]] != 0 ? 1 : 0) |
                                         (pos.moveCount[kingStart[kBlack]] != 0 ? 2 : 0));
    key.unused[0] = key.unused[1] = 0;
}

bool SameKey(const Key& a, const Key& b) {
    const __m128i* x = reinterpret_cast<const __m128i*>(&a);
    const __m128i* y = reinterpret_cast<const __m128i*>(&b);
    __m128i all = _mm_cmpeq_epi8(_mm_load_si128(x), _mm_load_si128(y));
    for (int i = 1; i < kKeyVectors; ++i)
        all = _mm_and_si128(all, _mm_cmpeq_epi8(_mm_load_si128(x + i), _mm_load_si128(y + i)));
    return _mm_movemask_epi8(all) == 0xFFFF;
}

// The slot of the position and a 64-bit tag from both position hashes, the
// side and the generation: a slot whose tag differs cannot match, so a miss
// is known from one word without building the key.
uint64_t TagOf(Side side) {
    const uint64_t h = (static_cast<uint64_t>(pos.positionCheck) << 32 | pos.positionKey) ^
                       (side == kBlack ? 0x9E3779B97F4A7C15ull : 0ull);
    return h ^ static_cast<uint64_t>(generation) * 0xC2B2AE3D27D4EB4Full;
}

int SlotOf(uint64_t tag) {
    return static_cast<int>((tag ^ (tag >> 21) ^ (tag >> 43)) & (kEntries - 1));
}

void Copy(const int16_t* from, int16_t* to, int count) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(int16_t));
}

// squareValue of the occupied squares from the entry; the empty squares keep
// what they hold, as after a full score.
void RestoreSquareValues(const Entry& e) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i* board = reinterpret_cast<const __m128i*>(pos.board);
    const __m128i* stored = reinterpret_cast<const __m128i*>(e.squareValue);
    __m128i* values = reinterpret_cast<__m128i*>(pos.squareValue);
    for (int i = 0; i < kSquares / 8; ++i) {
        const __m128i empty = _mm_cmpeq_epi16(_mm_loadu_si128(board + i), zero);
        const __m128i kept = _mm_and_si128(empty, _mm_loadu_si128(values + i));
        const __m128i taken = _mm_andnot_si128(empty, _mm_load_si128(stored + i));
        _mm_storeu_si128(values + i, _mm_or_si128(kept, taken));
    }
}

}  // namespace

void NewEvalCacheGeneration() {
    ++generation;
    if (generation == 0) {
        // After four thousand million root analyses: start over from a clean table.
        std::memset(static_cast<void*>(table), 0, sizeof(table));
        std::memset(tags, 0, sizeof(tags));
        generation = 1;
    }
}

bool LookUpFullScore(Side side, int16_t& score, int16_t& inCheck) {
    pendingSlot = -1;
    if (!evalCacheEnabled || ev.randomSpread != 0) return false;
    const uint64_t tag = TagOf(side);
    const int slot = SlotOf(tag);
    if (tags[slot] != tag) {
        ++evalCacheMisses;
        pendingSlot = slot;
        pendingTag = tag;
        return false;
    }
    const Entry& e = table[slot];
    BuildKey(side, scratch);
    if (!SameKey(e.key, scratch)) {
        ++evalCacheMisses;
        pendingSlot = slot;
        pendingTag = tag;
        return false;
    }
    ++evalCacheHits;
    // What the full score leaves behind, in the order it would.
    SetPhaseWeights();
    Copy(e.attacks[0], ev.attacks[0], 2 * kSquares);
    RestoreSquareValues(e);
    ev.evalSide = kBlack;
    ev.evalOpponent = kWhite;
    ev.hangingCount[0] = e.hangingCount[0];
    ev.hangingCount[1] = e.hangingCount[1];
    inCheck = e.inCheck;
    score = e.score;
    return true;
}

void StoreFullScore(Side side, int16_t score, int16_t inCheck) {
    if (pendingSlot < 0) return;
    tags[pendingSlot] = pendingTag;
    Entry& e = table[pendingSlot];
    pendingSlot = -1;
    BuildKey(side, e.key);
    Copy(ev.attacks[0], e.attacks[0], 2 * kSquares);
    Copy(pos.squareValue, e.squareValue, kSquares);
    e.score = score;
    e.inCheck = inCheck;
    e.hangingCount[0] = ev.hangingCount[0];
    e.hangingCount[1] = ev.hangingCount[1];
}
