// SPDX-License-Identifier: GPL-3.0-or-later
// The nine large tables the whole program shares. They are obtained once, in
// a fixed order, before anything else runs, and never freed.
#pragma once

#include <cstddef>

using TableAllocator = void* (*)(std::size_t bytes);

// Obtains the nine tables in order: history, game record, next-ray table,
// next-square table, distance, taxicab, hash keys, transposition table, move
// buffer. Returns false as soon as one cannot be had; the shared pointers are
// set only when all nine were obtained.
bool AllocateTables(TableAllocator allocate = nullptr);

// For the tools, the benchmarks and the tests: obtains the nine tables and
// builds the move and distance tables, the first time only. False when a
// table cannot be had.
bool SetUpTablesOnce();

// Sizes in bytes of the nine tables, in allocation order.
inline constexpr std::size_t kTableBytes[9] = {8192,  8192,  64000, 64000, 12800,
                                               12800, 12800, 40960, 20000};
