// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_output.h"

#include <errno.h>
#include <unistd.h>

void WriteOutputLine(const std::string& line) {
    std::string text = line;
    text.push_back('\n');
    const char* bytes = text.data();
    std::size_t count = text.size();
    // write() may take only part of the bytes or be interrupted; a reader
    // that has gone away ends the attempt quietly.
    while (count > 0) {
        const ssize_t written = write(1, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}
