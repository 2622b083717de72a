// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/shown_text.h"

#include <cstddef>

// Turns each byte outside 0x20 to 0x7e into '?' and stops after 80; "..." marks a cut, so at most
// 83 characters return.
std::string Shown(const std::string& text) {
    constexpr std::size_t kMost = 80;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMost) out += "...";
    return out;
}
