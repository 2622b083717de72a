// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/movegen.h"

#include <cstddef>
#include <cstring>

#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/search_memory.h"
#include "board/square_sets.h"

Move orderPvMove = 0;
Move orderKiller1 = 0;
Move orderKiller2 = 0;
Move orderKiller3 = 0;
Move orderKiller4 = 0;

namespace {

constexpr int16_t kScoreOffset = 20000;

// A promotion's six entries: queen first, then the compound men, then the
// minor men and the rook, each scored this much below the queen.
constexpr int16_t kPromotionOrder[6] = {kQueen, kCardinal, kMarshal, kKnight, kRook, kBishop};
constexpr int16_t kLess[6] = {0, 50, 100, 200, 250, 300};

// The generators keep the end of the list in a local counter and store it in
// plyStart[ply+1] once at the end: the entries written are 16-bit words like
// plyStart itself, so a counter in memory would be reloaded after every one.
inline void Emit(int& end, Square from, Square to, int16_t score, int16_t flags) {
    if (end >= kMoveBufferSize) return;
    moveBuffer[end] = MoveNode{from, to, score, 0, flags};
    ++end;
}

// CaptureList writes through a pointer and drops an entry at or beyond the
// end of the buffer.
struct CaptureOut {
    MoveNode* at;
    MoveNode* limit;
};

inline void Put(CaptureOut& out, size_t from, size_t to, int score, int16_t flags) {
    if (out.at >= out.limit) return;
    *out.at = MoveNode{static_cast<int16_t>(from), static_cast<int16_t>(to), static_cast<int16_t>(score), 0, flags};
    ++out.at;
}

// Scores one move against the ordering references and appends it (used by
// AddMove, GenerateMovesFrom and for castling).
inline void AddMoveAt(int& end, Square from, Square to, int16_t flags, Side otherSide) {
    const Position& p = pos;
    int v = 0;
    const Move word = MakeMoveWord(from, to);
    if (word == orderPvMove) {
        v = 2000;
    } else if (word == orderKiller1) {
        v = 60;
    } else if (word == orderKiller2) {
        v = 50;
    } else if (word == orderKiller3) {
        v = 40;
    } else if (word == orderKiller4) {
        v = 30;
    }
    v += history[HistoryIndex(from, to, otherSide == kWhite)];
    if (p.color[to] != kNeutral) {
        if (to == p.lastMoveTo) v += 500;
        v += pieceValue[p.board[to]] - p.board[from];
    }
    if (p.board[from] == kPawn) {
        const int16_t rank = RankOf(to);
        if (rank == 0 || rank == kRanks - 1) {
            flags = static_cast<int16_t>(flags | kPromotionFlag);
            v += 800;
            for (int i = 0; i < 6; ++i)
                Emit(end, from, to, static_cast<int16_t>(v - kLess[i] - kScoreOffset),
                     static_cast<int16_t>(flags | kPromotionOrder[i]));
            return;
        }
        if (rank == 1 || rank == kRanks - 2) {
            flags = static_cast<int16_t>(flags | kPawnSeventhFlag);
            v += 600;
        }
    }
    Emit(end, from, to, static_cast<int16_t>(v - kScoreOffset), flags);
}

// Appends the moves of the man on s with every ordering reference compared
// (used by GenerateMovesFrom).
inline int GenerateFrom(int end, Square s, Side side, Side otherSide) {
    const Position& p = pos;
    PieceKind kind = p.board[s];
    const bool compound = kind == kCardinal || kind == kMarshal;
    if (kind == kCardinal) kind = kBishop;
    if (kind == kMarshal) kind = kRook;
    const int16_t row = moveClass[side][kind];
    const uint8_t* squares = nextSquare[row][s];
    const uint8_t* jumps = nextRay[row][s];

    if (kind == kPawn) {
        // The pawn itself marks the end of its rows, and its square is never
        // empty, so the pushes need no end test.
        int u = squares[s];
        if (p.color[u] == kNeutral) {
            AddMoveAt(end, s, static_cast<Square>(u), 0, otherSide);
            u = squares[u];
            if (p.color[u] == kNeutral) AddMoveAt(end, s, static_cast<Square>(u), 0, otherSide);
        }
        u = jumps[s];
        for (int i = 0; i < 2; ++i) {
            if (p.color[u] == otherSide) {
                AddMoveAt(end, s, static_cast<Square>(u), kCaptureFlag, otherSide);
            } else if (u == p.epSquare && RankOf(p.epSquare) == (side == kWhite ? 5 : 2)) {
                // Only the side to move can have the en passant square: the
                // one the other side's pawn has just passed over.
                AddMoveAt(end, s, static_cast<Square>(u), kCaptureFlag | kEnPassantFlag,
                                      otherSide);
            }
            u = jumps[u];
        }
        return end;
    }
    const auto add = [&](int u) {
        if (p.color[u] == kNeutral)
            AddMoveAt(end, s, static_cast<Square>(u), 0, otherSide);
        else if (p.color[u] == otherSide)
            AddMoveAt(end, s, static_cast<Square>(u), kCaptureFlag, otherSide);
    };
    if (kind == kKnight || kind == kKing) {
        const JumpRow& steps = jumpRows[kind][s];
        for (int j = 0; j < steps.count; ++j) add(steps.square[j]);
        return end;
    }
    int u = squares[s];
    while (u != s) {
        add(u);
        u = p.color[u] == kNeutral ? squares[u] : jumps[u];
    }
    if (compound) {
        const JumpRow& steps = jumpRows[kKnight][s];
        for (int j = 0; j < steps.count; ++j) add(steps.square[j]);
    }
    return end;
}

// MoveList scores its entries without the ordering references (one pass
// over the finished list adds their bonus to the few entries they name) and
// writes an entry as one 8-byte word (from, to, score, reply) and its flags.
// Everything the writing needs is held in locals: the entries are stored as
// raw bytes, which the compiler must assume may change anything in memory.
// Squares and table keys are unsigned and as wide as a pointer, so that they
// index the tables without a sign extension first.
struct Mover {
    MoveNode* limit;     // with `checked`, an entry at or beyond it is dropped
    const uint8_t* history;
    const int16_t* color;
    uint64_t head;       // the from-square and the score offset of an entry's first word
    size_t from;
    int kind;            // the man itself: a capture's value subtracts its kind
    size_t historyKey;   // HistoryIndex(from, 0, ...); a move's key is historyKey | to
    size_t lastMoveTo;   // a capture there is worth 500 more; beyond the squares when none
    int otherSide;
};

static_assert(offsetof(MoveNode, to) == 2 && offsetof(MoveNode, score) == 4 &&
              offsetof(MoveNode, reply) == 6 && offsetof(MoveNode, flags) == 8);
static_assert((HistoryIndex(77, 0, true) | 79) == HistoryIndex(77, 79, true),
              "a move's history key is its man's key with the to-square in the low bits");

// The to-square of an entry, in its place in the entry's first word.
struct ToWords {
    uint64_t of[kSquares];
    constexpr ToWords() : of() {
        for (int q = 0; q < kSquares; ++q) of[q] = static_cast<uint64_t>(q) << 16;
    }
};
constexpr ToWords toWords;

// The first word of an entry for a move to u with the value v (the score
// before the offset, which keeps every score of MoveList below zero and
// above -32768: v lies between -9 and about 5000).
inline uint64_t Head(const Mover& m, size_t u, int v) {
    return m.head + toWords.of[u] + (static_cast<uint64_t>(static_cast<int64_t>(v)) << 32);
}

template <bool checked>
inline void Store(MoveNode*& out, const Mover& m, uint64_t head, int16_t flags) {
    if constexpr (checked) {
        if (out >= m.limit) return;
    }
    std::memcpy(out, &head, sizeof head);
    // The flags apart: a store over the reply as well would overlap the first
    // word's store, and a read of that word soon after (the search copies the
    // entry it picks) could then not be served from the stores.
    out->flags = flags;
    ++out;
}

inline int HistoryOf(const Mover& m, size_t u) {
    return m.history[m.historyKey | u];
}

// The value of a capture on u, before the score offset.
inline int CaptureValue(const Mover& m, size_t u) {
    int v = HistoryOf(m, u);
    if (u == m.lastMoveTo) v += 500;
    return v + pieceValue[pos.board[u]] - m.kind;
}

template <bool checked>
inline void StoreQuiet(MoveNode*& out, const Mover& m, size_t u) {
    Store<checked>(out, m, Head(m, u, HistoryOf(m, u)), 0);
}

template <bool checked>
inline void StoreCapture(MoveNode*& out, const Mover& m, size_t u) {
    Store<checked>(out, m, Head(m, u, CaptureValue(m, u)), kCaptureFlag);
}

// Walks one row of the move tables from s: empty squares go on along the ray,
// a man of the other side is taken, and any man ends the ray.
template <bool checked>
inline void WalkRow(MoveNode*& out, const uint8_t* squares, const uint8_t* jumps, const Mover& m) {
    const size_t s = m.from;
    size_t u = squares[s];
    while (u != s) {
        const int c = m.color[u];
        if (c == kNeutral) {
            StoreQuiet<checked>(out, m, u);
            u = squares[u];
        } else {
            if (c == m.otherSide) StoreCapture<checked>(out, m, u);
            u = jumps[u];
        }
    }
}

// The same for a one-step row (knight, king), from its list.
template <bool checked>
inline void WalkJumps(MoveNode*& out, const JumpRow& row, const Mover& m) {
    // A copy: the entries' stores could otherwise be taken to change the row.
    const JumpRow jumps = row;
    const int count = jumps.count;
    for (int j = 0; j < count; ++j) {
        const size_t u = jumps.square[j];
        const int c = m.color[u];
        if (c == kNeutral)
            StoreQuiet<checked>(out, m, u);
        else if (c == m.otherSide)
            StoreCapture<checked>(out, m, u);
    }
}

// What the to-square's rank means for a pawn: nothing, the rank before
// promotion or promotion (the same ranks for both sides, as a pawn that the
// board editor left behind its start rank moves on by the same rule).
constexpr int8_t kPawnPlain = 0;
constexpr int8_t kPawnSeventh = 1;
constexpr int8_t kPawnPromotes = 2;
struct PawnTargets {
    int8_t of[kSquares];
    constexpr PawnTargets() : of() {
        for (int q = 0; q < kSquares; ++q) {
            const int rank = q / kFiles;
            of[q] = rank == 0 || rank == kRanks - 1   ? kPawnPromotes
                    : rank == 1 || rank == kRanks - 2 ? kPawnSeventh
                                                      : kPawnPlain;
        }
    }
};
constexpr PawnTargets pawnTargets;

// One pawn move to u with the value v (before the offset): a promotion
// becomes six entries (queen, cardinal, marshal, knight, rook, bishop).
template <bool checked>
inline void StorePawnMove(MoveNode*& out, const Mover& m, size_t u, int v, int16_t flags) {
    const int8_t target = pawnTargets.of[u];
    if (target == kPawnPlain) {
        Store<checked>(out, m, Head(m, u, v), flags);
        return;
    }
    if (target == kPawnSeventh) {
        Store<checked>(out, m, Head(m, u, v + 600), static_cast<int16_t>(flags | kPawnSeventhFlag));
        return;
    }
    for (int i = 0; i < 6; ++i)
        Store<checked>(out, m, Head(m, u, v + 800 - kLess[i]),
                       static_cast<int16_t>(flags | kPromotionFlag | kPromotionOrder[i]));
}

// The moves of a pawn: its pushes (the second only from an empty first),
// then its two capture squares, where an empty square is taken en passant
// when it is `epTarget`.
template <bool checked>
inline void PawnMoves(MoveNode*& out, const Mover& m, const PawnSteps& steps, size_t epTarget) {
    // The pawn itself marks the end of its rows, and its square is never
    // empty, so the pushes need no end test.
    size_t u = steps.push;
    if (m.color[u] == kNeutral) {
        StorePawnMove<checked>(out, m, u, HistoryOf(m, u), 0);
        u = steps.secondPush;
        if (m.color[u] == kNeutral) StorePawnMove<checked>(out, m, u, HistoryOf(m, u), 0);
    }
    for (int i = 0; i < 2; ++i) {
        u = steps.take[i];
        if (m.color[u] == m.otherSide) {
            StorePawnMove<checked>(out, m, u, CaptureValue(m, u), kCaptureFlag);
        } else if (u == epTarget) {
            // The square passed over is empty when the double step has just
            // been played; scored by the general rule all the same.
            const int v = m.color[u] != kNeutral ? CaptureValue(m, u) : HistoryOf(m, u);
            StorePawnMove<checked>(out, m, u, v, kCaptureFlag | kEnPassantFlag);
        }
    }
}

// The most entries one man can add: three promotion targets of six entries
// for a pawn, 16 rook and 14 bishop squares for a queen.
constexpr int kMostMovesOfOneMan = 30;

// Appends the moves of the man on s, scored without the ordering references.
template <bool checked>
inline void ManMoves(MoveNode*& out, Mover& m, size_t s, const PawnSteps* pawns, size_t epTarget) {
    const size_t kind = static_cast<uint16_t>(pos.board[s]);
    m.from = s;
    m.kind = static_cast<int>(kind);
    m.historyKey = pawns[s].historyKey;
    m.head = s | static_cast<uint64_t>(static_cast<uint16_t>(-kScoreOffset)) << 32;
    // Tested by the most frequent kind first: pawns are about half the men.
    if (kind == kPawn) {
        PawnMoves<checked>(out, m, pawns[s], epTarget);
        return;
    }
    switch (kind) {
        case kBishop:
        case kRook:
        case kQueen:
            WalkRow<checked>(out, nextSquare[kind][s], nextRay[kind][s], m);
            break;
        case kKnight:
        case kKing:
            WalkJumps<checked>(out, jumpRows[kind][s], m);
            break;
        case kCardinal:
            WalkRow<checked>(out, nextSquare[kBishop][s], nextRay[kBishop][s], m);
            WalkJumps<checked>(out, jumpRows[kKnight][s], m);
            break;
        case kMarshal:
            WalkRow<checked>(out, nextSquare[kRook][s], nextRay[kRook][s], m);
            WalkJumps<checked>(out, jumpRows[kKnight][s], m);
            break;
        default:
            // Only men stand on the squares of the piece list.
            __builtin_unreachable();
    }
}

// Captures of a one-step row: pawn captures, knight jumps, king steps.
inline void AddCapturesByJumps(CaptureOut& out, int16_t row, size_t s, Side otherSide, int16_t tableKind) {
    const Position& p = pos;
    const JumpRow& jumps = jumpRows[row][s];
    for (int j = 0; j < jumps.count; ++j) {
        const size_t u = jumps.square[j];
        if (p.color[u] == otherSide)
            Put(out, s, u, pieceValue[p.board[u]] + p.squareValue[u] - tableKind, kCaptureFlag);
    }
}

// Captures of a one-step row whose squares hold the men hitLow and hitHigh
// (a SquareSet's two words, not both empty) of the other side: the row's
// squares are its set of reachSets, so one man there is the one capture, taken
// without a walk; more are taken in the order of the row.
inline void AddCapturesOfHits(CaptureOut& out, int16_t row, size_t s, Side otherSide, int16_t tableKind,
                              uint64_t hitLow, uint64_t hitHigh) {
    size_t u;
    if (hitHigh == 0 && (hitLow & (hitLow - 1)) == 0)
        u = static_cast<size_t>(__builtin_ctzll(hitLow));
    else if (hitLow == 0 && (hitHigh & (hitHigh - 1)) == 0)
        u = 64 + static_cast<size_t>(__builtin_ctzll(hitHigh));
    else
        return AddCapturesByJumps(out, row, s, otherSide, tableKind);
    const Position& p = pos;
    Put(out, s, u, pieceValue[p.board[u]] + p.squareValue[u] - tableKind, kCaptureFlag);
}

// The knight half of a compound man: like a knight, only with a man in reach.
inline void KnightHalfCaptures(CaptureOut& out, size_t s, Side otherSide, const SquareSet& enemy) {
    const SquareSet& jumps = reachSets[kKnight][s];
    const uint64_t hitLow = jumps.low & enemy.low;
    const uint64_t hitHigh = jumps.high & enemy.high;
    if ((hitLow | hitHigh) != 0) AddCapturesOfHits(out, kKnight, s, otherSide, kKnight, hitLow, hitHigh);
}

// Captures of a pure slider's rays (t = bishop, rook or queen) from s: only a
// ray that holds a man of the other side is walked, and its walk ends at a man
// before the ray does. Every square has room for the kind's four or eight
// rays, the missing ones empty, so the rays are tested without a count.
template <int16_t t>
inline void AddCapturesBySlides(CaptureOut& out, size_t s, Side otherSide, const SquareSet& enemy) {
    constexpr int kRays = t == kQueen ? 8 : 4;
    const SlideRays* rays = &slideRays[t - kBishop][s];
    // Held in one register for all the rays: the compiler would otherwise
    // form the address anew for every ray.
    asm("" : "+r"(rays));
    const Position& p = pos;
#pragma GCC unroll 8
    for (int r = 0; r < kRays; ++r) {
        if (!Meets(rays->ray[r], enemy)) continue;
        const uint8_t* squares = nextSquare[t][s];
        size_t u = rays->first[r];
        while (p.color[u] == kNeutral) u = squares[u];
        if (p.color[u] == otherSide)
            Put(out, s, u, pieceValue[p.board[u]] + p.squareValue[u] - t, kCaptureFlag);
    }
}

}  // namespace

