// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/fen.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "board/playable.h"
#include "board/position_bookkeeping.h"

namespace {

// The kind of a FEN piece letter, 0 for anything else. Lower case is Black.
PieceKind KindOfLetter(char letter) {
    // Kind 7 has no letter, so no FEN can put a black pawn class on a square. ReadPlacement takes
    // kNone as the sign of an unknown letter.
    switch (letter) {
        case 'P':
        case 'p':
            return kPawn;
        case 'N':
        case 'n':
            return kKnight;
        case 'B':
        case 'b':
            return kBishop;
        case 'R':
        case 'r':
            return kRook;
        case 'Q':
        case 'q':
            return kQueen;
        case 'K':
        case 'k':
            return kKing;
        case 'C':
        case 'c':
            return kCardinal;
        case 'M':
        case 'm':
            return kMarshal;
        default:
            return kNone;
    }
}

// Accepts exactly a file letter and a rank digit: "f3" has rank index 2 and file index 5 and gives
// 2 * 10 + 5 = 25. On failure `square` is not written.
bool ParseSquare(const std::string& text, Square& square) {
    if (text.size() != 2) return false;
    const char* file = std::strchr(kFileLetters, text[0]);
    const char* rank = std::strchr(kRankDigits, text[1]);
    // strchr also finds the closing zero of its table, so a zero character in the text would pass
    // as file 10 or rank 9 without the two explicit tests.
    if (text[0] == '\0' || text[1] == '\0' || file == nullptr || rank == nullptr) return false;
    square = static_cast<Square>((rank - kRankDigits) * 10 + (file - kFileLetters));
    return true;
}

// Needs a square in 0..79. kNoSquare would index the file letters with -1, which is why WriteFen
// tests for it first.
std::string SquareText(Square square) {
    return std::string{kFileLetters[FileOf(square)], kRankDigits[RankOf(square)]};
}

// An empty string fails, and so does a sign, since it is not a digit.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Returns false so that a caller can store the reason and fail in one return statement.
bool Refuse(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// Fills board and color of `scratch` from the placement field.
bool ReadPlacement(const std::string& field, Position& scratch, std::string& error) {
    // FEN gives the highest rank first, so rank runs down from 7 to 0 while file runs up within
    // each rank.
    int rank = kRanks - 1;
    int file = 0;
    size_t i = 0;
    while (i < field.size()) {
        const char c = field[i];
        if (c == '/') {
            // file cannot have passed 10 by now, because both branches below refuse that, so a
            // difference here means a short rank.
            if (file != kFiles)
                return Refuse(error,
                              "rank " + std::to_string(rank + 1) + " does not have 10 files");
            // A slash after the last rank takes rank from 0 to -1 and is refused here, before any
            // square below 0 could be computed.
            if (--rank < 0) return Refuse(error, "more than 8 ranks");
            file = 0;
            ++i;
        } else if (c >= '0' && c <= '9') {
            // An empty rank is written "10", so a run may have two digits and adjacent digits form
            // one number: "55" is fifty-five, not ten. The loop stops once run exceeds 10, which
            // keeps a long string of digits from overflowing; run gets no higher than 109.
            int run = 0;
            while (i < field.size() && field[i] >= '0' && field[i] <= '9' && run <= kFiles)
                run = run * 10 + (field[i++] - '0');
            // file + run may reach 10 but not pass it: a man followed by "10" would make 11. A run
            // of 0 is refused because it describes no squares.
            if (run == 0 || file + run > kFiles)
                return Refuse(error,
                              "rank " + std::to_string(rank + 1) + " does not have 10 files");
            file += run;
        } else {
            const PieceKind kind = KindOfLetter(c);
            if (kind == kNone)
                return Refuse(error, std::string("unknown piece letter '") + c + "'");
            // Must come before the square is computed: with file 10 the man would land on the
            // first square of the rank above, or on square 80, past the arrays, when rank is 7.
            if (file >= kFiles)
                return Refuse(error,
                              "rank " + std::to_string(rank + 1) + " does not have 10 files");
            const auto sq = static_cast<Square>(rank * 10 + file);
            scratch.board[sq] = kind;
            // KindOfLetter drops the case of the letter, so the side has to be taken from the
            // character itself.
            scratch.color[sq] = (c >= 'a' && c <= 'z') ? kBlack : kWhite;
            ++file;
            ++i;
        }
    }
    // The last rank has no slash to close it, so its length is checked after the loop, together
    // with the number of ranks.
    if (rank != 0) return Refuse(error, "fewer than 8 ranks");
    if (file != kFiles) return Refuse(error, "rank 1 does not have 10 files");
    return true;
}

// The men a position may hold: the board model's limits (one king a side, at
// most 20 men a side) and no pawn on the first or last rank.
bool CheckMen(const Position& scratch, std::string& error) {
    // Tests the pawns alone; the numbers of kings and men have been refused earlier by
    // CheckPlayableFen, which ReadFen calls first.
    for (Square sq = 0; sq < kSquares; ++sq) {
        if (scratch.color[sq] == kNeutral) continue;
        if (scratch.board[sq] == kPawn && (RankOf(sq) == 0 || RankOf(sq) == kRanks - 1))
            return Refuse(error, "pawn on the first or last rank (" + SquareText(sq) + ")");
    }
    return true;
}

// The rules of a playable position, with the reason for a refusal.
bool CheckPlayableFen(const Position& scratch, Side sideToMove, std::string& error) {
    static const char* const kSideNames[2] = {"White", "Black"};
    // These counts serve the wording of the message; the verdict itself comes from CheckPlayable.
    int kings[2] = {0, 0};
    for (Square sq = 0; sq < kSquares; ++sq) {
        const Side side = scratch.color[sq];
        if (side != kNeutral && scratch.board[sq] == kKing) ++kings[side];
    }
    switch (CheckPlayable(scratch.board, scratch.color, sideToMove)) {
        case PlayableFault::kPlayable:
            return true;
        case PlayableFault::kKingCount: {
            // When both sides have a wrong number of kings, the message names White.
            const int side = kings[kWhite] != 1 ? kWhite : kBlack;
            return Refuse(error,
                          std::string(kSideNames[side]) +
                              (kings[side] == 0 ? " has no king" : " has more than one king"));
        }
        case PlayableFault::kTooManyMen:
            return Refuse(error, "a side has more than 20 men");
        case PlayableFault::kNotToMoveInCheck:
            // The side in check is the one that has just moved, hence the opposite of sideToMove.
            return Refuse(error, std::string(kSideNames[opposite[sideToMove]]) +
                                     " is in check with " + kSideNames[sideToMove] + " to move");
        default:
            return Refuse(error, "a man without a kind or a side");
    }
}

// Castling rights become move counters: a king or rook start square counts 0
// while its right is there and 1 once it is gone.
bool ReadCastling(const std::string& field, Position& scratch, std::string& error) {
    bool right[2][2] = {{false, false}, {false, false}};  // [side][king side, queen side]
    if (field != "-") {
        for (char c : field) {
            const char* at = std::strchr("KQkq", c);
            if (c == '\0' || at == nullptr)
                return Refuse(error, std::string("unknown castling letter '") + c + "'");
            const int index = static_cast<int>(at - "KQkq");
            bool& slot = right[index / 2][index % 2];
            // The letters may come in any order, but each at most once.
            if (slot) return Refuse(error, std::string("castling letter '") + c + "' repeated");
            slot = true;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const Square king = kingStart[side];
        const Square rooks[2] = {kingRookStart[side], queenRookStart[side]};
        for (int wing = 0; wing < 2; ++wing) {
            const Square rook = rooks[wing];
            // A right that the board cannot support is refused rather than dropped. Both colors
            // are compared too, so an enemy rook on the corner does not count.
            if (right[side][wing] && (scratch.board[king] != kKing || scratch.color[king] != side ||
                                      scratch.board[rook] != kRook || scratch.color[rook] != side))
                return Refuse(error, std::string("castling right '") + "KQkq"[side * 2 + wing] +
                                         "' needs the king on " + SquareText(king) +
                                         " and a rook on " + SquareText(rook));
            // The 1 is written whatever stands on the square. It is enough to bar castling on that
            // wing, since CastleMove wants both the king's and the rook's counter at 0.
            scratch.moveCount[rook] = right[side][wing] ? 0 : 1;
        }
        // The king's counter serves both wings and stays 0 while either right is left; the missing
        // wing is then barred by its rook. With "K" alone, squares 5 and 9 count 0 and square 0
        // counts 1.
        scratch.moveCount[king] = (right[side][0] || right[side][1]) ? 0 : 1;
    }
    return true;
}

// An en passant square must be the square a pawn of the side not to move has
// just passed over: empty, with that pawn beyond it and its start square
// empty. Anything else would let the en passant capture take a wrong man.
bool ReadEnPassant(const std::string& field, Side sideToMove, const Position& scratch,
                   Square& epSquare, std::string& error) {
    epSquare = kNoSquare;
    if (field == "-") return true;
    Square sq;
    if (!ParseSquare(field, sq)) return Refuse(error, "bad en passant square '" + field + "'");
    // The pawn that stepped belongs to the side not to move. After White's f2-f4 the field is
    // "f3": sq is 25, startSquare 15 and pawnSquare 35. For Black the signs turn round and the
    // passed square is on rank index 5.
    const Side mover = opposite[sideToMove];
    const int expectedRank = mover == kWhite ? 2 : 5;
    const int forward = mover == kWhite ? 10 : -10;
    const auto pawnSquare = static_cast<Square>(sq + forward);
    const auto startSquare = static_cast<Square>(sq - forward);
    // The rank test has to stay first. For a square on the outer ranks, startSquare or pawnSquare
    // may lie off the board (a1 with White as mover gives -10), and the short circuit keeps the
    // arrays from being read there.
    if (RankOf(sq) != expectedRank || scratch.color[sq] != kNeutral ||
        scratch.color[startSquare] != kNeutral || scratch.board[pawnSquare] != kPawn ||
        scratch.color[pawnSquare] != mover)
        return Refuse(error, "en passant square " + field + " does not follow a pawn double step");
    epSquare = sq;
    return true;
}

}  // namespace

// Everything is read into a copy, and pos and sideToMove are written after the last check, so a
// refusal leaves both untouched.
bool ReadFen(const std::string& fen, Side& sideToMove, std::string& error) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string word; in >> word;) fields.push_back(word);
    if (fields.size() < 4 || fields.size() > 6)
        return Refuse(error, "a FEN has 4 to 6 fields separated by blanks");

