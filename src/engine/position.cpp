// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/position.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/bitboard_detail.h"

namespace engine {

namespace zobrist {

// A position's key is the XOR of the entries that apply to it. XOR undoes itself, so DoMove can
// take a man off one square and put it on another with two operations.
uint64_t pieceSquare[kPieceCodes][kSquares];
// Indexed by the whole four-bit set of rights, not by single rights.
uint64_t castling[16];
uint64_t enPassantFile[kFiles];
uint64_t blackToMove;

namespace {

// SplitMix64: every key comes from one fixed seed, so keys (and with them
// anything a table stores) are the same in every run.
uint64_t Next(uint64_t& state) {
    // The state advances by a fixed step and the mixing below works on a copy, so successive calls
    // walk one fixed sequence.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The order of the draws settles every key: adding a draw, or changing a table's size, alters all
// keys drawn after it. The result is only there to let an initialiser call this.
bool Draw() {
    uint64_t state = 0x5641524E4F313038ull;
    for (auto& row : pieceSquare)
        for (uint64_t& key : row) key = Next(state);
    // No rights, no key: a position without castling hashes as its men alone.
    castling[0] = 0;
    for (int rights = 1; rights < 16; ++rights) castling[rights] = Next(state);
    for (uint64_t& key : enPassantFile) key = Next(state);
    blackToMove = Next(state);
    return true;
}

// Fills the tables during static initialisation, so a Position must not be hashed before this has
// run.
[[maybe_unused]] const bool drawn = Draw();

}  // namespace
}  // namespace zobrist

namespace {

// Squares count ten to a rank from a1 = 0, so 5 is f1 and 75 is f8. These arrays are indexed by
// colour, White first.
constexpr Square kKingStart[2] = {5, 75};
constexpr Square kKingsideRookStart[2] = {9, 79};
constexpr Square kQueensideRookStart[2] = {0, 70};
constexpr char kFileLetters[] = "abcdefghij";
constexpr char kRankDigits[] = "12345678";
// The starting array: ten pawns and ten men behind them.
constexpr int kMostMenOfASide = 20;

// The rights a move from or to each square leaves: a king or a rook that
// moves, or is taken, on its start square ends the rights that need it.
struct CastlingMasks {
    // DoMove ANDs the current rights with the entries of both the from and the to square. Squares
    // where no king or rook starts hold 15, which leaves all four bits alone.
    int keep[kSquares];
    constexpr CastlingMasks() : keep() {
        for (int s = 0; s < kSquares; ++s) keep[s] = 15;
        keep[5] = 15 & ~(kWhiteKingside | kWhiteQueenside);
        keep[9] = 15 & ~kWhiteKingside;
        keep[0] = 15 & ~kWhiteQueenside;
        keep[75] = 15 & ~(kBlackKingside | kBlackQueenside);
        keep[79] = 15 & ~kBlackKingside;
        keep[70] = 15 & ~kBlackQueenside;
    }
};
constexpr CastlingMasks castlingMasks;

// Reads both cases alike; SetFen takes the colour from the case of the letter.
PieceType TypeOfLetter(char letter) {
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
            return kNoType;
    }
}

// Indexed by PieceType, so the letters must stay in the order of that enum, with the blank
// standing for no type.
constexpr char kTypeLetters[kPieceTypes + 1] = " PNBRQKCM";

std::string SquareText(Square s) { return std::string{kFileLetters[FileOf(s)], kRankDigits[RankOf(s)]}; }

// "f3" gives file 5 and rank 2, hence square 25. The zero character is ruled out first because
// strchr would find the string's terminator and report a match. On failure s is left as it was.
bool ParseSquare(const std::string& text, Square& s) {
    if (text.size() != 2) return false;
    const char* file = text[0] == '\0' ? nullptr : std::strchr(kFileLetters, text[0]);
    const char* rank = text[1] == '\0' ? nullptr : std::strchr(kRankDigits, text[1]);
    if (file == nullptr || rank == nullptr) return false;
    s = MakeSquare(static_cast<int>(file - kFileLetters), static_cast<int>(rank - kRankDigits));
    return true;
}

// Refuses an empty text, signs and blanks, all of which std::stoi would treat in its own way.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The result is false in every case, so a caller can report and leave in one statement. A null
// `error` just drops the reason.
bool Refuse(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

// Whether the ep square of the side to move enters the key: only when one of
// its pawns stands ready to take there, so that a double step nobody can
// answer en passant does not make the position differ from itself.
inline bool EnPassantCounts(Square ep, Color us, Bitboard ourPawns) {
    // Looks from the ep square with the other colour's pawn attacks, which gives the squares our
    // pawns would take from. With White to move and ep on f6 (55) these are e5 (44) and g5 (46).
    return ep != kNoSquare && (pawnAttacks[~us][ep] & ourPawns) != 0;
}

}  // namespace

Position::Position() {
    SetFen("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1");
}

// Leaves a board without kings, with the keys at zero and no history; the men have to be placed
// before anything that reads a king's square is called.
void Position::Clear() {
    for (Piece& p : board_) p = kNoPiece;
    byColor_[0] = byColor_[1] = 0;
    for (Bitboard& b : byType_) b = 0;
    kingSquare_[0] = kingSquare_[1] = kNoSquare;
    sideToMove_ = kWhite;
    castling_ = 0;
    epSquare_ = kNoSquare;
    halfmoveClock_ = 0;
    fullmoveNumber_ = 1;
    key_ = pawnKey_ = 0;
    checkers_ = pinned_ = 0;
    history_.clear();
}

// Everything is parsed and tested in a separate Position that replaces this one only at the end. A
// refused FEN therefore leaves the board and its history untouched, while an accepted one discards
// the old history.
bool Position::SetFen(const std::string& fen, std::string* error) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string word; in >> word;) fields.push_back(word);
    if (fields.size() < 4 || fields.size() > 6) return Refuse(error, "a FEN has 4 to 6 fields separated by blanks");

