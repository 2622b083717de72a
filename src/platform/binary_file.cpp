// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/binary_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace {

int OpenWith(const char* name, int how) {
    int descriptor;
    do {
        descriptor = ::open(name, how | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace

bool OpenBinaryFileForUpdate(BinaryFile& file, const char* name) {
    CloseBinaryFile(file);
    file.descriptor = OpenWith(name, O_RDWR);
    return BinaryFileIsOpen(file);
}

bool CreateBinaryFile(BinaryFile& file, const char* name) {
    CloseBinaryFile(file);
    file.descriptor = OpenWith(name, O_RDWR | O_CREAT | O_TRUNC);
    return BinaryFileIsOpen(file);
}

void CloseBinaryFile(BinaryFile& file) {
    if (!BinaryFileIsOpen(file)) return;
    ::close(file.descriptor);
    file.descriptor = -1;
}

bool SeekBinaryFile(BinaryFile& file, int32_t offset) {
    if (!BinaryFileIsOpen(file) || offset < 0) return false;
    return ::lseek(file.descriptor, offset, SEEK_SET) == static_cast<off_t>(offset);
}

bool BinaryFileLength(const BinaryFile& file, int32_t& length) {
    struct stat status;
    if (!BinaryFileIsOpen(file) || ::fstat(file.descriptor, &status) != 0) return false;
    // Record files are far smaller; a larger file reads as the largest length
    // there is, so that nobody takes it for a short one.
    length = status.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(status.st_size);
    return true;
}

// read() and write() may move fewer bytes than asked, or be interrupted, so
// both are repeated until the whole record is through or the file refuses.
bool ReadBinaryRecord(BinaryFile& file, void* record, std::size_t size) {
    if (!BinaryFileIsOpen(file)) return false;
    char* bytes = static_cast<char*>(record);
    while (size > 0) {
        const ssize_t n = ::read(file.descriptor, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteBinaryRecord(BinaryFile& file, const void* record, std::size_t size) {
    if (!BinaryFileIsOpen(file)) return false;
    const char* bytes = static_cast<const char*>(record);
    while (size > 0) {
        const ssize_t n = ::write(file.descriptor, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
