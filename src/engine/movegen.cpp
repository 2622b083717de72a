// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/movegen.h"

#include "engine/bitboard_detail.h"

namespace engine {

namespace {

// What a generator is asked for.
enum class Mode { kCaptures, kQuiets, kPseudoLegal, kLegal };

constexpr PieceType kPromotionKinds[6] = {kQueen, kCardinal, kMarshal, kRook, kBishop, kKnight};

// Writes the moves into a list.
struct ListSink {
    MoveList& list;

    void One(Move m) { list.Add(m); }
    void Targets(Square from, Bitboard targets) {
        while (targets) list.Add(MakeMove(from, PopLowest(targets)));
    }
    // Pawn moves to `targets`, each from `delta` squares back.
    void Pawns(Bitboard targets, int delta) {
        while (targets) {
            const Square to = PopLowest(targets);
            list.Add(MakeMove(to - delta, to));
        }
    }
    void Promotions(Bitboard targets, int delta) {
        while (targets) {
            const Square to = PopLowest(targets);
            for (const PieceType t : kPromotionKinds) list.Add(MakeMove(to - delta, to, kPromotion, t));
        }
    }
};

// Only counts them: perft's last ply needs the number, not the moves. With
// `kInstruction` the counts use the compiler's builtin, which is the popcnt
// instruction inside a function built for it (PopCount cannot know that: the
// build as a whole has no popcnt).
template <bool kInstruction>
struct CountSink {
    uint64_t count = 0;