    // The default constructor calls SetFen itself, so using it here would recurse without end.
    Position p{Blank{}};
    // The men.
    {
        const std::string& field = fields[0];
        // A FEN starts with the eighth rank and works down, files from a to j.
        int rank = kRanks - 1;
        int file = 0;
        size_t i = 0;
        const auto badRank = [&](int r) { return Refuse(error, "rank " + std::to_string(r + 1) + " does not have 10 files"); };
        while (i < field.size()) {
            const char c = field[i];
            if (c == '/') {
                if (file != kFiles) return badRank(rank);
                if (--rank < 0) return Refuse(error, "more than 8 ranks");
                file = 0;
                ++i;
            } else if (c >= '0' && c <= '9') {
                int run = 0;
                // Adjacent digits form one number, since a rank can hold ten empty squares: "10"
                // is a whole empty rank and "55" is refused as 55. Reading stops once the run
                // exceeds 10, so a long string of digits cannot overflow.
                while (i < field.size() && field[i] >= '0' && field[i] <= '9' && run <= kFiles)
                    run = run * 10 + (field[i++] - '0');
                if (run == 0 || file + run > kFiles) return badRank(rank);
                file += run;
            } else {
                const PieceType t = TypeOfLetter(c);
                if (t == kNoType) return Refuse(error, std::string("unknown piece letter '") + c + "'");
                if (file >= kFiles) return badRank(rank);
                const Color color = (c >= 'a' && c <= 'z') ? kBlack : kWhite;
                p.board_[MakeSquare(file, rank)] = MakePiece(color, t);
                ++file;
                ++i;
            }
        }
        // The slash test only checks ranks that were closed by a slash; these two lines check the
        // last one.
        if (rank != 0) return Refuse(error, "fewer than 8 ranks");
        if (file != kFiles) return Refuse(error, "rank 1 does not have 10 files");
    }

    Color side;
    if (fields[1] == "w") {
        side = kWhite;
    } else if (fields[1] == "b") {
        side = kBlack;
    } else {
        return Refuse(error, "side to move must be 'w' or 'b'");
    }

    // The board's rules, in the order the program has always tested them.
    int kings[2] = {0, 0};
    // Counted from board_ alone, before the bitboards are built, because kingSquare_ has room for
    // just one king a side.
    int men[2] = {0, 0};
    for (Square s = 0; s < kSquares; ++s) {
        const Piece piece = p.board_[s];
        if (piece == kNoPiece) continue;
        ++men[ColorOf(piece)];
        if (TypeOf(piece) == kKing) ++kings[ColorOf(piece)];
    }
    static const char* const kSideNames[2] = {"White", "Black"};
    for (int c = 0; c < 2; ++c) {
        if (kings[c] != 1)
            return Refuse(error, std::string(kSideNames[c]) + (kings[c] == 0 ? " has no king" : " has more than one king"));
    }
    if (men[0] > kMostMenOfASide || men[1] > kMostMenOfASide) return Refuse(error, "a side has more than 20 men");
    // Until now only board_ was written. PutPiece enters each man in the other structures that
    // AttackersTo needs for the next test.
    for (Square s = 0; s < kSquares; ++s)
        if (p.board_[s] != kNoPiece) p.PutPiece(p.board_[s], s);
    // The side that has just moved may not have left its king attacked, or the next move could
    // take it.
    if (p.AttackersTo(p.kingSquare_[~side], p.Occupied()) & p.byColor_[side])
        return Refuse(error, std::string(kSideNames[~side]) + " is in check with " + kSideNames[side] + " to move");
    for (Square s = 0; s < kSquares; ++s) {
        if (TypeOf(p.board_[s]) == kPawn && (RankOf(s) == 0 || RankOf(s) == kRanks - 1))
            return Refuse(error, "pawn on the first or last rank (" + SquareText(s) + ")");
    }