void AddMove(int16_t ply, Square from, Square to, int16_t flags, Side otherSide) {
    int end = plyStart[ply + 1];
    AddMoveAt(end, from, to, flags, otherSide);
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void GenerateMovesFrom(int16_t ply, Square square, Side side, Side otherSide) {
    const int end = GenerateFrom(plyStart[ply + 1], square, side, otherSide);
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void MoveList(Side side, int16_t ply) {
    if (ply >= kMaxPly - 1) return;
    const Position& p = pos;
    const SearchMemory& memory = searchMemory;
    const Side otherSide = opposite[side];
    int end = plyStart[ply];

    orderPvMove = memory.expectedReply != 0 ? memory.expectedReply : memory.preferredMove[ply];
    orderKiller1 = memory.killer1[ply];
    orderKiller2 = memory.killer2[ply];
    orderKiller3 = memory.killer3[ply];
    orderKiller4 = ply > 2 ? memory.killer1[ply - 2] : 0;

    // Only the side to move can have the en passant square: the one the other
    // side's pawn has just passed over.
    const size_t epTarget =
        RankOf(p.epSquare) == (side == kWhite ? 5 : 2) ? static_cast<size_t>(p.epSquare) : ~size_t{0};
    MoveNode* const buffer = moveBuffer;
    Mover m{buffer + kMoveBufferSize, history, p.color, 0, 0, 0, 0,
            static_cast<size_t>(static_cast<ptrdiff_t>(p.lastMoveTo)), otherSide};
    const PawnSteps* pawns = pawnSteps[side];
    // Where each man's entries start, by its place in the piece list.
    MoveNode* first[kPieceListSize];
    const int lastMan = p.lastPiece[side];
    MoveNode* out = buffer + end;
    const int16_t* list = p.pieceList[side];
    // Squares read unsigned: they index without a sign extension.
    const uint16_t* const men = reinterpret_cast<const uint16_t*>(list);
    if (out + kMostMovesOfOneMan * (lastMan + 1) <= m.limit) {
        for (int i = lastMan; i >= 0; --i) {
            first[i] = out;
            ManMoves<false>(out, m, men[i], pawns, epTarget);
        }
    } else {
        for (int i = lastMan; i >= 0; --i) {
            first[i] = out;
            ManMoves<true>(out, m, men[i], pawns, epTarget);
        }
    }
    MoveNode* const menEnd = out;
    end = static_cast<int>(out - buffer);

    // The ordering references: a move that equals one of them gains the
    // bonus of the first it equals. Each names its man by its from-square.
    const Move references[5] = {orderPvMove, orderKiller1, orderKiller2, orderKiller3, orderKiller4};
    static constexpr int16_t kBonus[5] = {2000, 60, 50, 40, 30};
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) {
        const Move word = references[r];
        if (word == 0) continue;  // a1a1 is no move
        bool earlier = false;
        for (int q = 0; q < r; ++q) earlier |= references[q] == word;
        if (earlier) continue;
        const int from = word >> 8;
        const int to = word & 0xFF;
        if (from >= kSquares || p.color[from] != side) continue;
        const int i = p.pieceIndex[from];
        MoveNode* at = first[lastMan];
        MoveNode* stop = menEnd;
        if (i >= 0 && i <= lastMan && p.pieceList[side][i] == from) {
            at = first[i];
            stop = i > 0 ? first[i - 1] : menEnd;
        }
        // The from- and to-square of an entry, as its first 32-bit word.
        const uint32_t want = static_cast<uint32_t>(from) | static_cast<uint32_t>(to) << 16;
        // Only a pawn's promotion has more than one entry for a move.
        const bool once = p.board[from] != kPawn;
        for (; at < stop; ++at) {
            uint32_t squares;
            std::memcpy(&squares, at, sizeof squares);
            if (squares == want) {
                at->score = static_cast<int16_t>(at->score + kBonus[r]);
                if (once) break;
            }
        }
    }

    // Castling needs the king on its start square, which the test looks at
    // first; asking here spares the call.
    if (p.castled[side] == 0 && p.pieceList[side][0] == kingStart[side]) {
        const Square k = p.pieceList[side][0];
        if (CastleMove(side, k, static_cast<Square>(k + 3), kCastleTest))
            AddMoveAt(end, k, static_cast<Square>(k + 3), kCastleFlag, otherSide);
        if (CastleMove(side, k, static_cast<Square>(k - 3), kCastleTest))
            AddMoveAt(end, k, static_cast<Square>(k - 3), kCastleFlag, otherSide);
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void CaptureList(Side side, int16_t ply) {
    if (ply >= kMaxPly - 1) return;
    const Position& p = pos;
    const Side otherSide = opposite[side];
    MoveNode* const buffer = moveBuffer;
    CaptureOut out{buffer + plyStart[ply], buffer + kMoveBufferSize};
    SquareSet enemy = MenOf(otherSide);
    enemy.high |= kPushMark;
    const SquareSet* const* reach = reachOf[side];
    const int16_t pawnRow = moveClass[side][kPawn];
    const int16_t* man = p.pieceList[side];
    const int16_t* const stop = man + p.lastPiece[side] + 1;

    // Most men have no man of the other side within reach even on an empty
    // board: one test of their set passes over them. The list always holds
    // the king.
    const uint64_t low = enemy.low;
    const uint64_t high = enemy.high;
    do {
        // Unsigned and as wide as a pointer: they index without a sign
        // extension, and no 16-bit copy is kept beside them.
        const size_t s = static_cast<uint16_t>(*man);
        const size_t kind = static_cast<uint16_t>(p.board[s]);
        const SquareSet& set = reach[kind][s];
        if (((set.low & low) | (set.high & high)) == 0) continue;
        // The men within reach, read again where they are needed: kept from
        // the test above, they would cost every man register copies.
        const SquareSet* again = &set;
        asm("" : "+r"(again));
        const auto hitLow = [&] { return again->low & low; };
        const auto hitHigh = [&] { return again->high & high; };
        switch (kind) {
            case kPawn:
                // Only a pawn on the rank before promotion has the mark in its set.
                if (again->high & kPushMark) {
                    constexpr int16_t kQueenPromotion = kPromotionFlag | kQueen;
                    const uint8_t* jumps = nextRay[pawnRow][s];
                    int u = jumps[s];
                    for (int j = 0; j < 2; ++j) {
                        if (p.color[u] == otherSide)
                            Put(out, s, static_cast<size_t>(u), 1100,
                                static_cast<int16_t>(kCaptureFlag | kQueenPromotion));
                        u = jumps[u];
                    }
                    u = nextSquare[pawnRow][s][s];
                    if (p.color[u] == kNeutral)
                        Put(out, s, static_cast<size_t>(u), 1100, kQueenPromotion);
                } else {
                    AddCapturesOfHits(out, pawnRow, s, otherSide, kPawn, hitLow(), hitHigh());
                }
                break;
            case kKnight:
                AddCapturesOfHits(out, kKnight, s, otherSide, kKnight, hitLow(), hitHigh());
                break;
            case kKing:
                AddCapturesOfHits(out, kKing, s, otherSide, kKing, hitLow(), hitHigh());
                break;
            case kBishop:
                AddCapturesBySlides<kBishop>(out, s, otherSide, enemy);
                break;
            case kRook:
                AddCapturesBySlides<kRook>(out, s, otherSide, enemy);
                break;
            case kQueen:
                AddCapturesBySlides<kQueen>(out, s, otherSide, enemy);
                break;
            case kCardinal:
                AddCapturesBySlides<kBishop>(out, s, otherSide, enemy);
                KnightHalfCaptures(out, s, otherSide, enemy);
                break;
            case kMarshal:
                AddCapturesBySlides<kRook>(out, s, otherSide, enemy);
                KnightHalfCaptures(out, s, otherSide, enemy);
                break;
            default:
                // No other kind stands on a square of the list, and the empty
                // and the unused kinds have empty sets: never reached.
                __builtin_unreachable();
        }
    } while (++man != stop);
    plyStart[ply + 1] = static_cast<int16_t>(out.at - buffer);
}
