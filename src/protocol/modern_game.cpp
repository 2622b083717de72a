// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/modern_game.h"

#include <cstdio>

#include "engine/movegen.h"
#include "protocol/protocol_game.h"
#include "protocol/xboard_letters.h"

namespace {

// A classic move in the coordinate form of this program's letters, which
// the modern engine reads.
std::string CoordinateText(const MoveNode& node) {
    std::string text;
    text += kFileLetters[FileOf(node.from)];
    text += kRankDigits[RankOf(node.from)];
    text += kFileLetters[FileOf(node.to)];
    text += kRankDigits[RankOf(node.to)];
    // The low bits of the flags hold the promotion kind, which indexes the letter table.
    if (node.flags & kPromotionFlag) text += kPromotionLetters[node.flags & kPromotionKindMask];
    return text;
}

}  // namespace

bool ReplayGame(engine::Position& position) {
    if (!position.SetFen(protocolGame.startFen)) return false;
    for (const MoveNode& node : protocolGame.moves) {
        // The text is resolved against the position reached so far, so each move must be made
        // before the next is parsed.
        const engine::Move move = engine::ParseMove(position, CoordinateText(node));
        if (move == engine::kNoMove) return false;
        position.DoMove(move);
    }
    return true;
}

PieceKind ClassicKindOf(engine::PieceType type) {
    // The two engines have separate piece enums, so kinds are matched by name rather than cast; a
    // type no pawn promotes to gives kNone.
    switch (type) {
        case engine::kKnight: return kKnight;
        case engine::kBishop: return kBishop;
        case engine::kRook: return kRook;
        case engine::kQueen: return kQueen;
        case engine::kCardinal: return kCardinal;
        case engine::kMarshal: return kMarshal;
        default: return kNone;
    }
}

engine::PieceType ModernTypeOf(PieceKind kind) {
    switch (kind) {
        case kKnight: return engine::kKnight;
        case kBishop: return engine::kBishop;
        case kRook: return engine::kRook;
        case kQueen: return engine::kQueen;
        case kCardinal: return engine::kCardinal;
        case kMarshal: return engine::kMarshal;
        default: return engine::kNoType;
    }
}

namespace {

PieceKind PromotionOf(engine::Move move) {
    // The promotion type is read only from a move marked as a promotion; others give kNone, which
    // FindLegalMove requires for them.
    return engine::KindOf(move) == engine::kPromotion ? ClassicKindOf(engine::PromotionType(move))
                                                      : kNone;
}

}  // namespace

bool ClassicMoveFor(engine::Move move, MoveNode& node) {
    if (move == engine::kNoMove || move == engine::kNullMove) return false;
    // The lookup runs on the classic board for the game's side to move, so that board must stand
    // at the position the engine's move belongs to.
    return FindLegalMove(protocolGame.toMove, static_cast<Square>(engine::FromSquare(move)),
                         static_cast<Square>(engine::ToSquare(move)), PromotionOf(move), node);
}

std::string ModernMoveToXboard(engine::Move move) {
    return MoveToXboard(static_cast<Square>(engine::FromSquare(move)),
                        static_cast<Square>(engine::ToSquare(move)), PromotionOf(move));
}

engine::Move ModernMoveFromXboard(const engine::Position& position, const std::string& text) {
    Square from = 0;
    Square to = 0;
    PieceKind promotion = kNone;
    if (!ReadXboardMove(text, from, to, promotion)) return engine::kNoMove;
    engine::MoveList legal;
    engine::GenerateLegal(position, legal);
    for (const engine::ScoredMove& entry : legal) {
        const engine::Move m = entry.move;
        // Promotions to different pieces share both squares, so the kind must match too.
        if (engine::FromSquare(m) == from && engine::ToSquare(m) == to && PromotionOf(m) == promotion)
            return m;
    }
    return engine::kNoMove;
}

long XboardScoreOf(engine::Score score) {
    if (!engine::IsMateScore(score)) return score;
    // A mate score lies its distance in plies below kMate, and two plies make a move, rounded up.
    // kMate - 3 gives ply 3, 2 moves and 100002; -(kMate - 4) gives ply 4, also 2 moves, and
    // -100002.
    const int ply = engine::kMate - (score < 0 ? -score : score);
    const long moves = (ply + 1) / 2;
    return score > 0 ? 100000 + moves : -100000 - moves;
}

std::string ThinkingLineOf(const engine::SearchReport& report, const std::string& prefix) {
    char head[96];
    // Milliseconds become centiseconds by dropping the last digit (1234 gives 123), and a negative
    // time shows as 0. Even at full 64-bit width the numbers fit in the buffer.
    std::snprintf(head, sizeof head, "%d %ld %lld %llu", report.depth, XboardScoreOf(report.score),
                  static_cast<long long>(report.ms > 0 ? report.ms / 10 : 0),
                  static_cast<unsigned long long>(report.nodes));
    std::string line = head;
    if (!prefix.empty()) {
        line += ' ';
        line += prefix;
    }
    // Each move is written from its own squares and promotion, so no position has to be followed
    // along the line; an empty one adds nothing.
    for (const engine::Move move : report.pv) {
        line += ' ';
        line += ModernMoveToXboard(move);
    }
    return line;
}