    // Castling rights, each with its king and rook on their start squares.
    if (fields[2] != "-") {
        for (char c : fields[2]) {
            const char* at = c == '\0' ? nullptr : std::strchr("KQkq", c);
            if (at == nullptr) return Refuse(error, std::string("unknown castling letter '") + c + "'");
            // The letter's place in "KQkq" is its bit: 'k' is at index 2 and gives 4. The zero
            // character is excluded above because strchr would match the terminator.
            const int right = 1 << (at - "KQkq");
            if (p.castling_ & right) return Refuse(error, std::string("castling letter '") + c + "' repeated");
            p.castling_ |= right;
        }
    }
    for (int c = 0; c < 2; ++c) {
        const Square king = kKingStart[c];
        const Square rooks[2] = {kKingsideRookStart[c], kQueensideRookStart[c]};
        for (int wing = 0; wing < 2; ++wing) {
            // The same bit numbering as above, kingside before queenside: Black's queenside is 1 *
            // 2 + 1 = 3, bit value 8.
            const int right = 1 << (c * 2 + wing);
            if ((p.castling_ & right) && (p.board_[king] != MakePiece(Color(c), kKing) ||
                                          p.board_[rooks[wing]] != MakePiece(Color(c), kRook)))
                return Refuse(error, std::string("castling right '") + "KQkq"[c * 2 + wing] + "' needs the king on " +
                                         SquareText(king) + " and a rook on " + SquareText(rooks[wing]));
        }
    }

    // An en passant square is one a pawn of the side not to move has just
    // passed over: empty, with that pawn beyond it and its start square empty.
    if (fields[3] != "-") {
        Square s;
        if (!ParseSquare(fields[3], s)) return Refuse(error, "bad en passant square '" + fields[3] + "'");
        const Color mover = ~side;
        const int expectedRank = mover == kWhite ? 2 : 5;
        const int forward = mover == kWhite ? kFiles : -kFiles;
        // The rank test comes first and keeps both neighbouring squares on the board. With Black
        // to move and ep on f3 (25), f2 (15) must be empty and a white pawn must stand on f4 (35).
        if (RankOf(s) != expectedRank || p.board_[s] != kNoPiece || p.board_[s - forward] != kNoPiece ||
            p.board_[s + forward] != MakePiece(mover, kPawn))
            return Refuse(error, "en passant square " + fields[3] + " does not follow a pawn double step");
        p.epSquare_ = s;
    }
    // Six digits at most keep the numbers within what std::stoi can return, so it does not throw.
    for (size_t i = 4; i < fields.size(); ++i)
        if (!AllDigits(fields[i]) || fields[i].size() > 6) return Refuse(error, "move counters must be plain numbers");
    if (fields.size() > 4) p.halfmoveClock_ = std::stoi(fields[4]);
    // A move number of 0 is raised to 1.
    if (fields.size() > 5) p.fullmoveNumber_ = std::max(1, std::stoi(fields[5]));

    // The side, castling rights, ep square and men must all be in place before the keys and the
    // check information are worked out from them.
    p.sideToMove_ = side;
    p.key_ = p.KeyFromScratch();
    p.pawnKey_ = p.PawnKeyFromScratch();
    p.UpdateCheckInfo();
    // Room for a long line of play, so that DoMove seldom has to reallocate the history.
    p.history_.reserve(256);
    *this = std::move(p);
    return true;
}

std::string Position::Fen() const {
    std::string fen;
    for (int rank = kRanks - 1; rank >= 0; --rank) {
        // Counts empty squares until a man or the rank's end writes them out, so an empty rank
        // becomes "10", as SetFen reads it.
        int empty = 0;
        for (int file = 0; file < kFiles; ++file) {
            const Piece piece = board_[MakeSquare(file, rank)];
            if (piece == kNoPiece) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += std::to_string(empty);
            empty = 0;
            const char letter = kTypeLetters[TypeOf(piece)];
            fen += ColorOf(piece) == kBlack ? static_cast<char>(letter - 'A' + 'a') : letter;
        }
        if (empty > 0) fen += std::to_string(empty);
        if (rank > 0) fen += '/';
    }
    fen += sideToMove_ == kBlack ? " b " : " w ";
    std::string rights;
    for (int i = 0; i < 4; ++i)
        if (castling_ & (1 << i)) rights += "KQkq"[i];
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    fen += epSquare_ == kNoSquare ? std::string("-") : SquareText(epSquare_);
    // The program's FENs carry no clocks: the move counters are always "0 1".
    fen += " 0 1";
    return fen;
}

// Defines what the key means: men, side to move, rights, and an ep square only if it can be used.
// DoMove updates the key step by step and must arrive at the same value, so a change here needs
// its match there. The move counters do not enter.
uint64_t Position::KeyFromScratch() const {
    uint64_t key = 0;
    for (Square s = 0; s < kSquares; ++s)
        if (board_[s] != kNoPiece) key ^= zobrist::pieceSquare[board_[s]][s];
    if (sideToMove_ == kBlack) key ^= zobrist::blackToMove;
    key ^= zobrist::castling[castling_];
    if (EnPassantCounts(epSquare_, sideToMove_, Pieces(sideToMove_, kPawn)))
        key ^= zobrist::enPassantFile[FileOf(epSquare_)];
    return key;
}

