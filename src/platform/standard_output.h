// SPDX-License-Identifier: GPL-3.0-or-later
// The standard output stream as plain text, for the answers to --help and
// --version: no terminal translation, no screen.
#pragma once

void WriteStandardOutput(const char* text);
