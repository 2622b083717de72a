#include "board/movegen.h"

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

// The generators keep the end of the list in a local counter and store it in
// plyStart[ply+1] once at the end: the entries written are 16-bit words like
// plyStart itself, so a counter in memory would be reloaded after every one.
inline void Emit(int& end, Square from, Square to, int16_t score, int16_t flags) {
    if (end >= kMoveBufferSize) return;
    moveBuffer[end] = MoveNode{from, to, score, 0, flags};
    ++end;
}

// Scores one move and appends it. With `references` false the move is known
// not to be the expected reply nor a killer (none of them starts on its
// square), and with `checked` false the caller knows that the entries fit
// in moveBuffer.
template <bool references, bool checked>
inline void AddMoveAt(int& end, Square from, Square to, int16_t flags, Side otherSide) {
    const Position& p = pos;
    int v = 0;
    if constexpr (references) {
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
    }
    v += history[HistoryIndex(from, to, otherSide == kWhite)];
    if (p.color[to] != kNeutral) {
        if (to == p.lastMoveTo) v += 500;
        v += pieceValue[p.board[to]] - p.board[from];
    }
    const auto put = [&end](Square f, Square t, int16_t score, int16_t fl) {
        if constexpr (checked) {
            Emit(end, f, t, score, fl);
        } else {
            moveBuffer[end] = MoveNode{f, t, score, 0, fl};
            ++end;
        }
    };
    if (p.board[from] == kPawn) {
        const int16_t rank = RankOf(to);
        if (rank == 0 || rank == kRanks - 1) {
            flags = static_cast<int16_t>(flags | kPromotionFlag);
            v += 800;
            // Queen first, then the compound men, then the minor men and the rook.
            static constexpr int16_t kPromotionOrder[6] = {kQueen,  kCardinal, kMarshal,
                                                           kKnight, kRook,     kBishop};
            static constexpr int16_t kLess[6] = {0, 50, 100, 200, 250, 300};
            for (int i = 0; i < 6; ++i)
                put(from, to, static_cast<int16_t>(v - kLess[i] - kScoreOffset),
                    static_cast<int16_t>(flags | kPromotionOrder[i]));
            return;
        }
        if (rank == 1 || rank == kRanks - 2) {
            flags = static_cast<int16_t>(flags | kPawnSeventhFlag);
            v += 600;
        }
    }
    put(from, to, static_cast<int16_t>(v - kScoreOffset), flags);
}

// What the moves of one man other than a pawn share when none of the
// ordering references starts on its square: a move's value is its history
// byte, plus what it takes when it captures.
struct PlainMover {
    Square from;
    int kind;        // the man itself: a capture's value subtracts its kind
    int historyKey;  // HistoryIndex(from, 0, ...); a move's key is historyKey | to
    int lastMoveTo;  // a capture there is worth 500 more
    Side otherSide;
    const uint8_t* history;
};

static_assert((HistoryIndex(77, 0, true) | 79) == HistoryIndex(77, 79, true),
              "a move's history key is its man's key with the to-square in the low bits");

inline void StoreQuiet(MoveNode* slot, const PlainMover& m, int u) {
    const int v = m.history[m.historyKey | u];
    *slot = MoveNode{m.from, static_cast<int16_t>(u), static_cast<int16_t>(v - kScoreOffset), 0, 0};
}

inline void StoreCapture(MoveNode* slot, const PlainMover& m, int u) {
    int v = m.history[m.historyKey | u];
    if (u == m.lastMoveTo) v += 500;
    v += pieceValue[pos.board[u]] - m.kind;
    *slot = MoveNode{m.from, static_cast<int16_t>(u), static_cast<int16_t>(v - kScoreOffset), 0,
                     kCaptureFlag};
}

// Appends a move of the man m.from to the empty square u, or its capture on u:
// scored by the plain rule when `plain`, else by AddMoveAt.
template <bool plain>
inline void AddQuiet(int& end, const PlainMover& m, int u) {
    if constexpr (plain) {
        StoreQuiet(moveBuffer + end, m, u);
        ++end;
    } else {
        AddMoveAt<true, true>(end, m.from, static_cast<Square>(u), 0, m.otherSide);
    }
}

template <bool plain>
inline void AddCapture(int& end, const PlainMover& m, int u) {
    if constexpr (plain) {
        StoreCapture(moveBuffer + end, m, u);
        ++end;
    } else {
        AddMoveAt<true, true>(end, m.from, static_cast<Square>(u), kCaptureFlag, m.otherSide);
    }
}