// Covers pawns of both colours and nothing else, neither the side to move nor the ep square, so
// positions with the same pawns share it.
uint64_t Position::PawnKeyFromScratch() const {
    uint64_t key = 0;
    for (Square s = 0; s < kSquares; ++s)
        if (TypeOf(board_[s]) == kPawn) key ^= zobrist::pieceSquare[board_[s]][s];
    return key;
}

int Position::NonPawnCount(Color c) const {
    return PopCount(byColor_[c] & ~byType_[kPawn] & ~byType_[kKing]);
}

// Returns attackers of both colours, and callers mask the side they want. `occupied` only decides
// which lines are open; the men come from the current bitboards, so a caller testing a changed
// board must mask out a man that has been taken.
Bitboard Position::AttackersTo(Square s, Bitboard occupied) const {
    const Bitboard diagonal = byType_[kBishop] | byType_[kQueen] | byType_[kCardinal];
    const Bitboard straight = byType_[kRook] | byType_[kQueen] | byType_[kMarshal];
    const Bitboard leapers = byType_[kKnight] | byType_[kCardinal] | byType_[kMarshal];
    // Pawn attacks are looked up in reverse: a white pawn attacks s exactly when a black pawn on s
    // would attack it. The cardinal and the marshal count among the leapers as well as the
    // sliders.
    return (pawnAttacks[kBlack][s] & Pieces(kWhite, kPawn)) | (pawnAttacks[kWhite][s] & Pieces(kBlack, kPawn)) |
           (knightAttacks[s] & leapers) | (kingAttacks[s] & byType_[kKing]) |
           (detail::BishopAttacksInline(s, occupied) & diagonal) | (detail::RookAttacksInline(s, occupied) & straight);
}

bool Position::IsAttacked(Square s, Color by) const { return AttackedBy(by, s, Occupied()); }

Bitboard Position::Pinned(Color c) const {
    // pinned_ is kept for the side to move only; for the other side the pins are computed afresh.
    if (c == sideToMove_) return pinned_;
    Bitboard checkers;
    return PinsAndCheckers(c, checkers);
}

// The men of `c` that alone stand between their king and a slider of the
// other side, and (in `checkers`) the sliders with nothing between, found
// from the lines through the king: no slider's attacks are computed.
Bitboard Position::PinsAndCheckers(Color c, Bitboard& checkers) const {
    const Square king = kingSquare_[c];
    const Bitboard them = byColor_[~c];
    const Bitboard occupied = Occupied();
    // Lines are taken as on an empty board, so each slider that could reach the king is found
    // whatever stands between.
    Bitboard snipers = ((detail::rookRays[king] & (byType_[kRook] | byType_[kQueen] | byType_[kMarshal])) |
                        (detail::bishopRays[king] & (byType_[kBishop] | byType_[kQueen] | byType_[kCardinal]))) &
                       them;
    Bitboard pinned = 0;
    checkers = 0;
    while (snipers) {
        const Square s = PopLowest(snipers);
        // King on f1 and enemy rook on f8: with f2 to f7 empty the rook gives check, with one man
        // there it is pinned if it belongs to `c`, and with two nothing is recorded. A lone man of
        // the rook's own side is masked out.
        const Bitboard inBetween = between[king][s] & occupied;
        if (inBetween == 0)
            checkers |= SquareSet(s);
        else if (!MoreThanOne(inBetween))
            pinned |= inBetween & byColor_[c];
    }
    return pinned;
}

// Must run after the men and sideToMove_ have changed, since both results are for the side now to
// move.
void Position::UpdateCheckInfo() {
    const Color us = sideToMove_;
    const Square king = kingSquare_[us];
    const Bitboard them = byColor_[~us];
    Bitboard sliders;
    pinned_ = PinsAndCheckers(us, sliders);
    // PinsAndCheckers finds line checks only, so pawns and knight leaps are added here. A cardinal
    // or a marshal can come in by either part.
    checkers_ = sliders | (pawnAttacks[us][king] & them & byType_[kPawn]) |
                (knightAttacks[king] & them & (byType_[kKnight] | byType_[kCardinal] | byType_[kMarshal]));
}

bool Position::IsCapture(Move m) const {
    const MoveKind kind = KindOf(m);
    // The target of an en passant capture is empty, so the board test below would miss it.
    if (kind == kEnPassant) return true;
    return kind != kCastling && board_[ToSquare(m)] != kNoPiece;
}

// Agrees with IsCapture: a pawn for en passant, though its target square is empty, and no type for
// castling.
PieceType Position::CapturedType(Move m) const {
    const MoveKind kind = KindOf(m);
    if (kind == kEnPassant) return kPawn;
    if (kind == kCastling) return kNoType;
    return TypeOf(board_[ToSquare(m)]);
}

