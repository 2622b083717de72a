// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/trans_file.h"

#include <cstring>

#include "board/search_memory.h"
#include "platform/console_io.h"
#include "search/trans_table.h"

BinaryFile transFile;

namespace {

constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(FileRecord));
constexpr uint32_t kRecordMask = kFileRecords - 1;
constexpr int kDepthCounters = 30;

// The search's scores never leave this band (a capturable king scores
// 10001 - ply, no legal move ply - 10000); a record outside it comes from a
// foreign or damaged file, and negating such a score could overflow.
constexpr int16_t kLargestScore = 10001;

uint8_t PackedSquare(Square sq) {
    return static_cast<uint8_t>((pos.board[sq] | (pos.color[sq] != kWhite ? 8 : 0)) & 0x0F);
}

uint8_t CastleBits(Side side) {
    const Square king = kingStart[side];
    uint8_t bits = 0;
    if (pos.moveCount[king] == 0 && pos.moveCount[queenRookStart[side]] == 0) {
        bits |= kQueenSideCastle;
    }
    if (pos.moveCount[king] == 0 && pos.moveCount[kingRookStart[side]] == 0) {
        bits |= kKingSideCastle;
    }
    return bits;
}

// Record number of the j-th candidate: even records for White, odd for Black.
int32_t CandidateRecord(Side side, int16_t j) {
    const uint32_t base = side == kWhite ? (pos.positionKey & ~1u) : (pos.positionKey | 1u);
    return static_cast<int32_t>((base + 2u * static_cast<uint32_t>(j)) & kRecordMask);
}

// A record that cannot be read whole (beyond the end of the file, or a read
// error) counts as empty.
FileRecord ReadRecord(int32_t number) {
    FileRecord record;
    if (!SeekBinaryFile(transFile, number * kRecordBytes) ||
        !ReadBinaryRecord(transFile, &record, sizeof record)) {
        std::memset(&record, 0, sizeof record);
    }
    return record;
}

int16_t RecordScore(const FileRecord& record) {
    return static_cast<int16_t>(static_cast<uint16_t>((record.scoreHigh << 8) | record.scoreLow));
}

// The stored move becomes a hint for the move ordering and may reach the
// expected line, the hint and the reply thought about on the human's time,
// all of which read the board at its squares. A damaged or foreign file can
// hold any byte there, so a move off the board is not passed on. A move on
// the board that is no move of the position (the record leaves out squares
// 64..79 and cannot tell a cardinal from an empty square) is only a poor
// hint: the move list and the parser of typed moves never find it.
Move MoveOnTheBoard(const FileRecord& record) {
    if (record.from >= kSquares || record.to >= kSquares) return 0;
    return MakeMoveWord(record.from, record.to);
}

}  // namespace

void OpenTransFile(const char* name) {
    OpenBinaryFileForUpdate(transFile, name);
}

void CloseTransFile() {
    CloseBinaryFile(transFile);
}

FileRecord PackPosition(Side side) {
    FileRecord record;
    std::memset(&record, 0, sizeof record);
    for (int i = 0; i < 32; ++i) {
        record.packedBoard[i] =
            static_cast<uint8_t>((PackedSquare(static_cast<Square>(2 * i)) << 4) |
                                 PackedSquare(static_cast<Square>(2 * i + 1)));
    }
    record.bounds = CastleBits(side);
    return record;
}

int16_t ProbeFile(Side side, int16_t depth, int16_t& alpha, int16_t& beta, int16_t& score) {
    if (!TransFileIsOpen()) return 0;
    const FileRecord probe = PackPosition(side);
    for (int16_t j = 0; j < kFileCandidates; ++j) {
        const FileRecord record = ReadRecord(CandidateRecord(side, j));
        if (std::memcmp(record.packedBoard, probe.packedBoard, sizeof probe.packedBoard) != 0 ||
            record.depth < depth || (record.bounds & kCastleBits) != probe.bounds) {
            continue;
        }
        const int16_t stored = RecordScore(record);
        if (stored > kLargestScore || stored < -kLargestScore) continue;

        searchMemory.expectedReply = MoveOnTheBoard(record);
        if (record.bounds & kExactBound) {
            score = stored;
            beta = kExactHitBeta;
        } else if ((record.bounds & kLowerBound) && alpha < stored) {
            alpha = static_cast<int16_t>(stored - 1);
        }
        return 1;
    }
    return 0;
}

void StoreInFile(Side side, int16_t score, int16_t depth, int16_t alpha, int16_t beta, Square from,
                 Square to) {
    if (!TransFileIsOpen()) return;
    FileRecord record = PackPosition(side);
    record.from = static_cast<uint8_t>(from);
    record.to = static_cast<uint8_t>(to);
    record.bounds |= score < alpha ? kUpperBound : score > beta ? kLowerBound : kExactBound;
    record.depth = static_cast<uint8_t>(depth);
    record.scoreHigh = static_cast<uint8_t>(static_cast<uint16_t>(score) >> 8);
    record.scoreLow = static_cast<uint8_t>(static_cast<uint16_t>(score) & 0xFF);

    // The first candidate not searched deeper is replaced, whatever position
    // it holds. A failed write is not reported: the record simply stays as
    // it was, or reads back as empty.
    for (int16_t j = 0; j < kFileCandidates; ++j) {
        const int32_t number = CandidateRecord(side, j);
        if (ReadRecord(number).depth > depth) continue;
        if (SeekBinaryFile(transFile, number * kRecordBytes)) {
            WriteBinaryRecord(transFile, &record, sizeof record);
        }
        return;
    }
}

void MaintainTransFile(const char* name) {
    BinaryFile file;
    if (!OpenBinaryFileForUpdate(file, name) && !CreateBinaryFile(file, name)) return;
    ConsoleWrite("Counting transposition file entries, wait!\n");

    int16_t histogram[kDepthCounters] = {};
    int32_t length = 0;
    BinaryFileLength(file, length);
    const int32_t n = length / kRecordBytes;
    SeekBinaryFile(file, 0);

    // A depth of 30 or more never comes from this program's search; such a
    // record is counted in the total but in no depth column.
    FileRecord record;
    for (int32_t r = 0; r < n && ReadBinaryRecord(file, &record, sizeof record); ++r) {
        if (record.depth == 0) continue;
        if (record.depth < kDepthCounters) {
            histogram[record.depth] = static_cast<int16_t>(histogram[record.depth] + 1);
        }
        histogram[0] = static_cast<int16_t>(histogram[0] + 1);
    }

    ConsolePrintf("The file contains %d entries out of max %d\n", histogram[0],
                  static_cast<int16_t>(n));
    for (int depth = 1; depth < kDepthCounters; ++depth) ConsolePrintf("%d ", histogram[depth]);
    ConsoleWrite("\n");

    if (n < kFileRecords) {
        ConsoleWrite("Filling transposition file, wait!\n");
        // The filling starts after the whole records, over a partial record
        // at the end.
        FileRecord empty;
        std::memset(&empty, 0, sizeof empty);
        bool writing = SeekBinaryFile(file, n * kRecordBytes);
        int32_t records = n;
        while (writing && records < kFileRecords) {
            writing = WriteBinaryRecord(file, &empty, sizeof empty);
            if (writing) ++records;
        }
        // The size reported above is the file's as found, 0 for a new one;
        // the size it has now is the one the next run will report.
        ConsolePrintf("The file now contains %d entries out of max %d\n", histogram[0],
                      static_cast<int16_t>(records));
    }
    CloseBinaryFile(file);
}
