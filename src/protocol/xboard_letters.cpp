// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/xboard_letters.h"

namespace {

// Placement letters, XBoard's on the left, this program's on the right. The
// marshal's letter of this program means nothing to XBoard here, so an M in
// XBoard's FEN becomes a letter the FEN reader refuses.
char PlacementFromXboard(char c) {
    // Each letter is mapped once, straight from the input. Replacing letters over the whole text
    // in turn would go wrong: A would become C, and the next pass would make that C an M.
    switch (c) {
        case 'A': return 'C';
        case 'a': return 'c';
        case 'C': return 'M';
        case 'c': return 'm';
        case 'M':
        case 'm': return '?';
        default: return c;
    }
}

// Undoes PlacementFromXboard for the cardinal and marshal: M goes out as C, and C read back gives
// M.
char PlacementToXboard(char c) {
    switch (c) {
        case 'C': return 'A';
        case 'c': return 'a';
        case 'M': return 'C';
        case 'm': return 'c';
        default: return c;
    }
}

// XBoard may name a castling right by the file of its rook; on this board
// only the corner rooks castle.
char CastlingFromXboard(char c) {
    switch (c) {
        case 'J': return 'K';
        case 'A': return 'Q';
        case 'j': return 'k';
        case 'a': return 'q';
        default: return c;
    }
}

// Works on a copy, one character for one, so length and spacing stay as given. Leading spaces are
// skipped; an empty text comes back empty.
std::string Translate(const std::string& fen, char (*placement)(char), char (*castling)(char)) {
    std::string out = fen;
    std::size_t i = 0;
    while (i < out.size() && out[i] == ' ') ++i;
    for (; i < out.size() && out[i] != ' '; ++i) out[i] = placement(out[i]);
    if (castling == nullptr) return out;
    // The castling field is the third.
    int field = 1;
    for (; i < out.size(); ++i) {
        if (out[i] == ' ') {
            // Only the first space after a field ends it, so a run of spaces counts once. The scan
            // starts on the space behind the placement, which moves the count from 1 to 2.
            if (i > 0 && out[i - 1] != ' ') ++field;
            continue;
        }
        // The field test matters because the same letters occur elsewhere: an en passant square
        // "a3" in the fourth field would otherwise become "q3".
        if (field == 3) out[i] = castling(out[i]);
    }
    return out;
}

// Accepts lower case only, and leaves `file` untouched on failure.
bool FileOfLetter(char c, int16_t& file) {
    if (c < 'a' || c >= 'a' + kFiles) return false;
    file = static_cast<int16_t>(c - 'a');
    return true;
}

bool RankOfDigit(char c, int16_t& rank) {
    if (c < '1' || c >= '1' + kRanks) return false;
    rank = static_cast<int16_t>(c - '1');
    return true;
}

}  // namespace

std::string FenFromXboard(const std::string& fen) {
    return Translate(fen, PlacementFromXboard, CastlingFromXboard);
}

std::string FenToXboard(const std::string& fen) {
    return Translate(fen, PlacementToXboard, nullptr);
}

char PromotionLetterToXboard(PieceKind kind) {
    switch (kind) {
        case kQueen: return 'q';
        case kRook: return 'r';
        case kBishop: return 'b';
        case kKnight: return 'n';
        case kCardinal: return 'a';
        case kMarshal: return 'c';
        default: return '\0';
    }
}

PieceKind PromotionKindFromXboard(char letter) {
    switch (letter) {
        case 'q': case 'Q': return kQueen;
        case 'r': case 'R': return kRook;
        case 'b': case 'B': return kBishop;
        case 'n': case 'N': return kKnight;
        case 'a': case 'A': return kCardinal;
        case 'c': case 'C': return kMarshal;
        default: return kNone;
    }
}

std::string MoveToXboard(Square from, Square to, PieceKind promotion) {
    std::string text;
    text += kFileLetters[FileOf(from)];
    text += kRankDigits[RankOf(from)];
    text += kFileLetters[FileOf(to)];
    text += kRankDigits[RankOf(to)];
    const char suffix = PromotionLetterToXboard(promotion);
    if (suffix != '\0') text += suffix;
    return text;
}

bool ReadXboardMove(const std::string& text, Square& from, Square& to, PieceKind& promotion) {
    // The length test comes first because the four reads below index the text directly.
    if (text.size() != 4 && text.size() != 5) return false;
    int16_t fromFile = 0, fromRank = 0, toFile = 0, toRank = 0;
    if (!FileOfLetter(text[0], fromFile) || !RankOfDigit(text[1], fromRank) ||
        !FileOfLetter(text[2], toFile) || !RankOfDigit(text[3], toRank)) {
        return false;
    }
    promotion = kNone;
    if (text.size() == 5) {
        promotion = PromotionKindFromXboard(text[4]);
        // A fifth character must name a piece. On this failure `promotion` is already kNone, while
        // `from` and `to` keep their old values.
        if (promotion == kNone) return false;
    }
    // Squares are numbered ten to a rank from a1 = 0: in "g1f3", g1 is 10 * 0 + 6 = 6 and f3 is 10
    // * 2 + 5 = 25.
    from = static_cast<Square>(10 * fromRank + fromFile);
    to = static_cast<Square>(10 * toRank + toFile);
    return true;
}