// Does not look at the castling rights; the caller must. For White's queenside the squares b1 to
// e1 must be empty and f1, e1, d1 and c1 free of attack, while an attack on b1 does not matter.
bool Position::CastlingPathFree(Color us, bool kingside) const {
    const Square king = kKingStart[us];
    const Square rook = kingside ? kKingsideRookStart[us] : kQueensideRookStart[us];
    if (between[king][rook] & Occupied()) return false;
    // The king's squares from its start to its goal, both included, must not
    // be attacked; the rook's own path may be.
    const Square target = kingside ? king + 3 : king - 3;
    const Color them = ~us;
    const Bitboard occupied = Occupied();
    for (Square s = king;; s += kingside ? 1 : -1) {
        // The loop begins on the king's own square, which rules out castling out of check. The
        // king can stay in `occupied`: a slider whose line he blocks attacks him there already.
        if (AttackedBy(them, s, occupied)) return false;
        if (s == target) break;
    }
    return true;
}

// Lets a move remembered from another position be tried without generating any. It must accept
// just what the generators would give here, as MovePicker skips its table move by comparing for
// equality.
bool Position::IsPseudoLegal(Move m) const {
    if (m == kNoMove || m == kNullMove || (m >> 20) != 0) return false;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    // Square numbers of 80 and more are refused before they can index the board.
    if (from >= kSquares || to >= kSquares || from == to) return false;
    const Color us = sideToMove_;
    const Piece piece = board_[from];
    if (piece == kNoPiece || ColorOf(piece) != us) return false;
    const PieceType type = TypeOf(piece);
    const MoveKind kind = KindOf(m);
    const PieceType promotion = PromotionType(m);
    // Leftover promotion bits on another kind of move would make a second encoding of the same
    // move, which equality tests would not recognise.
    if (kind != kPromotion && promotion != kNoType) return false;

    if (kind == kCastling) {
        if (type != kKing || from != kKingStart[us]) return false;
        const bool kingside = to == from + 3;
        if (!kingside && to != from - 3) return false;
        const int right = kingside ? (us == kWhite ? kWhiteKingside : kBlackKingside)
                                   : (us == kWhite ? kWhiteQueenside : kBlackQueenside);
        // The attacked squares are tested here already, which is why IsLegal can accept castling
        // at once.
        return (castling_ & right) && CastlingPathFree(us, kingside);
    }
    if (byColor_[us] & SquareSet(to)) return false;
    const Bitboard occupied = Occupied();

    if (type != kPawn) {
        if (kind != kNormal) return false;
        return (AttacksOf(type, us, from, occupied) & SquareSet(to)) != 0;
    }
    const int forward = us == kWhite ? kFiles : -kFiles;
    const int lastRank = us == kWhite ? kRanks - 1 : 0;
    if (kind == kEnPassant)
        return to == epSquare_ && RankOf(to) == (us == kWhite ? 5 : 2) && (pawnAttacks[us][from] & SquareSet(to));
    // Reaching the last rank and being a promotion must go together: neither is accepted without
    // the other.
    if ((RankOf(to) == lastRank) != (kind == kPromotion)) return false;
    if (kind == kPromotion && (promotion == kNoType || promotion == kPawn || promotion == kKing)) return false;
    // A diagonal step marked as a normal move onto the empty ep square fails here; only the en
    // passant kind may go there.
    if (pawnAttacks[us][from] & SquareSet(to)) return (byColor_[~us] & SquareSet(to)) != 0;
    if (to == from + forward) return board_[to] == kNoPiece;
    const int startRank = us == kWhite ? 1 : kRanks - 2;
    return to == from + 2 * forward && RankOf(from) == startRank && board_[from + forward] == kNoPiece &&
           board_[to] == kNoPiece;
}

// Expects a pseudo-legal move of the side to move, and relies on checkers_ and pinned_ being up to
// date. The move is not played.
bool Position::IsLegal(Move m) const {
    const Color us = sideToMove_;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    const Square king = kingSquare_[us];
    const MoveKind kind = KindOf(m);
    // Castling is only ever generated with its path tested.
    if (kind == kCastling) return true;
    if (kind == kEnPassant) {
        const Square taken = to + (us == kWhite ? -kFiles : kFiles);
        // Two pawns leave one rank together, which pinned_ cannot foresee. With a white king on
        // a5, pawns on e5 and f5 and a black rook on j5, taking on f6 opens the whole rank to the
        // king.
        const Bitboard occupied = (Occupied() ^ SquareSet(from) ^ SquareSet(taken)) | SquareSet(to);
        // The taken pawn is still in the bitboards, so it is masked out; otherwise its own check
        // would seem to remain.
        return (AttackersTo(king, occupied) & byColor_[~us] & ~SquareSet(taken)) == 0;
    }
    // The king is lifted off his square first, or he would hide the squares behind him: checked by
    // a rook on a1, a king on f1 may not step to g1.
    if (from == king) return !AttackedBy(~us, to, Occupied() ^ SquareSet(from));
    if (checkers_) {
        // No single move by another man answers two checkers at once, so only the king moves
        // handled above remain.
        if (MoreThanOne(checkers_)) return false;
        const Square checker = LowestSquare(checkers_);
        // The man must land between king and checker or take the checker. For a checking knight or
        // pawn only the taking is left.
        if (!((between[king][checker] | checkers_) & SquareSet(to))) return false;
    }
    // A pinned man may still move along the line of the pin, up to taking the pinning slider.
    return !(pinned_ & SquareSet(from)) || (lineThrough[king][from] & SquareSet(to));
}

