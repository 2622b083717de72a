// SPDX-License-Identifier: GPL-3.0-or-later
// Whole lines to standard output, for a program at the other end of a pipe:
// each line goes out at once, ended by a line feed alone, and nothing else is
// ever mixed into them.
#pragma once

#include <string>

void WriteOutputLine(const std::string& line);