    // Starting from pos rather than from zeros carries the game history fields over unchanged.
    Position scratch = pos;
    // ReadPlacement writes the squares that hold men and merely skips the empty ones, so the old
    // men must be cleared first.
    for (Square sq = 0; sq < kSquares; ++sq) {
        scratch.board[sq] = kNone;
        scratch.color[sq] = kNeutral;
        scratch.moveCount[sq] = 0;
        scratch.squareValue[sq] = 0;
    }
    if (!ReadPlacement(fields[0], scratch, error)) return false;

    Side side;
    if (fields[1] == "w") {
        side = kWhite;
    } else if (fields[1] == "b") {
        side = kBlack;
    } else {
        return Refuse(error, "side to move must be 'w' or 'b'");
    }
    // These checks and the two readers below look at the finished board, so they must follow
    // ReadPlacement.
    if (!CheckPlayableFen(scratch, side, error) || !CheckMen(scratch, error)) return false;
    if (!ReadCastling(fields[2], scratch, error)) return false;
    Square epSquare;
    if (!ReadEnPassant(fields[3], side, scratch, epSquare, error)) return false;
    // Fields 5 and 6 are optional. Their values are thrown away after the check for one to six
    // digits.
    for (size_t i = 4; i < fields.size(); ++i)
        if (!AllDigits(fields[i]) || fields[i].size() > 6)
            return Refuse(error, "move counters must be plain numbers");