// A plain move: the man checks from its new square along a line with
// nothing between, or it uncovers one of our sliders by leaving a line
// through the king. No slider's attacks are computed unless the man stood on
// such a line.
bool Position::GivesCheck(Move m) const {
    if (KindOf(m) != kNormal) return GivesCheckSpecial(m);
    const Color us = sideToMove_;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    const Square king = kingSquare_[~us];
    const Bitboard kingSet = SquareSet(king);
    const Bitboard occupied = (Occupied() ^ SquareSet(from)) | SquareSet(to);
    const PieceType type = TypeOf(board_[from]);
    // The between and line tables are large: they are read only for a man
    // that the small tables of empty-board lines put on a line with the king.
    const auto clear = [&] { return !(between[to][king] & occupied); };
    switch (type) {
        case kPawn:
            if (pawnAttacks[us][to] & kingSet) return true;
            break;
        case kKnight:
            if (knightAttacks[to] & kingSet) return true;
            break;
        case kBishop:
            if ((detail::bishopRays[to] & kingSet) && clear()) return true;
            break;
        case kRook:
            if ((detail::rookRays[to] & kingSet) && clear()) return true;
            break;
        case kQueen:
            if (((detail::bishopRays[to] | detail::rookRays[to]) & kingSet) && clear()) return true;
            break;
        case kCardinal:
            if ((knightAttacks[to] & kingSet) || ((detail::bishopRays[to] & kingSet) && clear())) return true;
            break;
        case kMarshal:
            if ((knightAttacks[to] & kingSet) || ((detail::rookRays[to] & kingSet) && clear())) return true;
            break;
        // A king never gives check itself, but his move can still uncover a slider below.
        default:
            break;
    }
    const Bitboard fromSet = SquareSet(from);
    // A square shares either a diagonal or a straight line with the king, not both, so one kind of
    // slider attack is enough further down.
    const bool diagonal = (detail::bishopRays[king] & fromSet) != 0;
    if (!diagonal && !(detail::rookRays[king] & fromSet)) return false;
    // A man that stays on the line it left from uncovers nothing.
    if (Has(lineThrough[king][from], to)) return false;
    // The moved man's own check was settled above, and its bit in the type bitboards still marks
    // the old square, so it is left out.
    const Bitboard ours = byColor_[us] & ~fromSet;
    if (diagonal)
        return (detail::BishopAttacksInline(king, occupied) & ours &
                (byType_[kBishop] | byType_[kQueen] | byType_[kCardinal])) != 0;
    return (detail::RookAttacksInline(king, occupied) & ours & (byType_[kRook] | byType_[kQueen] | byType_[kMarshal])) !=
           0;
}

// Castling, en passant and promotion: the board as it will be, tested whole.
bool Position::GivesCheckSpecial(Move m) const {
    const Color us = sideToMove_;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    const Square king = kingSquare_[~us];
    const MoveKind kind = KindOf(m);
    Bitboard occupied = Occupied() ^ SquareSet(from);
    Bitboard ours = byColor_[us] ^ SquareSet(from);
    Square landing = to;
    PieceType moved = TypeOf(board_[from]);
    if (kind == kCastling) {
        const bool kingside = to > from;
        const Square rookFrom = kingside ? kKingsideRookStart[us] : kQueensideRookStart[us];
        // The king ends three squares away and the rook lands just inside him: from f1 to i1 the
        // rook goes j1 to h1, from f1 to c1 it goes a1 to d1.
        const Square rookTo = kingside ? to - 1 : to + 1;
        occupied = (occupied ^ SquareSet(rookFrom)) | SquareSet(rookTo) | SquareSet(to);
        ours = (ours ^ SquareSet(rookFrom)) | SquareSet(rookTo) | SquareSet(to);
        // Of the two men that move, only the rook can attack the enemy king, so it is the one
        // tested.
        landing = rookTo;
        moved = kRook;
    } else {
        if (kind == kEnPassant) occupied ^= SquareSet(to + (us == kWhite ? -kFiles : kFiles));
        // The promoted man is tested with the pawn's old square already empty, so it can check
        // back along the file the pawn came from.
        if (kind == kPromotion) moved = PromotionType(m);
        occupied |= SquareSet(to);
        ours |= SquareSet(to);
    }
    if (AttacksOf(moved, us, landing, occupied) & SquareSet(king)) return true;
    // A line opened by the man that left, or by the man taken en passant.
    const Bitboard diagonal = ours & ~SquareSet(landing) & (byType_[kBishop] | byType_[kQueen] | byType_[kCardinal]);
    const Bitboard straight = ours & ~SquareSet(landing) & (byType_[kRook] | byType_[kQueen] | byType_[kMarshal]);
    return (detail::BishopAttacksInline(king, occupied) & diagonal) ||
           (detail::RookAttacksInline(king, occupied) & straight);
}

