// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standard_output.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

// Sends the text unbuffered through write(): a partial write resumes where it stopped, an
// interrupted one is retried, other failures end it silently.
void WriteStandardOutput(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}
