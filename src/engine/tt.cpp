// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tt.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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

// The memory the system could give now, in bytes: what it reports as
// available (free, or cache it can drop), else all of it.
std::size_t AvailableBytes() {
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) {
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        }
        std::fclose(f);
        if (found) return static_cast<std::size_t>(kb) * 1024;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) * pageSize : ~std::size_t{0};
}

}  // namespace

TranspositionTable::TranspositionTable() { Resize(64); }

TranspositionTable::~TranspositionTable() { Release(); }

void TranspositionTable::Release() {
    if (buckets_ && mappedBytes_ > 0) {
        std::destroy_n(buckets_, bucketCount_);
        munmap(buckets_, mappedBytes_);
    }
    buckets_ = nullptr;
    mappedBytes_ = 0;
    bucketCount_ = 0;
    megabytes_ = 0;
}

bool TranspositionTable::Resize(std::size_t megabytes) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    // No size_t overflow below, whatever is asked.
    constexpr std::size_t kLargest = ~std::size_t{0} / kMegabyte / 2;
    megabytes = std::clamp<std::size_t>(megabytes, 1, kLargest);
    // The old table goes first: its memory may be what the new one needs.
    Release();
    const std::size_t available = AvailableBytes();
    bool gotAll = true;
    // Halve the request until the memory is there; at the end one bucket
    // (a page) keeps the search working.
    for (std::size_t size = megabytes;; size /= 2) {
        const std::size_t bytes = size > 0 ? size * kMegabyte : sizeof(Bucket);
        void* memory = MAP_FAILED;
        if (bytes <= available || size == 0) {
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        }
        if (memory != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
            if (bytes >= 2 * kMegabyte) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
            bucketCount_ = bytes / sizeof(Bucket);
            // The words start at zero: every slot empty.
            buckets_ = static_cast<Bucket*>(memory);
            std::uninitialized_value_construct_n(buckets_, bucketCount_);
            mappedBytes_ = bytes;
            megabytes_ = size;
            break;
        }
        gotAll = false;
        if (size == 0) break;
    }
    if (!buckets_) {
        // Not even a page: one bucket of static memory, never unmapped,
        // keeps the search working.
        static Bucket spare;
        buckets_ = &spare;
        bucketCount_ = 1;
        Clear();
    }
    generation_ = 0;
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
