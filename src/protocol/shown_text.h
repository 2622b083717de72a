// SPDX-License-Identifier: GPL-3.0-or-later
// Both protocols echo what they were sent in their error lines; this is how
// a text from the input is shown back.
#pragma once

#include <string>

// A text from the input as it may be shown back: printable bytes only, and
// not too many of them.
std::string Shown(const std::string& text);
