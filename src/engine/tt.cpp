#include "engine/tt.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

// The data word: the move in bits 0..19, the score in 20..35 and the static
// evaluation in 36..51 (both as 16-bit numbers), the depth plus one in
// 52..58, the bound in 59..60 and the search's generation in 61..63.
constexpr int kScoreShift = 20;
constexpr int kEvalShift = 36;
constexpr int kDepthShift = 52;
constexpr int kBoundShift = 59;
constexpr int kGenerationShift = 61;

uint64_t Pack(Move move, Score score, Score eval, int depth, TtBound bound, unsigned generation) {
    const auto low16 = [](Score s) { return static_cast<uint64_t>(static_cast<uint16_t>(s)); };
    return (static_cast<uint64_t>(move) & 0xFFFFF) | low16(score) << kScoreShift |
           low16(eval) << kEvalShift | static_cast<uint64_t>(depth - kTtMinDepth) << kDepthShift |
           static_cast<uint64_t>(bound) << kBoundShift |
           static_cast<uint64_t>(generation) << kGenerationShift;
}

Move MoveOf(uint64_t data) { return static_cast<Move>(data & 0xFFFFF); }
Score ScoreOf(uint64_t data) { return static_cast<int16_t>(data >> kScoreShift); }
Score EvalOf(uint64_t data) { return static_cast<int16_t>(data >> kEvalShift); }
int DepthOf(uint64_t data) { return static_cast<int>((data >> kDepthShift) & 127) + kTtMinDepth; }
TtBound BoundOf(uint64_t data) { return static_cast<TtBound>((data >> kBoundShift) & 3); }
unsigned GenerationOf(uint64_t data) { return static_cast<unsigned>(data >> kGenerationShift); }

}  // namespace

TranspositionTable::TranspositionTable() { Resize(64); }

TranspositionTable::~TranspositionTable() = default;

bool TranspositionTable::Resize(std::size_t megabytes) {
    megabytes = std::max<std::size_t>(megabytes, 1);
    buckets_.reset();
    bool gotAll = true;
    // Halve the request until the memory is there.
    for (std::size_t size = megabytes; size >= 1; size /= 2) {
        const std::size_t count = size * 1024 * 1024 / sizeof(Bucket);
        buckets_.reset(new (std::nothrow) Bucket[count]);
        if (buckets_) {
            bucketCount_ = count;
            megabytes_ = size;
            break;
        }
        gotAll = false;
    }
    if (!buckets_) {
        // Not even a megabyte: one bucket keeps the search working.
        buckets_.reset(new Bucket[1]);
        bucketCount_ = 1;
        megabytes_ = 0;
    }
    Clear();
    return gotAll;
}

void TranspositionTable::Clear() {
    for (std::size_t i = 0; i < bucketCount_; ++i) {
        for (auto& word : buckets_[i].words) word.store(0, std::memory_order_relaxed);
    }
    generation_ = 0;
}

bool TranspositionTable::Probe(uint64_t key, TtData& out) const {
    const Bucket& bucket = buckets_[Index(key)];
    for (int i = 0; i < kEntriesPerBucket; ++i) {
        const uint64_t check = bucket.words[2 * i].load(std::memory_order_relaxed);
        const uint64_t data = bucket.words[2 * i + 1].load(std::memory_order_relaxed);
        if ((check ^ data) != key || BoundOf(data) == kTtNone) continue;
        out.move = MoveOf(data);
        out.score = ScoreOf(data);
        out.eval = EvalOf(data);
        out.depth = DepthOf(data);
        out.bound = BoundOf(data);
        return true;
    }
    return false;
}

void TranspositionTable::Store(uint64_t key, Move move, Score score, Score eval, int depth,
                               TtBound bound) {
    Bucket& bucket = buckets_[Index(key)];
    depth = std::clamp(depth, kTtMinDepth, kTtMaxDepth);
    int victim = 0;
    int victimWorth = 1 << 30;
    for (int i = 0; i < kEntriesPerBucket; ++i) {
        const uint64_t check = bucket.words[2 * i].load(std::memory_order_relaxed);
        const uint64_t data = bucket.words[2 * i + 1].load(std::memory_order_relaxed);
        if (BoundOf(data) == kTtNone) {
            if (victimWorth > -(1 << 29)) {
                victim = i;
                victimWorth = -(1 << 29);
            }
            continue;
        }
        if ((check ^ data) == key) {
            // The same position: a deeper result of this search with an
            // exact bound is worth more than a shallow new bound; anything
            // else is replaced.
            if (move == kNoMove) move = MoveOf(data);
            if (bound != kTtExact && GenerationOf(data) == generation_ &&
                DepthOf(data) > depth + 3) {
                if (move != MoveOf(data)) {
                    const uint64_t kept = (data & ~uint64_t{0xFFFFF}) | (move & 0xFFFFF);
                    bucket.words[2 * i + 1].store(kept, std::memory_order_relaxed);
                    bucket.words[2 * i].store(key ^ kept, std::memory_order_relaxed);
                }
                return;
            }
            victim = i;
            break;
        }
        // An entry of an older search counts as eight plies shallower for
        // each search since.
        const int age = static_cast<int>((generation_ - GenerationOf(data)) & kGenerationMask);
        const int worth = DepthOf(data) - 8 * age;
        if (worth < victimWorth) {
            victim = i;
            victimWorth = worth;
        }
    }
    const uint64_t data = Pack(move, score, eval, depth, bound, generation_);
    bucket.words[2 * victim + 1].store(data, std::memory_order_relaxed);
    bucket.words[2 * victim].store(key ^ data, std::memory_order_relaxed);
}

int TranspositionTable::Hashfull() const {
    const std::size_t sample = std::min<std::size_t>(bucketCount_, 250);
    int used = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        for (int j = 0; j < kEntriesPerBucket; ++j) {
            const uint64_t data = buckets_[i].words[2 * j + 1].load(std::memory_order_relaxed);
            if (BoundOf(data) != kTtNone && GenerationOf(data) == generation_) ++used;
        }
    }
    return static_cast<int>(used * 1000 / (sample * kEntriesPerBucket));
}

}  // namespace engine
