// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/hash_keys.h"

HashKey (*hashKeys)[kKinds][kSquares] = nullptr;
uint32_t randomSeed = kInitialRandomSeed;

int32_t NextRandom() {
    constexpr uint64_t kModulus = 2147483647;  // 2^31 - 1
    randomSeed = static_cast<uint32_t>((16807 * static_cast<uint64_t>(randomSeed)) % kModulus);
    const auto low = static_cast<int16_t>(randomSeed & 0xFFFF);
    return low < 0 ? -static_cast<int32_t>(low) : low;
}

namespace {

// a is read as a signed 16-bit value (a draw of 32768 is -32768 and lowers
// the high half by one); b fills the high half.
uint32_t CombineDraws(int32_t a, int32_t b) {
    const auto low = static_cast<int32_t>(static_cast<int16_t>(a));
    return (static_cast<uint32_t>(b & 0xFFFF) << 16) + static_cast<uint32_t>(low);
}

}  // namespace

void InitHashKeys() {
    for (int side = 0; side < 2; ++side) {
        for (int kind = 1; kind < kKinds; ++kind) {
            for (int sq = 0; sq < kSquares; ++sq) {
                const int32_t a = NextRandom();
                const int32_t b = NextRandom();
                const int32_t c = NextRandom();
                const int32_t d = NextRandom();
                hashKeys[side][kind][sq] = HashKey{CombineDraws(a, b), CombineDraws(c, d)};
            }
        }
    }
}
