// SPDX-License-Identifier: GPL-3.0-or-later
// The xboard protocol (the Chess Engine Communication Protocol, version 2):
// the program as an engine for XBoard and for engine matches. It reads one
// command per line from standard input and answers on standard output; it
// draws nothing and writes no files.
#pragma once

#include <cstddef>

// Speaks the protocol until "quit" or the end of input, after the first line
// "xboard" has been taken. The shared tables and the move tables must be
// ready. The modern engine searches unless `modernSearch` is false (the
// Search option changes it later). Returns the exit status.
int RunXboardProtocol(bool modernSearch = true);

// The modern engine's threads and table size before "cores" and "memory"
// say otherwise (the command line's --threads and --hash); 0 keeps the
// default.
void SetXboardModernResources(int threads, std::size_t hashMegabytes);