// Walks one row of the move tables from s: empty squares go on along the ray,
// a man of the other side is taken, and any man ends the ray.
template <bool plain>
inline void WalkRow(int& end, const uint8_t* squares, const uint8_t* jumps, const PlainMover& m) {
    const int16_t* color = pos.color;
    const Square s = m.from;
    int u = squares[s];
    while (u != s) {
        const int16_t c = color[u];
        if (c == kNeutral) {
            AddQuiet<plain>(end, m, u);
            u = squares[u];
        } else {
            if (c == m.otherSide) AddCapture<plain>(end, m, u);
            u = jumps[u];
        }
    }
}

// The same for a one-step row (knight, king), from its list.
template <bool plain>
inline void WalkJumps(int& end, const JumpRow& jumps, const PlainMover& m) {
    const int16_t* color = pos.color;
    for (int j = 0; j < jumps.count; ++j) {
        const int u = jumps.square[j];
        const int16_t c = color[u];
        if (c == kNeutral)
            AddQuiet<plain>(end, m, u);
        else if (c == m.otherSide)
            AddCapture<plain>(end, m, u);
    }
}

// The most entries one man can add: three promotion targets of six entries
// for a pawn, 16 rook and 14 bishop squares for a queen.
constexpr int kMostMovesOfOneMan = 30;

// Appends the moves of the man on s. With `plain` true none of the ordering
// references starts on s and the moves fit in moveBuffer.
template <bool plain>
inline int GenerateFrom(int end, Square s, Side side, Side otherSide) {
    const Position& p = pos;
    PieceKind kind = p.board[s];
    const int16_t man = kind;
    const bool compound = kind == kCardinal || kind == kMarshal;
    if (kind == kCardinal) kind = kBishop;
    if (kind == kMarshal) kind = kRook;
    const int16_t row = moveClass[side][kind];
    const uint8_t* squares = nextSquare[row][s];
    const uint8_t* jumps = nextRay[row][s];

    if (kind == kPawn) {
        constexpr bool references = !plain;
        constexpr bool checked = !plain;
        // The pawn itself marks the end of its rows, and its square is never
        // empty, so the pushes need no end test.
        int u = squares[s];
        if (p.color[u] == kNeutral) {
            AddMoveAt<references, checked>(end, s, static_cast<Square>(u), 0, otherSide);
            u = squares[u];
            if (p.color[u] == kNeutral)
                AddMoveAt<references, checked>(end, s, static_cast<Square>(u), 0, otherSide);
        }
        u = jumps[s];
        for (int i = 0; i < 2; ++i) {
            if (p.color[u] == otherSide) {
                AddMoveAt<references, checked>(end, s, static_cast<Square>(u), kCaptureFlag,
                                               otherSide);
            } else if (u == p.epSquare && RankOf(p.epSquare) == (side == kWhite ? 5 : 2)) {
                // Only the side to move can have the en passant square: the
                // one the other side's pawn has just passed over.
                AddMoveAt<references, checked>(end, s, static_cast<Square>(u),
                                               kCaptureFlag | kEnPassantFlag, otherSide);
            }
            u = jumps[u];
        }
        return end;
    }

    const PlainMover m{s, man, HistoryIndex(s, 0, otherSide == kWhite), p.lastMoveTo, otherSide,
                       history};
    if (kind == kKnight || kind == kKing) {
        WalkJumps<plain>(end, jumpRows[kind][s], m);
        return end;
    }
    WalkRow<plain>(end, squares, jumps, m);
    if (compound) WalkJumps<plain>(end, jumpRows[kKnight][s], m);
    return end;
}

// Captures of a one-step row: pawn captures, knight jumps, king steps.
inline void AddCapturesByJumps(int& end, int16_t row, Square s, Side otherSide, int16_t tableKind) {
    const Position& p = pos;
    const JumpRow& jumps = jumpRows[row][s];
    for (int j = 0; j < jumps.count; ++j) {
        const int u = jumps.square[j];
        if (p.color[u] == otherSide)
            Emit(end, s, static_cast<Square>(u),
                 static_cast<int16_t>(pieceValue[p.board[u]] + p.squareValue[u] - tableKind),
                 kCaptureFlag);
    }
}

// Captures of a pure slider's rays (t = bishop, rook or queen) from s: only a
// ray that holds a man of the other side is walked, and its walk ends at a man
// before the ray does.
inline void AddCapturesBySlides(int& end, int16_t t, Square s, Side otherSide,
                                const SquareSet& enemy) {
    const SlideRays& rays = slideRays[t - kBishop][s];
    const Position& p = pos;
    const uint8_t* squares = nextSquare[t][s];
    for (int r = 0; r < rays.count; ++r) {
        if (!Meets(rays.ray[r], enemy)) continue;
        int u = rays.first[r];
        while (p.color[u] == kNeutral) u = squares[u];
        if (p.color[u] == otherSide)
            Emit(end, s, static_cast<Square>(u),
                 static_cast<int16_t>(pieceValue[p.board[u]] + p.squareValue[u] - t),
                 kCaptureFlag);
    }
}

}  // namespace