    // The copy still holds the counts of the previous position, so they must be zeroed before the
    // men are counted.
    for (int s = 0; s < 2; ++s) {
        scratch.castled[s] = 0;
        scratch.knightCount[s] = scratch.bishopCount[s] = scratch.rookCount[s] = 0;
        scratch.queenCount[s] = scratch.cardinalCount[s] = scratch.marshalCount[s] = 0;
    }
    for (Square sq = 0; sq < kSquares; ++sq) {
        const Side s = scratch.color[sq];
        if (s == kNeutral) continue;
        switch (scratch.board[sq]) {
            case kKnight:
                ++scratch.knightCount[s];
                break;
            case kBishop:
                ++scratch.bishopCount[s];
                break;
            case kRook:
                ++scratch.rookCount[s];
                break;
            case kQueen:
                ++scratch.queenCount[s];
                break;
            case kCardinal:
                ++scratch.cardinalCount[s];
                break;
            case kMarshal:
                ++scratch.marshalCount[s];
                break;
            // Pawns and kings have no counter of this sort; pawns are kept by file in pawnCount.
            default:
                break;
        }
    }
    scratch.lastMoveFrom = kNoSquare;
    scratch.lastMoveTo = kNoSquare;

    // Nothing below can refuse, so this is the point where the new position takes effect.
    pos = scratch;
    RebuildPosition();
    // The copy carried the previous position's epSquare, so the parsed one is stored after the
    // rebuild.
    pos.epSquare = epSquare;
    sideToMove = side;
    return true;
}