// Plays a move taken to be legal. The old state is saved first, then men, keys, counters and
// rights are updated in step, and the check information comes last, once the side has changed.
void Position::DoMove(Move m) {
    const Color us = sideToMove_;
    const Color them = ~us;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    const MoveKind kind = KindOf(m);
    const Piece piece = board_[from];
    // The reference stays valid because nothing else is added to the history during the move; the
    // captured man is filled in below.
    Undo& undo = history_.emplace_back(
        Undo{m, kNoPiece, castling_, epSquare_, halfmoveClock_, key_, pawnKey_, checkers_, pinned_});

    uint64_t key = key_ ^ zobrist::blackToMove;
    // The old ep key is taken out before any man moves, because whether it was in the key depends
    // on where the pawns stood then.
    if (EnPassantCounts(epSquare_, us, Pieces(us, kPawn))) key ^= zobrist::enPassantFile[FileOf(epSquare_)];
    epSquare_ = kNoSquare;
    // Counted up for each move, then set back to zero below by a capture or a pawn move.
    ++halfmoveClock_;

    if (kind == kCastling) {
        const bool kingside = to > from;
        const Square rookFrom = kingside ? kKingsideRookStart[us] : kQueensideRookStart[us];
        const Square rookTo = kingside ? to - 1 : to + 1;
        const Piece rook = board_[rookFrom];
        MovePiece(from, to);
        MovePiece(rookFrom, rookTo);
        key ^= zobrist::pieceSquare[piece][from] ^ zobrist::pieceSquare[piece][to] ^
               zobrist::pieceSquare[rook][rookFrom] ^ zobrist::pieceSquare[rook][rookTo];
    } else {
        // The pawn taken en passant stands one rank behind the target: White taking on f6 (55)
        // removes the man on f5 (45).
        const Square takenOn = kind == kEnPassant ? to + (us == kWhite ? -kFiles : kFiles) : to;
        const Piece captured = board_[takenOn];
        if (captured != kNoPiece) {
            undo.captured = captured;
            // The victim leaves before the mover arrives, so the two never share a square in the
            // bitboards.
            RemovePiece(takenOn);
            key ^= zobrist::pieceSquare[captured][takenOn];
            if (TypeOf(captured) == kPawn) pawnKey_ ^= zobrist::pieceSquare[captured][takenOn];
            halfmoveClock_ = 0;
        }
        MovePiece(from, to);
        key ^= zobrist::pieceSquare[piece][from] ^ zobrist::pieceSquare[piece][to];
        if (TypeOf(piece) == kPawn) {
            halfmoveClock_ = 0;
            // The pawn key loses the old square here and gains the new one only if the pawn stays
            // a pawn.
            pawnKey_ ^= zobrist::pieceSquare[piece][from];
            if (kind == kPromotion) {
                const Piece promoted = MakePiece(us, PromotionType(m));
                RemovePiece(to);
                PutPiece(promoted, to);
                // The pawn's key on the target was put in just above; this takes it out again and
                // enters the promoted man instead.
                key ^= zobrist::pieceSquare[piece][to] ^ zobrist::pieceSquare[promoted][to];
            } else {
                pawnKey_ ^= zobrist::pieceSquare[piece][to];
                if (to - from == 2 * kFiles || from - to == 2 * kFiles) {
                    // The mean of the two squares is the one passed over: f2 (15) to f4 (35) gives
                    // f3 (25). It is stored after every double step, but enters the key only if an
                    // enemy pawn can take there.
                    epSquare_ = (from + to) / 2;
                    if (EnPassantCounts(epSquare_, them, Pieces(them, kPawn)))
                        key ^= zobrist::enPassantFile[FileOf(epSquare_)];
                }
            }
        }
    }

    // Both squares count, so a rook taken on its start square ends the right as surely as one that
    // moves away: a rook from j1 taking on j8 ends both kingside rights.
    const int rights = castling_ & castlingMasks.keep[from] & castlingMasks.keep[to];
    key ^= zobrist::castling[castling_] ^ zobrist::castling[rights];
    castling_ = rights;
    if (us == kBlack) ++fullmoveNumber_;
    sideToMove_ = them;
    key_ = key;
    UpdateCheckInfo();
}

