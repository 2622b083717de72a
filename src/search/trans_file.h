// SPDX-License-Identifier: GPL-3.0-or-later
// "hash.dat": search results of the first moves of a game, kept from one run
// to the next. The file is an array of 2048 records of 38 bytes; a position
// with White to move lives in even records, with Black to move in odd ones,
// six candidates from a home record given by positionKey. A record holds the
// position itself (squares 0..63 packed two to a byte) rather than a hash,
// so only the slot depends on the keys of the run.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "platform/binary_file.h"

struct FileRecord {
    // Squares 0..63, two per byte: square 2i in the high four bits of byte i,
    // square 2i + 1 in the low four. A square packs to its kind, ORed with 8
    // unless a White man stands on it.
    uint8_t packedBoard[32];
    uint8_t from;  // best move found
    uint8_t to;
    uint8_t bounds;     // 0x01 exact, 0x02 lower, 0x04 upper; castling bits 0x10, 0x08
    uint8_t depth;      // remaining depth searched; 0 marks an empty record
    uint8_t scoreHigh;  // the signed 16-bit score, high byte first
    uint8_t scoreLow;
};
static_assert(sizeof(FileRecord) == 38);

constexpr const char* kTransFileName = "hash.dat";
constexpr int16_t kFileRecords = 2048;
constexpr int16_t kFileCandidates = 6;

// Castling bits of the side to move: its king and that rook have never moved.
constexpr uint8_t kQueenSideCastle = 0x10;  // with the a-file rook
constexpr uint8_t kKingSideCastle = 0x08;   // with the j-file rook
constexpr uint8_t kCastleBits = kQueenSideCastle | kKingSideCastle;

// The open "hash.dat", or none: the file is used only when it was there at
// start-up.
extern BinaryFile transFile;

inline bool TransFileIsOpen() {
    return BinaryFileIsOpen(transFile);
}

// The search asks and feeds the file only early in a game, while gameLength
// (search path included) is below 12, and only at nodes with more than 5
// plies left.
inline bool TransFileServes(int16_t depth) {
    return TransFileIsOpen() && depth > 5 && pos.gameLength < 12;
}

// Opens the file for update if it exists; it is never created here.
void OpenTransFile(const char* name = kTransFileName);
void CloseTransFile();

// The record that describes the current position for `side` to move, with
// its castling bits in `bounds` and everything else zero.
FileRecord PackPosition(Side side);

// Same contract as ProbeTable: 1 on a hit, with expectedReply set and score
// and beta (exact) or alpha (lower bound) changed; 0 otherwise.
int16_t ProbeFile(Side side, int16_t depth, int16_t& alpha, int16_t& beta, int16_t& score);

// Writes a node's result over the first of the six candidate records that was
// not searched deeper; nothing when all six were.
void StoreInFile(Side side, int16_t score, int16_t depth, int16_t alpha, int16_t beta, Square from,
                 Square to);

// The -t option: opens or creates the file, reports how many records of each
// depth it holds and fills it up to its full 2048 records.
void MaintainTransFile(const char* name = kTransFileName);
