// SPDX-License-Identifier: GPL-3.0-or-later
// The transposition table: what the search learned about a position, found
// again by its 64-bit key. Entries sit four to a 64-byte bucket (one cache
// line); a new one replaces the entry of the same key, else an empty one,
// else the one of least depth, counting an entry of an older search as much
// shallower.
//
// Several searchers will share one table, so an entry is two 64-bit words
// written and read one by one: the first holds the key xor the second. A
// reader that sees half of an old entry and half of a new one finds the key
// check failing and takes it for a miss, never for a wrong entry.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/types.h"

namespace engine {

// The bound of a stored score, in two bits; kTtNone marks an empty slot.
enum TtBound : int { kTtNone = 0, kTtUpper = 1, kTtLower = 2, kTtExact = 3 };

// Stored depths run from kTtMinDepth (the quiescence search) up to
// kTtMaxDepth.
constexpr int kTtMinDepth = -1;
constexpr int kTtMaxDepth = 126;

struct TtData {
    Move move = kNoMove;
    Score score = kNoScore;  // already made relative to the root's ply
    Score eval = kNoScore;   // the static evaluation, kNoScore when not known
    int depth = 0;
    TtBound bound = kTtNone;
};

// A mate score is stored as a distance from the position itself, so that
// the same entry reads right at any ply; these convert both ways.
constexpr Score ScoreToTt(Score s, int ply) {
    return s > kMateBound ? s + ply : s < -kMateBound ? s - ply : s;
}
constexpr Score ScoreFromTt(Score s, int ply) {
    return s > kMateBound ? s - ply : s < -kMateBound ? s + ply : s;
}

class TranspositionTable {
public:
    TranspositionTable();
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Makes the table `megabytes` large (at least one), cleared. False when
    // the memory could not be had: the table is then the largest power-of-two
    // fraction of the request that could (Megabytes() tells), never none.
    // A request beyond the memory the system has free is not tried.
    bool Resize(std::size_t megabytes);
    std::size_t Megabytes() const { return megabytes_; }
    void Clear();
    // A new search: entries from before count as older from now.
    void NewSearch() { generation_ = (generation_ + 1) & kGenerationMask; }

    // The entry for `key`, if there is one; its score is as stored (see
    // ScoreFromTt).
    bool Probe(uint64_t key, TtData& out) const;
    // Stores what the search found. A move of kNoMove keeps the move the
    // entry already had for this key.
    void Store(uint64_t key, Move move, Score score, Score eval, int depth, TtBound bound);

    // Brings the bucket of `key` into the cache ahead of its use.
    void Prefetch(uint64_t key) const { __builtin_prefetch(&buckets_[Index(key)]); }

    // Per mille of a sample of the entries that the current search wrote.
    int Hashfull() const;

private:
    static constexpr int kEntriesPerBucket = 4;
    static constexpr unsigned kGenerationMask = 7;
    __extension__ typedef unsigned __int128 Wide;

    struct alignas(64) Bucket {
        // Entry i: words[2 i] is the key xor words[2 i + 1], the data.
        std::atomic<uint64_t> words[2 * kEntriesPerBucket];
    };

    std::size_t Index(uint64_t key) const {
        // The key's high bits spread over the buckets without a division.
        return static_cast<std::size_t>((static_cast<Wide>(key) * bucketCount_) >> 64);
    }

    void Release();

    // Mapped from the system directly: a failure is a null answer, whatever
    // the allocator or a sanitizer would make of it, and a large table can
    // be given huge pages.
    Bucket* buckets_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::size_t bucketCount_ = 0;
    std::size_t megabytes_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