// Takes back the last DoMove, which must be the newest entry of the history. Only the men are
// moved back by hand; keys, rights, counters and check information come from the saved entry.
void Position::UndoMove() {
    const Undo& undo = history_.back();
    const Move m = undo.move;
    // DoMove has already passed the turn, so the side that made the move is the other one.
    const Color them = sideToMove_;
    const Color us = ~them;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    const MoveKind kind = KindOf(m);

    if (kind == kCastling) {
        const bool kingside = to > from;
        const Square rookFrom = kingside ? kKingsideRookStart[us] : kQueensideRookStart[us];
        const Square rookTo = kingside ? to - 1 : to + 1;
        MovePiece(to, from);
        MovePiece(rookTo, rookFrom);
    } else {
        if (kind == kPromotion) {
            // The promoted man becomes a pawn again before it moves back.
            RemovePiece(to);
            PutPiece(MakePiece(us, kPawn), to);
        }
        MovePiece(to, from);
        // Done after the mover has left, since the captured man usually returns to that same
        // square.
        if (undo.captured != kNoPiece) PutPiece(undo.captured, kind == kEnPassant ? to + (us == kWhite ? -kFiles : kFiles) : to);
    }
    if (us == kBlack) --fullmoveNumber_;
    sideToMove_ = us;
    castling_ = undo.castling;
    epSquare_ = undo.epSquare;
    halfmoveClock_ = undo.halfmoveClock;
    key_ = undo.key;
    pawnKey_ = undo.pawnKey;
    checkers_ = undo.checkers;
    pinned_ = undo.pinned;
    // Removed last, because `undo` refers into the history until here.
    history_.pop_back();
}

// Passes the turn without moving a man. The entry marked kNullMove stops CountRepetitions from
// looking past it.
void Position::DoNullMove() {
    history_.push_back(Undo{kNullMove, kNoPiece, castling_, epSquare_, halfmoveClock_, key_, pawnKey_, checkers_, pinned_});
    uint64_t key = key_ ^ zobrist::blackToMove;
    if (EnPassantCounts(epSquare_, sideToMove_, Pieces(sideToMove_, kPawn))) key ^= zobrist::enPassantFile[FileOf(epSquare_)];
    epSquare_ = kNoSquare;
    ++halfmoveClock_;
    if (sideToMove_ == kBlack) ++fullmoveNumber_;
    sideToMove_ = ~sideToMove_;
    key_ = key;
    // The pins and checks kept so far were those of the side that passed, so they are worked out
    // for the other side.
    UpdateCheckInfo();
}

void Position::UndoNullMove() {
    // Copied, unlike in UndoMove, because the entry is removed before it is read. The pawn key and
    // the rights need no restoring, as the null move leaves them alone.
    const Undo undo = history_.back();
    history_.pop_back();
    sideToMove_ = ~sideToMove_;
    if (sideToMove_ == kBlack) --fullmoveNumber_;
    epSquare_ = undo.epSquare;
    halfmoveClock_ = undo.halfmoveClock;
    key_ = undo.key;
    checkers_ = undo.checkers;
    pinned_ = undo.pinned;
}

// May be kNullMove after a passed turn; kNoMove means an empty history.
Move Position::LastMove() const { return history_.empty() ? kNoMove : history_.back().move; }

// Walks back over the reversible stretch two plies at a time (only positions
// with the same side to move can equal this one), stopping at a null move.
int Position::CountRepetitions(int plies, int enough) const {
    const int length = static_cast<int>(history_.size());
    // No position from before a capture or a pawn move can return. The clock may come from a FEN
    // and exceed the moves stored, so the history's length limits it too.
    int reach = std::min(halfmoveClock_, length);
    if (plies < reach) reach = plies;
    int found = 0;
    for (int back = 1; back <= reach; ++back) {
        // Each entry holds the key from before its move, so this one is the position `back` plies
        // ago. With a reach of 5, the keys 2 and 4 plies back are compared.
        const Undo& u = history_[length - back];
        if (u.move == kNullMove) break;
        if ((back & 1) == 0 && u.key == key_ && ++found >= enough) break;
    }
    return found;
}

// Counts earlier occurrences without the present one, so a threefold repetition is a count of 2.
// Zero or less is true at once.
bool Position::RepeatedAtLeast(int count) const {
    return count <= 0 || CountRepetitions(static_cast<int>(history_.size()), count) >= count;
}

bool Position::RepeatedWithin(int plies) const { return CountRepetitions(plies, 1) >= 1; }

bool Position::InsufficientMaterial() const {
    const Bitboard occupied = Occupied();
    // Besides the kings at most one man may be left, and it must be a knight or a bishop. A lone
    // pawn, rook, queen, cardinal or marshal counts as enough, and so do any two men.
    if (!MoreThanOne(occupied & ~byType_[kKing])) {
        const Bitboard rest = occupied & ~byType_[kKing];
        return rest == 0 || (rest & (byType_[kKnight] | byType_[kBishop])) != 0;
    }
    return false;
}

}  // namespace engine
