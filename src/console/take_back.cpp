// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/take_back.h"

#include <cstdio>

#include "board/flags.h"
#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position_bookkeeping.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "platform/clock.h"
#include "search/driver.h"

namespace {

Square FromOf(Move move) {
    return static_cast<Square>(move >> 8);
}
Square ToOf(Move move) {
    return static_cast<Square>(move & 0xFF);
}

// The rule for a game whose promotions are not known: a man that stepped
// from the rank before the last onto the last rank is taken for a promoted
// pawn when its path, followed back through the game, starts on its side's
// pawn rank.
bool LooksLikePromotedPawn(const GameRecord* record, int16_t ply, Side side, Square f, Square t) {
    const bool lastStep = (side == kWhite && RankOf(f) == 6 && RankOf(t) == 7) ||
                          (side == kBlack && RankOf(f) == 1 && RankOf(t) == 0);
    if (!lastStep) return false;
    // No pawn ever stands on its last rank: a path that passes there is the
    // path of a man that has promoted already.
    const int16_t lastRank = side == kWhite ? 7 : 0;
    Square g = f;
    for (int16_t i = static_cast<int16_t>(ply - 1); i >= 1; --i) {
        if (ToOf(record[i].move) == g) g = FromOf(record[i].move);
        if (RankOf(g) == lastRank) return false;
    }
    return RankOf(g) == (side == kWhite ? 1 : 6);
}

}  // namespace

Square EnPassantSquareAfter(const GameRecord* record, int16_t gameLength) {
    if (gameLength < 1) return kNoSquare;
    const Square f = FromOf(record[gameLength].move);
    const Square t = ToOf(record[gameLength].move);
    if (f >= kSquares || t >= kSquares || pos.board[t] != kPawn) return kNoSquare;
    const Side side = pos.color[t];
    // The right is the side to move's, against the other side's pawn. A file
    // whose sides do not follow its moves can leave the mover of that double
    // step to move: no right then.
    if (side == GameSideToMove()) return kNoSquare;
    const int16_t startRank = side == kWhite ? 1 : 6;
    const int16_t step = side == kWhite ? 20 : -20;
    if (t - f != step || RankOf(f) != startRank) return kNoSquare;
    const auto passed = static_cast<Square>((f + t) / 2);
    if (pos.color[passed] != kNeutral || pos.color[f] != kNeutral) return kNoSquare;
    return passed;
}

bool IsRecordedCastling(const int16_t* board, const GameRecord& entry) {
    const Square f = FromOf(entry.move);
    const Square t = ToOf(entry.move);
    if (board[t] != kKing || distance[t][f] <= 1) return false;
    // A castling entry holds the side that castled; only from that side's
    // start square, three files either way, are the rook's squares on the
    // board at all.
    const Side side = entry.capturedSide;
    if (side != kWhite && side != kBlack) return false;
    return f == kingStart[side] && (t == f + 3 || t == f - 3);
}

void RetractCastlingOnBoard(int16_t* board, int16_t* color, const GameRecord& entry) {
    const Square kf = FromOf(entry.move);
    const Square kt = ToOf(entry.move);
    const Side side = entry.capturedSide;
    const Square rf = static_cast<Square>(kt > kf ? kf + 4 : kf - 5);
    const Square rt = static_cast<Square>(kt > kf ? kt - 1 : kt + 1);
    board[kt] = kNone;
    color[kt] = kNeutral;
    board[rt] = kNone;
    color[rt] = kNeutral;
    board[kf] = kKing;
    color[kf] = side;
    board[rf] = kRook;
    color[rf] = side;
}

bool RetractOrdinaryPly(int16_t* board, int16_t* color, const GameRecord* record,
                        const int16_t* promotions, int16_t ply) {
    const GameRecord& e = record[ply];
    const Square f = FromOf(e.move);
    const Square t = ToOf(e.move);
    const Side side = color[t];

    // Promotion: exact for plies played in this run, the path rule otherwise.
    bool promoted;
    if (promotions != nullptr && promotions[ply] != kPromotionUnknown) {
        promoted = promotions[ply] != 0;
    } else {
        // No pawn ever promotes to a king: a king that walked this way stays one.
        promoted = board[t] != kKing && LooksLikePromotedPawn(record, ply, side, f, t);
    }
    if (promoted) board[t] = kPawn;

    board[f] = board[t];
    color[f] = color[t];
    board[t] = e.capturedKind;
    color[t] = e.capturedSide;

    // En passant: a pawn that went diagonally onto a square recorded as
    // empty, landing on the sixth rank (White) or the third (Black). The
    // pawn it took stood beside the from-square on the to-file.
    if (board[f] == kPawn && FileOf(f) != FileOf(t) && e.capturedKind == kNone &&
        (side == kWhite || side == kBlack) && RankOf(t) == (side == kWhite ? 5 : 2)) {
        const Square v = static_cast<Square>(t > f ? t - 10 : t + 10);
        board[v] = kPawn;
        color[v] = opposite[side];
    }
    return e.capturedKind != kNone;
}

void TakeBackPly() {
    Position& p = pos;
    const GameRecord& e = gameRecord[p.gameLength];
    const Square f = FromOf(e.move);
    const Square t = ToOf(e.move);

    if (IsRecordedCastling(p.board, e)) {
        CastleMove(e.capturedSide, f, t, kCastleRetract);
    } else {
        if (RetractOrdinaryPly(p.board, p.color, gameRecord, promotionAtPly, p.gameLength))
            --p.moveCount[t];
        --p.moveCount[f];
    }

    if (timeControlOn && p.color[f] != kNeutral) GiveMoveBack(p.color[f]);
    --p.gameLength;
    // The human plays the side now to move: the other side than before when
    // the human's side was to move, and also when the game ended with the
    // human's side just moved (a computer match, a repetition at the
    // computer's turn).
    opponent = GameSideToMove();
    computer = opposite[opponent];
    flags.gameOver = 0;
    iterationDepth = 0;
    RefreshBoard(0, 0, 1, 0);
    RebuildPosition();
    // The rebuild clears the en passant square; the position taken back to
    // has the one its last ply left.
    p.epSquare = EnPassantSquareAfter(gameRecord, p.gameLength);
}

void ShowHint() {
    FormatMove(FromOf(hintMove), ToOf(hintMove), 0);
    char text[16];
    std::snprintf(text, sizeof text, "try %s", moveText1);
    PutMessage(text);
}

namespace {

constexpr int32_t kSpeedTestCalls = 10000;

// Runs a generator kSpeedTestCalls times at ply 2 for the human's side and
// shows the moves generated and the rate.
void TimeGenerator(void (*generator)(Side, int16_t)) {
    // Timed on the microsecond clock: the lists take well under a second.
    const int64_t t0 = MonotonicMicroseconds();
    for (int32_t i = 0; i < kSpeedTestCalls; ++i) generator(opponent, 2);
    const int64_t t1 = MonotonicMicroseconds();
    nodeCount = static_cast<int32_t>(plyStart[3] - plyStart[2]) * kSpeedTestCalls;
    nodeRate = RatePerSecond(nodeCount, t1 - t0);
    ShowNodeStats(nodeCount, nodeRate);
}

}  // namespace

void TimeMoveList() {
    TimeGenerator(MoveList);
}

void TimeCaptureList() {
    TimeGenerator(CaptureList);
}
