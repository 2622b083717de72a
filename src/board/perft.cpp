// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/perft.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/movegen.h"

namespace {

// Marks the men of `side` that stand first on a line from their own king with
// a man of the other side behind them that moves along that line.
void MarkPinned(Side side, bool* pinned) {
    const Position& p = pos;
    const Square king = p.pieceList[side][0];
    const Side other = opposite[side];
    // Both tables chain the queen's lines from the king's square: squares[u] is the next step,
    // jumps[u] the start of the next line. The walk ends when the chain returns to the king.
    const uint8_t* squares = nextSquare[kQueen][king];
    const uint8_t* jumps = nextRay[kQueen][king];
    int shield = -1;  // the own man met first on the current line
    int u = squares[king];
    while (u != king) {
        const int16_t c = p.color[u];
        const bool lastOfLine = squares[u] == jumps[u];
        if (c == kNeutral) {
            // The shield must be forgotten at the end of a line, or an enemy on the next line
            // would mark a man that stands elsewhere.
            if (lastOfLine) shield = -1;
            u = squares[u];
            continue;
        }
        if (shield < 0 && c == side && !lastOfLine) {
            shield = u;
            u = squares[u];
            continue;
        }
        // With the king on e1, an own man on e2 and an enemy rook on e8, the walk keeps e2 as
        // shield, crosses the empty squares and marks e2. An enemy bishop on e8 marks nothing.
        if (shield >= 0 && c == other) {
            const bool diagonal = FileOf(static_cast<Square>(u)) != FileOf(king) &&
                                  RankOf(static_cast<Square>(u)) != RankOf(king);
            const PieceKind k = p.board[u];
            const bool alongLine = k == kQueen || (diagonal ? (k == kBishop || k == kCardinal)
                                                            : (k == kRook || k == kMarshal));
            if (alongLine) pinned[shield] = true;
        }
        // A second own man, or an enemy with or without a shield before it, settles this line, so
        // the rest of it is skipped.
        shield = -1;
        u = jumps[u];
    }
}

}  // namespace

void MakeMove(Side side, MoveNode& node, MoveUndo& undo) {
    ApplyMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
}

bool MakeLegalMove(Side side, MoveNode& node, MoveUndo& undo) {
    MakeMove(side, node, undo);
    // The king's square is read after the move, so a king move is tested on the square it reaches.
    if (SquareAttacked(pos.pieceList[side][0], opposite[side])) {
        UnmakeMove(side, node, undo);
        return false;
    }
    return true;
}

void UnmakeMove(Side side, MoveNode& node, const MoveUndo& undo) {
    RetractMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
}

bool IsLegalMove(Side side, MoveNode node) {
    // Saved before the move is made and put back whether it proves legal or not, since an illegal
    // one has been made and retracted too. The node is a copy, so the caller's entry stays
    // untouched.
    const Square epSquare = pos.epSquare;
    const Square lastFrom = pos.lastMoveFrom;
    const Square lastTo = pos.lastMoveTo;
    MoveUndo undo{};
    const bool legal = MakeLegalMove(side, node, undo);
    if (legal) UnmakeMove(side, node, undo);
    pos.epSquare = epSquare;
    pos.lastMoveFrom = lastFrom;
    pos.lastMoveTo = lastTo;
    return legal;
}

uint64_t CountLegalMoves(Side side, int16_t ply) {
    MoveList(side, ply);
    const int first = plyStart[ply];
    const int last = plyStart[ply + 1];
    const Square king = pos.pieceList[side][0];
    const bool inCheck = SquareAttacked(king, opposite[side]) != 0;
    bool pinned[kSquares] = {};
    if (!inCheck) MarkPinned(side, pinned);
    uint64_t count = 0;
    MoveUndo undo{};
    for (int i = first; i < last; ++i) {
        MoveNode& node = moveBuffer[i];
        // En passant takes two men off their lines at once. With king, both pawns and an enemy
        // rook on one rank, MarkPinned stops at the enemy pawn and marks nothing, so the capture
        // has to be made to be tested. A marked man may still have legal moves along its line; the
        // mark only sends it to the full test.
        if (!inCheck && node.from != king && !pinned[node.from] &&
            !(node.flags & kEnPassantFlag)) {
            ++count;
            continue;
        }
        if (!MakeLegalMove(side, node, undo)) continue;
        ++count;
        UnmakeMove(side, node, undo);
    }
    return count;
}

uint64_t Perft(Side side, int depth, int16_t ply) {
    if (depth <= 0) return 1;
    if (depth == 1) return CountLegalMoves(side, ply);
    // Retracting clears the en passant square, and every list is generated
    // right after its move is made, so the list of this ply is made with the
    // square the last move left.
    MoveList(side, ply);
    const int first = plyStart[ply];
    const int last = plyStart[ply + 1];
    const Side other = opposite[side];
    uint64_t count = 0;
    MoveUndo undo{};
    for (int i = first; i < last; ++i) {
        MoveNode& node = moveBuffer[i];
        if (!MakeLegalMove(side, node, undo)) continue;
        // The deeper list starts at plyStart[ply + 1], behind this one, so the entries still to be
        // visited survive the recursion. From ply 1, depth 3 generates lists at plies 1, 2 and 3.
        count += Perft(other, depth - 1, static_cast<int16_t>(ply + 1));
        UnmakeMove(side, node, undo);
    }
    return count;
}

std::string CoordinateText(const MoveNode& node) {
    std::string text;
    text += kFileLetters[FileOf(node.from)];
    text += kRankDigits[RankOf(node.from)];
    text += kFileLetters[FileOf(node.to)];
    text += kRankDigits[RankOf(node.to)];
    // The letter comes from the flags, not from the board, so the text is the same before and
    // after the move is made.
    if (node.flags & kPromotionFlag) text += kPromotionLetters[node.flags & kPromotionKindMask];
    return text;
}

int PerftDivide(Side side, int depth, PerftDivideLine* lines) {
    if (depth <= 0) return 0;
    // The root list starts at the front of moveBuffer, so earlier lists there are overwritten.
    plyStart[1] = 0;
    MoveList(side, 1);
    const int last = plyStart[2];
    int used = 0;
    MoveUndo undo{};
    for (int i = plyStart[1]; i < last; ++i) {
        MoveNode& node = moveBuffer[i];
        if (!MakeLegalMove(side, node, undo)) continue;
        // At depth 1 this is Perft with depth 0, which returns 1, so each legal root move counts
        // once.
        const uint64_t below = Perft(opposite[side], depth - 1, 2);
        UnmakeMove(side, node, undo);
        lines[used++] = PerftDivideLine{node, below};
    }
    return used;
}
