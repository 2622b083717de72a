// SPDX-License-Identifier: GPL-3.0-or-later
// What every fuzz target shares: a scratch folder to run in (the program
// reads and writes its files in the current directory), and the report of a
// fault, which ends the run so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a fresh temporary folder the current directory (once per run).
void EnterScratchFolder();
// Removes every file the last input left in the scratch folder.
void EmptyScratchFolder();
// Writes `data` to a file of the scratch folder.
void WriteScratchFile(const char* name, const uint8_t* data, std::size_t size);
// The length of a file of the scratch folder, -1 when there is none.
long ScratchFileLength(const char* name);

// Reports a fault and aborts.
[[noreturn]] void Fault(const char* where, const std::string& details);
// Aborts with the faults when `faults` is not empty.
inline void RequireSound(const char* where, const std::string& faults) {
    if (!faults.empty()) Fault(where, faults);
}