void AddMove(int16_t ply, Square from, Square to, int16_t flags, Side otherSide) {
    int end = plyStart[ply + 1];
    AddMoveAt<true, true>(end, from, to, flags, otherSide);
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void GenerateMovesFrom(int16_t ply, Square square, Side side, Side otherSide) {
    const int end = GenerateFrom<false>(plyStart[ply + 1], square, side, otherSide);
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

    // Most men have none of the ordering references starting on their
    // square: their moves need no comparison with them.
    const int referenceFrom[5] = {orderPvMove >> 8, orderKiller1 >> 8, orderKiller2 >> 8,
                                  orderKiller3 >> 8, orderKiller4 >> 8};
    for (int i = p.lastPiece[side]; i >= 0; --i) {
        const Square s = p.pieceList[side][i];
        const bool referenced = (s == referenceFrom[0]) | (s == referenceFrom[1]) |
                                (s == referenceFrom[2]) | (s == referenceFrom[3]) |
                                (s == referenceFrom[4]);
        if (!referenced && end + kMostMovesOfOneMan <= kMoveBufferSize) {
            end = GenerateFrom<true>(end, s, side, otherSide);
        } else {
            end = GenerateFrom<false>(end, s, side, otherSide);
        }
    }

    // Castling needs the king on its start square, which the test looks at
    // first; asking here spares the call.
    if (p.castled[side] == 0 && p.pieceList[side][0] == kingStart[side]) {
        const Square k = p.pieceList[side][0];
        if (CastleMove(side, k, static_cast<Square>(k + 3), kCastleTest))
            AddMoveAt<true, true>(end, k, static_cast<Square>(k + 3), kCastleFlag, otherSide);
        if (CastleMove(side, k, static_cast<Square>(k - 3), kCastleTest))
            AddMoveAt<true, true>(end, k, static_cast<Square>(k - 3), kCastleFlag, otherSide);
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void CaptureList(Side side, int16_t ply) {
    if (ply >= kMaxPly - 1) return;
    const Position& p = pos;
    const Side otherSide = opposite[side];
    int end = plyStart[ply];
    SquareSet enemy = MenOf(otherSide);
    enemy.high |= kPushMark;
    const int16_t* classOf = moveClass[side];
    const int16_t pawnRow = classOf[kPawn];

    // Most men have no man of the other side within reach even on an empty
    // board: one test of their set passes over them.
    for (int i = 0; i <= p.lastPiece[side]; ++i) {
        const Square s = p.pieceList[side][i];
        const PieceKind kind = p.board[s];
        if (!Meets(reachSets[classOf[kind]][s], enemy)) continue;
        switch (kind) {
            case kPawn:
                if (RankOf(s) == seventhRank[side]) {
                    constexpr int16_t kQueenPromotion = kPromotionFlag | kQueen;
                    const uint8_t* jumps = nextRay[pawnRow][s];
                    int u = jumps[s];
                    for (int j = 0; j < 2; ++j) {
                        if (p.color[u] == otherSide)
                            Emit(end, s, static_cast<Square>(u), 1100,
                                 static_cast<int16_t>(kCaptureFlag | kQueenPromotion));
                        u = jumps[u];
                    }
                    u = nextSquare[pawnRow][s][s];
                    if (p.color[u] == kNeutral) Emit(end, s, static_cast<Square>(u), 1100, kQueenPromotion);
                } else {
                    AddCapturesByJumps(end, pawnRow, s, otherSide, kPawn);
                }
                break;
            case kKnight:
                AddCapturesByJumps(end, kKnight, s, otherSide, kKnight);
                break;
            case kKing:
                AddCapturesByJumps(end, kKing, s, otherSide, kKing);
                break;
            case kBishop:
            case kRook:
            case kQueen:
                AddCapturesBySlides(end, kind, s, otherSide, enemy);
                break;
            case kCardinal:
                AddCapturesBySlides(end, kBishop, s, otherSide, enemy);
                AddCapturesByJumps(end, kKnight, s, otherSide, kKnight);
                break;
            case kMarshal:
                AddCapturesBySlides(end, kRook, s, otherSide, enemy);
                AddCapturesByJumps(end, kKnight, s, otherSide, kKnight);
                break;
            default:
                break;
        }
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}