    static uint64_t Squares(Bitboard b) {
        if constexpr (kInstruction)
            return static_cast<uint64_t>(__builtin_popcountll(static_cast<uint64_t>(b)) +
                                         __builtin_popcountll(static_cast<uint64_t>(b >> 64)));
        return static_cast<uint64_t>(PopCount(b));
    }
    void One(Move) { ++count; }
    void Targets(Square, Bitboard targets) { count += Squares(targets); }
    void Pawns(Bitboard targets, int) { count += Squares(targets); }
    void Promotions(Bitboard targets, int) { count += 6 * Squares(targets); }
};

inline Bitboard Shift(Bitboard b, int delta) { return delta > 0 ? (b << delta) & kAllSquares : b >> -delta; }

template <PieceType T>
inline Bitboard Reach(Square s, Bitboard occupied) {
    if constexpr (T == kKnight) return knightAttacks[s];
    if constexpr (T == kBishop) return detail::BishopAttacksInline(s, occupied);
    if constexpr (T == kRook) return detail::RookAttacksInline(s, occupied);
    if constexpr (T == kQueen) return detail::BishopAttacksInline(s, occupied) | detail::RookAttacksInline(s, occupied);
    if constexpr (T == kCardinal) return detail::BishopAttacksInline(s, occupied) | knightAttacks[s];
    if constexpr (T == kMarshal) return detail::RookAttacksInline(s, occupied) | knightAttacks[s];
    return kEmpty;
}

// The moves of every man of kind T: pinned men (legal mode) keep to the
// line through their king.
template <PieceType T, class Sink>
inline void MenOfKind(const Position& pos, Sink& sink, Color us, Bitboard targets, Bitboard pinned, Square king) {
    const Bitboard occupied = pos.Occupied();
    Bitboard men = pos.Pieces(us, T);
    while (men) {
        const Square from = PopLowest(men);
        Bitboard to = Reach<T>(from, occupied) & targets;
        if (pinned & SquareSet(from)) to &= lineThrough[king][from];
        sink.Targets(from, to);
    }
}

// The pawns' moves. `pawns` are the ones to move; `pushTo` and `takeOn` the
// squares their pushes and captures may end on.
template <Mode M, class Sink>
inline void PawnMoves(Sink& sink, Color us, Bitboard pawns, Bitboard empty, Bitboard pushTo, Bitboard takeOn) {
    const int up = us == kWhite ? kFiles : -kFiles;
    const Bitboard lastRank = kRankSet[us == kWhite ? kRanks - 1 : 0];
    const Bitboard doubleStepRank = kRankSet[us == kWhite ? 2 : kRanks - 3];
    const Bitboard single = Shift(pawns, up) & empty;
    const Bitboard west = Shift(pawns & ~kFileSet[0], up - 1) & takeOn;
    const Bitboard east = Shift(pawns & ~kFileSet[kFiles - 1], up + 1) & takeOn;
    if constexpr (M != Mode::kQuiets) {
        sink.Promotions(single & pushTo & lastRank, up);
        sink.Promotions(west & lastRank, up - 1);
        sink.Promotions(east & lastRank, up + 1);
        sink.Pawns(west & ~lastRank, up - 1);
        sink.Pawns(east & ~lastRank, up + 1);
    }
    if constexpr (M != Mode::kCaptures) {
        sink.Pawns(single & pushTo & ~lastRank, up);
        sink.Pawns(Shift(single & doubleStepRank, up) & empty & pushTo, 2 * up);
    }
}

template <Mode M, class Sink>
void Generate(const Position& pos, Sink& sink) {
    const Color us = pos.SideToMove();
    const Color them = ~us;
    const Square king = pos.KingSquare(us);
    const Bitboard own = pos.Pieces(us);
    const Bitboard enemy = pos.Pieces(them);
    const Bitboard occupied = own | enemy;
    const Bitboard empty = kAllSquares & ~occupied;
    const Bitboard checkers = M == Mode::kLegal ? pos.Checkers() : kEmpty;
    const Bitboard pinned = M == Mode::kLegal ? pos.Pinned(us) : kEmpty;

    // The king.
    {
        Bitboard to = kingAttacks[king];
        if constexpr (M == Mode::kCaptures) to &= enemy;
        if constexpr (M == Mode::kQuiets) to &= empty;
        if constexpr (M == Mode::kPseudoLegal || M == Mode::kLegal) to &= ~own;
        if constexpr (M == Mode::kLegal) {
            const Bitboard without = occupied ^ SquareSet(king);
            Bitboard safe = 0;
            while (to) {
                const Square s = PopLowest(to);
                if (!pos.AttackedBy(them, s, without)) safe |= SquareSet(s);
            }
            to = safe;
        }
        sink.Targets(king, to);
    }
    if (M == Mode::kLegal && MoreThanOne(checkers)) return;

    // Where the other men may go: out of a single check only onto the
    // checker or between it and the king.
    Bitboard allowed = kAllSquares;
    if (M == Mode::kLegal && checkers) allowed = between[king][LowestSquare(checkers)] | checkers;
    Bitboard targets = M == Mode::kCaptures ? enemy : M == Mode::kQuiets ? empty : kAllSquares & ~own;
    targets &= allowed;

    MenOfKind<kKnight>(pos, sink, us, targets, pinned, king);
    MenOfKind<kBishop>(pos, sink, us, targets, pinned, king);
    MenOfKind<kRook>(pos, sink, us, targets, pinned, king);
    MenOfKind<kQueen>(pos, sink, us, targets, pinned, king);
    MenOfKind<kCardinal>(pos, sink, us, targets, pinned, king);
    MenOfKind<kMarshal>(pos, sink, us, targets, pinned, king);

    const Bitboard pawns = pos.Pieces(us, kPawn);
    PawnMoves<M>(sink, us, pawns & ~pinned, empty, allowed, enemy & allowed);
    for (Bitboard p = pawns & pinned; p;) {
        const Square from = PopLowest(p);
        const Bitboard line = lineThrough[king][from];
        PawnMoves<M>(sink, us, SquareSet(from), empty, allowed & line, enemy & allowed & line);
    }

    // En passant: rare enough to test each one on the board as it would be.
    const Square ep = pos.EnPassantSquare();
    if (M != Mode::kQuiets && ep != kNoSquare && RankOf(ep) == (us == kWhite ? 5 : 2)) {
        const Square taken = ep + (us == kWhite ? -kFiles : kFiles);
        for (Bitboard p = pawnAttacks[them][ep] & pawns; p;) {
            const Square from = PopLowest(p);
            if constexpr (M == Mode::kLegal) {
                const Bitboard after = (occupied ^ SquareSet(from) ^ SquareSet(taken)) | SquareSet(ep);
                if (pos.AttackersTo(king, after) & enemy & ~SquareSet(taken)) continue;
            }
            sink.One(MakeMove(from, ep, kEnPassant));
        }
    }

    // Castling, its way tested here whatever the mode.
    if (M != Mode::kCaptures && !checkers && king == MakeSquare(5, us == kWhite ? 0 : kRanks - 1)) {
        // The rights and the empty squares first: the attack tests are the
        // dear part, and a man still between king and rook is the common case.
        const int rights = pos.CastlingRights() >> (2 * us);
        if ((rights & 1) && !(between[king][king + 4] & occupied) && pos.CastlingPathFree(us, true))
            sink.One(MakeMove(king, king + 3, kCastling));
        if ((rights & 2) && !(between[king][king - 5] & occupied) && pos.CastlingPathFree(us, false))
            sink.One(MakeMove(king, king - 3, kCastling));
    }
}

// Perft's last ply is mostly population counts: where the processor has the
// instruction for them, a copy of the whole count (everything inlined) uses
// it; the build itself asks for no more than the plain instruction set.
__attribute__((target("popcnt"), flatten)) uint64_t CountLegalWithPopcnt(const Position& pos) {
    CountSink<true> sink;
    Generate<Mode::kLegal>(pos, sink);
    return sink.count;
}

__attribute__((flatten)) uint64_t CountLegalPlain(const Position& pos) {
    CountSink<false> sink;
    Generate<Mode::kLegal>(pos, sink);
    return sink.count;
}

bool HasPopcnt() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
}

const bool hasPopcnt = HasPopcnt();

uint64_t CountLegal(const Position& pos) { return hasPopcnt ? CountLegalWithPopcnt(pos) : CountLegalPlain(pos); }

}  // namespace

