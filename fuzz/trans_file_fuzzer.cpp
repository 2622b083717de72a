// SPDX-License-Identifier: GPL-3.0-or-later
// "hash.dat": the -t maintenance and the reader the search uses. The input
// is the file. The maintenance must keep every whole record, fill the file
// to its full size and report the entries it counted; the reader, asked
// about a few early positions for both sides, must only ever give a score
// the search can hold and a move on the board, and a result stored for a
// position must be found again.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/search_memory.h"
#include "fuzz_support.h"
#include "platform/console_io.h"
#include "game_session.h"
#include "game_state_check.h"
#include "search/trans_file.h"
#include "search/trans_table.h"

namespace {

constexpr long kRecordBytes = sizeof(FileRecord);
constexpr long kFullLength = kRecordBytes * kFileRecords;

// Early positions, as the search meets them while the file serves.
const char* const kPositions[] = {
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
    "rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq - 0 1",
    "rnbcqkmbnr/pppp1ppppp/10/4p5/4P5/10/PPPP1PPPPP/RNBCQKMBNR w KQkq - 0 2",
    "r1bcqkmbnr/pppp1ppppp/2n7/4p5/4P5/5N4/PPPP1PPPPP/RNBCQKMB1R w KQkq - 2 3",
};

void CheckMaintenance(const uint8_t* data, std::size_t size) {
    const long whole = static_cast<long>(size) / kRecordBytes;
    DiscardScreenOutput();
    MaintainTransFile(kTransFileName);
    const std::string report = TakeCapturedOutput();

    const long length = ScratchFileLength(kTransFileName);
    const long expected = whole < kFileRecords ? kFullLength : static_cast<long>(size);
    if (length != expected) {
        Fault("-t left the file at another length",
              std::to_string(length) + " bytes, not " + std::to_string(expected));
    }
    std::vector<uint8_t> now(static_cast<std::size_t>(length));
    std::FILE* file = std::fopen(kTransFileName, "rb");
    if (file == nullptr || std::fread(now.data(), 1, now.size(), file) != now.size()) {
        Fault("the file -t left cannot be read", "");
    }
    std::fclose(file);
    const std::size_t kept = static_cast<std::size_t>(whole * kRecordBytes);
    if (std::memcmp(now.data(), data, kept) != 0) Fault("-t changed a whole record", "");
    for (std::size_t i = kept; i < now.size() && whole < kFileRecords; ++i) {
        if (now[i] != 0) Fault("-t filled the file with a record that is not empty", "");
    }

    int entries = 0;
    for (long r = 0; r < whole; ++r) {
        if (data[r * kRecordBytes + offsetof(FileRecord, depth)] != 0) ++entries;
    }
    char line[96];
    std::snprintf(line, sizeof line, "The file contains %d entries out of max %d",
                  static_cast<int16_t>(entries), static_cast<int16_t>(whole));
    if (report.find(line) == std::string::npos) Fault("-t reported other counts", report);
}

// The record the probe would read for candidate `j`, read past the
// program's own handle.
FileRecord CandidateOnDisk(Side side, int16_t j) {
    const uint32_t base = side == kWhite ? (pos.positionKey & ~1u) : (pos.positionKey | 1u);
    const long number = static_cast<long>((base + 2u * static_cast<uint32_t>(j)) & 2047u);
    FileRecord record;
    std::memset(&record, 0, sizeof record);
    std::FILE* file = std::fopen(kTransFileName, "rb");
    if (file == nullptr) Fault("the file cannot be read", "");
    if (std::fseek(file, number * kRecordBytes, SEEK_SET) == 0 &&
        std::fread(&record, sizeof record, 1, file) != 1) {
        std::memset(&record, 0, sizeof record);
    }
    std::fclose(file);
    return record;
}

// A result stored for a position is found again: the store goes over the
// first of the six candidates not searched deeper, and the probe finds it
// there, or an earlier record of the same position searched deeper. When
// every candidate was searched deeper nothing is stored.
void CheckStoreAndFind(Side side) {
    const FileRecord probe = PackPosition(side);
    int16_t target = -1;
    bool earlierSame = false;
    for (int16_t j = 0; j < kFileCandidates && target < 0; ++j) {
        const FileRecord r = CandidateOnDisk(side, j);
        if (r.depth <= 7) {
            target = j;
        } else if (std::memcmp(r.packedBoard, probe.packedBoard, sizeof r.packedBoard) == 0) {
            earlierSame = true;
        }
    }
    const long length = ScratchFileLength(kTransFileName);
    StoreInFile(side, 123, 7, -9000, 9000, 14, 34);
    if (ScratchFileLength(kTransFileName) != length) Fault("storing changed the file's length", "");
    if (target < 0) return;
    int16_t alpha = -9000;
    int16_t beta = 9000;
    int16_t score = 0;
    searchMemory.expectedReply = 0;
    if (!earlierSame) {
        if (ProbeFile(side, 7, alpha, beta, score) != 1 || score != 123 ||
            searchMemory.expectedReply != MakeMoveWord(14, 34)) {
            Fault("a result stored in the file is not found again", std::to_string(score));
        }
    }
}

void CheckReader() {
    OpenTransFile(kTransFileName);
    if (!TransFileIsOpen()) Fault("the file -t made does not open", "");
    for (const char* fen : kPositions) {
        Side side = kWhite;
        std::string error;
        if (!ReadFen(fen, side, error)) Fault("a position of the target is refused", error);
        for (Side s = kWhite; s <= kBlack; ++s) {
            for (int16_t depth = 6; depth <= 10; depth = static_cast<int16_t>(depth + 4)) {
                int16_t alpha = -9000;
                int16_t beta = 9000;
                int16_t score = 0;
                searchMemory.expectedReply = 0;
                const int16_t hit = ProbeFile(s, depth, alpha, beta, score);
                const Move reply = searchMemory.expectedReply;
                if (hit != 0 && hit != 1) Fault("the file's probe gave another result", "");
                if (hit == 1 && (score < -10001 || score > 10001 || alpha < -10002)) {
                    Fault("the file gave a score the search cannot hold", std::to_string(score));
                }
                if ((reply >> 8) >= kSquares || (reply & 0xFF) >= kSquares) {
                    Fault("the file gave a move off the board", std::to_string(reply));
                }
            }
            CheckStoreAndFind(s);
        }
        RequireSound("the position after using the file", CheckPosition(side));
    }
    CloseTransFile();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 3 * static_cast<std::size_t>(kFullLength)) return 0;
    StartFreshGame("");
    EmptyScratchFolder();
    WriteScratchFile(kTransFileName, data, size);
    CheckMaintenance(data, size);
    CheckReader();
    DiscardScreenOutput();
    return 0;
}
