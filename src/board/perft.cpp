#include "board/perft.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"

bool MakeLegalMove(Side side, MoveNode& node, MoveUndo& undo) {
    ApplyMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    if (SquareAttacked(pos.pieceList[side][0], opposite[side])) {
        UnmakeMove(side, node, undo);
        return false;
    }
    return true;
}

void UnmakeMove(Side side, MoveNode& node, const MoveUndo& undo) {
    RetractMove(side, node, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
}

uint64_t Perft(Side side, int depth, int16_t ply) {
    if (depth <= 0) return 1;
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
        count += depth == 1 ? 1 : Perft(other, depth - 1, static_cast<int16_t>(ply + 1));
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
    if (node.flags & kPromotionFlag) text += kPromotionLetters[node.flags & kPromotionKindMask];
    return text;
}

int PerftDivide(Side side, int depth, PerftDivideLine* lines) {
    if (depth <= 0) return 0;
    plyStart[1] = 0;
    MoveList(side, 1);
    const int last = plyStart[2];
    int used = 0;
    MoveUndo undo{};
    for (int i = plyStart[1]; i < last; ++i) {
        MoveNode& node = moveBuffer[i];
        if (!MakeLegalMove(side, node, undo)) continue;
        const uint64_t below = Perft(opposite[side], depth - 1, 2);
        UnmakeMove(side, node, undo);
        lines[used++] = PerftDivideLine{node, below};
    }
    return used;
}
