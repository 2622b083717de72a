// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standard_error.h"

#include <unistd.h>

#include <cstring>

// Sends the text unbuffered through write(), resuming after a partial write and giving up silently
// on an error.
void WriteStandardError(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}
