// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/notation.h"

#include <cstring>
#include <initializer_list>

// Writes a move as text into four global buffers that each call overwrites, so a text must be used
// or copied before the next call. The squares alone give the coordinate form; the letter of the
// man on the from-square then selects the pawn or the piece forms. Six characters just hold the
// longest texts, "e7e8q" and "O-O-O", with their closing zero.
char moveText1[6];
char moveText2[6];
char moveText3[6];
char moveText4[6];

namespace {

void Put(char* text, std::initializer_list<char> chars) {
    int n = 0;
    for (char c : chars) text[n++] = c;
    text[n] = '\0';
}

void Append(char* text, char c) {
    const std::size_t n = std::strlen(text);
    text[n] = c;
    text[n + 1] = '\0';
}

}  // namespace

void FormatMove(Square from, Square to, int16_t moveFlags) {
    if (from == to) {
        moveText1[0] = moveText2[0] = moveText3[0] = moveText4[0] = '\0';
        return;
    }
    const char fromFile = kFileLetters[FileOf(from)];
    const char fromRank = kRankDigits[RankOf(from)];
    const char toFile = kFileLetters[FileOf(to)];
    const char toRank = kRankDigits[RankOf(to)];
    Put(moveText1, {fromFile, fromRank, toFile, toRank});
    moveText4[0] = '\0';

    const char letter = kPieceLetters[pos.board[from]];
    if (letter == 'P') {
        if (fromFile == toFile) {
            Put(moveText2, {toFile, toRank});
            Put(moveText3, {toFile, toRank});
        } else {
            Put(moveText2, {fromFile, toFile});
            Put(moveText3, {fromFile, toFile, toRank});
        }
        // The letter goes on the end of whatever was built above: e7 takes d8 and becomes a queen
        // gives "e7d8q", "edq" and "ed8q".
        if (moveFlags & kPromotionFlag) {
            const char promoted = kPromotionLetters[moveFlags & kPromotionKindMask];
            Append(moveText1, promoted);
            Append(moveText2, promoted);
            Append(moveText3, promoted);
        }
        return;
    }
    Put(moveText2, {letter, toFile, toRank});
    Put(moveText3, {letter, fromRank, toFile, toRank});
    Put(moveText4, {letter, fromFile, toFile, toRank});
    // Castling replaces only the second and third texts; the first keeps the king's squares, as in
    // "e1g1". A higher to-square means king side.
    if (moveFlags & kCastleFlag) {
        if (to > from) {
            std::strcpy(moveText2, "o-o");
            std::strcpy(moveText3, "O-O");
        } else {
            std::strcpy(moveText2, "o-o-o");
            std::strcpy(moveText3, "O-O-O");
        }
    }
}