// The halfmove clock and move number are not kept by the position: they are
// written as "0 1".
std::string WriteFen(Side sideToMove) {
    std::string fen;
    for (int rank = kRanks - 1; rank >= 0; --rank) {
        // Empty squares are gathered here and written before the next man or at the end of the
        // rank. A rank without men becomes "10", which ReadPlacement reads back as one number.
        int empty = 0;
        for (int file = 0; file < kFiles; ++file) {
            const int sq = rank * 10 + file;
            if (pos.color[sq] == kNeutral) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += std::to_string(empty);
            empty = 0;
            // The letter is picked by kind, so kPieceLetters must stay in the order of the kind
            // constants: kind 8 gives 'C' and kind 9 gives 'M'.
            const char letter = kPieceLetters[pos.board[sq]];
            fen += pos.color[sq] == kBlack ? static_cast<char>(letter - 'A' + 'a') : letter;
        }
        if (empty > 0) fen += std::to_string(empty);
        if (rank > 0) fen += '/';
    }
    fen += sideToMove == kBlack ? " b " : " w ";

    std::string rights;
    for (int side = 0; side < 2; ++side) {
        const Square king = kingStart[side];
        const Square rooks[2] = {kingRookStart[side], queenRookStart[side]};
        for (int wing = 0; wing < 2; ++wing) {
            const Square rook = rooks[wing];
            // The letter index mirrors ReadCastling: Black's queen side is 1 * 2 + 1 = 3, the 'q'.
            // Going through sides and wings in this order writes the letters in the usual KQkq
            // order.
            if (pos.board[king] == kKing && pos.color[king] == side && pos.moveCount[king] == 0 &&
                pos.board[rook] == kRook && pos.color[rook] == side && pos.moveCount[rook] == 0)
                rights += "KQkq"[side * 2 + wing];
        }
    }
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    // The square is written after any double step, whether or not an enemy pawn stands ready to
    // capture there.
    fen += pos.epSquare == kNoSquare ? std::string("-") : SquareText(pos.epSquare);
    fen += " 0 1";
    return fen;
}
