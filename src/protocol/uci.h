// SPDX-License-Identifier: GPL-3.0-or-later
// The UCI protocol, as GUIs and match runners speak it to engines of 10x8
// variants: a UCI_Variant option, FENs ten files wide in the letters those
// GUIs use (a for the cardinal, c for the marshal), moves in coordinates. It
// reads one command per line from standard input and answers on standard
// output; it draws nothing and writes no files.
#pragma once

// Speaks the protocol until "quit" or the end of input, after the first line
// "uci" has been taken. The shared tables and the move tables must be ready.
// Returns the exit status.
int RunUciProtocol();
