// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/classic_lines.h"

#include "board/board_model.h"
#include "protocol/xboard_letters.h"

namespace {

// The kind a pawn becomes on the root move from -> to of a line whose score
// is `score`. Up to six root moves share those squares; the line is that of
// the one with the score shown (the first such in the list, which is the
// best so far), or of the first one when none has it.
PieceKind RootPromotion(Square from, Square to, int16_t score) {
    PieceKind first = kNone;
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        const MoveNode& node = moveBuffer[i];
        if (node.from != from || node.to != to || !(node.flags & kPromotionFlag)) continue;
        if (node.score == score) return ClassicPromotionOf(node);
        if (first == kNone) first = ClassicPromotionOf(node);
    }
    return first != kNone ? first : kQueen;
}

}  // namespace

PieceKind ClassicPromotionOf(const MoveNode& node) {
    return (node.flags & kPromotionFlag) ? static_cast<PieceKind>(node.flags & kPromotionKindMask)
                                         : kNone;
}

bool ClassicMateMoves(int16_t score, int32_t& moves) {
    const int32_t magnitude = score < 0 ? -score : score;
    if (magnitude < 9000 || magnitude > 9999) return false;
    const int32_t ply = 9999 - magnitude;
    moves = score > 0 ? (ply + 1) / 2 : -((ply + 1) / 2);
    return true;
}

std::string ClassicLineText(int16_t score, const Move* line) {
    int16_t kinds[kSquares];
    for (int sq = 0; sq < kSquares; ++sq) kinds[sq] = pos.board[sq];
    std::string text;
    for (int i = 1; i < kMaxPly && line[i] != 0; ++i) {
        const Square from = static_cast<Square>(line[i] >> 8);
        const Square to = static_cast<Square>(line[i] & 0xFF);
        if (from >= kSquares || to >= kSquares) break;
        PieceKind promotion = kNone;
        if (kinds[from] == kPawn && (RankOf(to) == 0 || RankOf(to) == kRanks - 1))
            promotion = i == 1 ? RootPromotion(from, to, score) : kQueen;
        kinds[to] = promotion != kNone ? promotion : kinds[from];
        kinds[from] = kNone;
        if (!text.empty()) text += ' ';
        text += MoveToXboard(from, to, promotion);
    }
    return text;
}