bool MoveList::Contains(Move m) const {
    for (const ScoredMove& e : *this)
        if (e.move == m) return true;
    return false;
}

void GenerateCaptures(const Position& pos, MoveList& list) {
    ListSink sink{list};
    Generate<Mode::kCaptures>(pos, sink);
}

void GenerateQuiets(const Position& pos, MoveList& list) {
    ListSink sink{list};
    Generate<Mode::kQuiets>(pos, sink);
}

void GeneratePseudoLegal(const Position& pos, MoveList& list) {
    ListSink sink{list};
    Generate<Mode::kPseudoLegal>(pos, sink);
}

void GenerateLegal(const Position& pos, MoveList& list) {
    ListSink sink{list};
    Generate<Mode::kLegal>(pos, sink);
}

uint64_t Perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return CountLegal(pos);
    MoveList list;
    GenerateLegal(pos, list);
    uint64_t count = 0;
    for (const ScoredMove& e : list) {
        pos.DoMove(e.move);
        count += Perft(pos, depth - 1);
        pos.UndoMove();
    }
    return count;
}

std::string MoveText(Move m) {
    static constexpr char kFiles_[] = "abcdefghij";
    static constexpr char kLetters[kPieceTypes + 1] = " pnbrqkcm";
    std::string text{kFiles_[FileOf(FromSquare(m))], static_cast<char>('1' + RankOf(FromSquare(m))),
                     kFiles_[FileOf(ToSquare(m))], static_cast<char>('1' + RankOf(ToSquare(m)))};
    if (KindOf(m) == kPromotion) text += kLetters[PromotionType(m)];
    return text;
}

Move ParseMove(const Position& pos, const std::string& text) {
    MoveList list;
    GenerateLegal(pos, list);
    for (const ScoredMove& e : list)
        if (MoveText(e.move) == text) return e.move;
    return kNoMove;
}

}  // namespace engine
