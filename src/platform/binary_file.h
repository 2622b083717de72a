// SPDX-License-Identifier: GPL-3.0-or-later
// Binary files of fixed-size records in the current directory: opened for
// update or created, positioned by byte offset, read and written a whole
// record at a time. Every call says whether it worked; none reports anything
// to the user, and a failed call leaves the handle usable for the next one.
#pragma once

#include <cstddef>
#include <cstdint>

struct BinaryFile {
    int descriptor = -1;  // the platform's handle; -1 when no file is open
};

inline bool BinaryFileIsOpen(const BinaryFile& file) {
    return file.descriptor >= 0;
}

// Opens an existing file for reading and writing; never creates one.
bool OpenBinaryFileForUpdate(BinaryFile& file, const char* name);
// Creates the file (emptying one that exists) and opens it for reading and
// writing.
bool CreateBinaryFile(BinaryFile& file, const char* name);
// Closes the file if it is open; the handle is then empty.
void CloseBinaryFile(BinaryFile& file);

// Places the file position at a byte offset from the start. An offset past
// the end is allowed: a write there grows the file, the gap reading as zeros.
bool SeekBinaryFile(BinaryFile& file, int32_t offset);
// The length of the file in bytes (the file position does not move); a file
// of 2 GiB or more gives INT32_MAX.
bool BinaryFileLength(const BinaryFile& file, int32_t& length);
// Reads exactly `size` bytes at the file position and moves past them. False
// when fewer are there (the end of the file) or the read fails; the record
// then holds whatever part was read.
bool ReadBinaryRecord(BinaryFile& file, void* record, std::size_t size);
// Writes exactly `size` bytes at the file position and moves past them.
bool WriteBinaryRecord(BinaryFile& file, const void* record, std::size_t size);
