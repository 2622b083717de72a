#include "board/movegen.h"

#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/search_memory.h"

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

inline void AddMoveAt(int& end, Square from, Square to, int16_t flags, Side otherSide) {
    const Position& p = pos;
    const Move word = MakeMoveWord(from, to);
    int v;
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
    } else {
        v = 0;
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
            // Queen first, then the compound men, then the minor men and the rook.
            static constexpr int16_t kPromotionOrder[6] = {kQueen,  kCardinal, kMarshal,
                                                           kKnight, kRook,     kBishop};
            static constexpr int16_t kLess[6] = {0, 50, 100, 200, 250, 300};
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

// Walks one row of the move tables from s: empty squares go on along the ray,
// a man of the other side is taken, and any man ends the ray.
inline void WalkRow(int& end, const uint8_t* squares, const uint8_t* jumps, Square s,
                    Side otherSide) {
    const int16_t* color = pos.color;
    int u = squares[s];
    while (u != s) {
        const int16_t c = color[u];
        if (c == kNeutral) {
            AddMoveAt(end, s, static_cast<Square>(u), 0, otherSide);
            u = squares[u];
        } else {
            if (c == otherSide) AddMoveAt(end, s, static_cast<Square>(u), kCaptureFlag, otherSide);
            u = jumps[u];
        }
    }
}

inline void GenerateFrom(int& end, Square s, Side side, Side otherSide) {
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
                AddMoveAt(end, s, static_cast<Square>(u), kCaptureFlag | kEnPassantFlag, otherSide);
            }
            u = jumps[u];
        }
        return;
    }

    WalkRow(end, squares, jumps, s, otherSide);
    if (compound) {
        const int16_t knightRow = moveClass[side][kKnight];
        WalkRow(end, nextSquare[knightRow][s], nextRay[knightRow][s], s, otherSide);
    }
}

// Captures along nextRay only: pawn captures, knight jumps, king steps.
inline void AddCapturesByJumps(int& end, const uint8_t* jumps, Square s, Side otherSide,
                               int16_t tableKind) {
    const Position& p = pos;
    for (int u = jumps[s]; u != s; u = jumps[u]) {
        if (p.color[u] == otherSide)
            Emit(end, s, static_cast<Square>(u),
                 static_cast<int16_t>(pieceValue[p.board[u]] + p.squareValue[u] - tableKind),
                 kCaptureFlag);
    }
}

inline void AddCapturesBySlides(int& end, const uint8_t* squares, const uint8_t* jumps, Square s,
                                Side otherSide, int16_t tableKind) {
    const Position& p = pos;
    int u = squares[s];
    while (u != s) {
        const int16_t c = p.color[u];
        if (c == kNeutral) {
            u = squares[u];
        } else {
            if (c == otherSide)
                Emit(end, s, static_cast<Square>(u),
                     static_cast<int16_t>(pieceValue[p.board[u]] + p.squareValue[u] - tableKind),
                     kCaptureFlag);
            u = jumps[u];
        }
    }
}

}  // namespace

void AddMove(int16_t ply, Square from, Square to, int16_t flags, Side otherSide) {
    int end = plyStart[ply + 1];
    AddMoveAt(end, from, to, flags, otherSide);
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

void GenerateMovesFrom(int16_t ply, Square square, Side side, Side otherSide) {
    int end = plyStart[ply + 1];
    GenerateFrom(end, square, side, otherSide);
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

    for (int i = p.lastPiece[side]; i >= 0; --i)
        GenerateFrom(end, p.pieceList[side][i], side, otherSide);

    if (p.castled[side] == 0) {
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
    int end = plyStart[ply];

    for (int i = 0; i <= p.lastPiece[side]; ++i) {
        const Square s = p.pieceList[side][i];
        const PieceKind kind = p.board[s];
        int16_t t = kind;
        if (kind == kCardinal) t = kBishop;
        if (kind == kMarshal) t = kRook;
        if (sliding[t]) {
            AddCapturesBySlides(end, nextSquare[t][s], nextRay[t][s], s, otherSide, t);
        } else {
            const int16_t row = moveClass[side][t];
            const uint8_t* jumps = nextRay[row][s];
            if (t == kPawn && RankOf(s) == seventhRank[side]) {
                constexpr int16_t kQueenPromotion = kPromotionFlag | kQueen;
                int u = jumps[s];
                for (int j = 0; j < 2; ++j) {
                    if (p.color[u] == otherSide)
                        Emit(end, s, static_cast<Square>(u), 1100,
                             static_cast<int16_t>(kCaptureFlag | kQueenPromotion));
                    u = jumps[u];
                }
                u = nextSquare[row][s][s];
                if (p.color[u] == kNeutral)
                    Emit(end, s, static_cast<Square>(u), 1100, kQueenPromotion);
            } else {
                AddCapturesByJumps(end, jumps, s, otherSide, t);
            }
        }
        if (kind == kCardinal || kind == kMarshal)
            AddCapturesByJumps(end, nextRay[moveClass[side][kKnight]][s], s, otherSide, kKnight);
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}
