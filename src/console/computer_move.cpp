// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/computer_move.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/search_memory.h"
#include "console/clock.h"
#include "console/status_panel.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "platform/console_io.h"
#include "search/driver.h"
#include "search/front_end.h"
#include "search/search.h"

ConsoleSearch consoleSearch = ConsoleSearch::kClassic;

namespace {

constexpr std::size_t kHashMegabytes = 64;

// Where the panel shows the search, as the classic search shows it there:
// the depth on row 4, the score on row 5, the line four moves a row from
// row 8 to row 13.
constexpr int16_t kPanelColumn = 53;
constexpr int16_t kDepthRow = 4;
constexpr int16_t kLineRowBefore = 7;
constexpr int16_t kLastLineRow = 13;
constexpr std::size_t kMovesPerRow = 4;
constexpr std::size_t kMostLineMoves = kMovesPerRow * (kLastLineRow - kLineRowBefore);

// The classic score scale, which the panel and the verdicts read: a mate
// given at ply p is 9999 - p (9998 for a move that mates), one suffered is
// its negative; anything else stays below the mate band.
constexpr int16_t kMateBand = 9000;

// The engine is made when the first modern move is wanted: a console game of
// the classic search never takes the memory of its table.
std::unique_ptr<engine::Engine> modernEngine;
int modernThreads = 1;
std::size_t modernHashMegabytes = kHashMegabytes;

engine::Engine& ModernEngine() {
    if (!modernEngine) {
        modernEngine = std::make_unique<engine::Engine>();
        modernEngine->SetThreads(modernThreads);
        if (!modernEngine->SetHashMegabytes(modernHashMegabytes)) {
            // The message line: what was asked could not be had, what serves.
            const std::string text = "No memory for " + std::to_string(modernHashMegabytes) +
                                     " MB: table " + std::to_string(modernEngine->HashMegabytes()) +
                                     " MB";
            PutMessage(text.c_str());
        }
    }
    return *modernEngine;
}

int32_t NodesShown(uint64_t nodes) {
    return static_cast<int32_t>(std::min<uint64_t>(nodes, INT32_MAX));
}

int16_t ClassicScale(engine::Score score) {
    if (engine::IsMateScore(score)) {
        const int ply = engine::kMate - (score < 0 ? -score : score);
        // A mate is announced only when the board shows it: the scale stops
        // short of 9998 and of -9999 here.
        const int magnitude = std::clamp(9999 - ply, kMateBand + 1, 9997);
        return static_cast<int16_t>(score < 0 ? -magnitude : magnitude);
    }
    return static_cast<int16_t>(std::clamp<int>(score, -(kMateBand - 1), kMateBand - 1));
}

Square FromOf(Move move) {
    return static_cast<Square>(move >> 8);
}
Square ToOf(Move move) {
    return static_cast<Square>(move & 0xFF);
}

PieceKind ClassicPromotion(engine::Move move) {
    if (engine::KindOf(move) != engine::kPromotion) return kNone;
    switch (engine::PromotionType(move)) {
        case engine::kKnight: return kKnight;
        case engine::kBishop: return kBishop;
        case engine::kRook: return kRook;
        case engine::kQueen: return kQueen;
        case engine::kCardinal: return kCardinal;
        case engine::kMarshal: return kMarshal;
        default: return kNone;
    }
}

// The position on the board for the modern engine, with the game's history
// since its last irreversible ply (captures, pawn moves and castlings), so
// that its repetition rules see every position that can come again. That
// stretch holds only men stepping from square to square, so a copy of the
// board walks it back to its start, which is written as a FEN; the moves are
// then made again on the engine's position. A record that does not read so
// (a game file's) gives the position on the board alone.
void SetUpPosition(engine::Position& position, Side side) {
    const int16_t last = pos.gameLength;
    const int16_t first = std::clamp<int16_t>(pos.lastIrreversible, 0, last);
    const Position saved = pos;
    bool walked = true;
    for (int16_t ply = last; ply > first && walked; --ply) {
        const GameRecord& entry = gameRecord[ply];
        const Square f = FromOf(entry.move);
        const Square t = ToOf(entry.move);
        walked = f < kSquares && t < kSquares && pos.color[t] != kNeutral &&
                 pos.color[f] == kNeutral && pos.board[t] != kPawn && entry.capturedKind == kNone;
        if (!walked) break;
        pos.board[f] = pos.board[t];
        pos.color[f] = pos.color[t];
        pos.board[t] = kNone;
        pos.color[t] = kNeutral;
        --pos.moveCount[f];
    }
    // The walk back started on the side to move; it ends on the side that
    // was to move at the stretch's start. An en passant right there is not
    // known, and matters to no repetition the stretch can make.
    const Side firstSide = (last - first) % 2 == 0 ? side : opposite[side];
    if (first < last) pos.epSquare = kNoSquare;
    const std::string startFen = WriteFen(firstSide);
    pos = saved;

    if (walked && position.SetFen(startFen)) {
        bool replayed = true;
        for (int16_t ply = static_cast<int16_t>(first + 1); ply <= last && replayed; ++ply) {
            const Move m = gameRecord[ply].move;
            std::string text;
            text += kFileLetters[FileOf(FromOf(m))];
            text += kRankDigits[RankOf(FromOf(m))];
            text += kFileLetters[FileOf(ToOf(m))];
            text += kRankDigits[RankOf(ToOf(m))];
            const engine::Move move = engine::ParseMove(position, text);
            replayed = move != engine::kNoMove;
            if (replayed) position.DoMove(move);
        }
        if (replayed && position.SideToMove() == side) return;
    }
    position.SetFen(WriteFen(side));
}

void ShowDepth(int depth) {
    PlaceCursor(kPanelColumn, kDepthRow);
    ConsolePrintf("Depth= %d ", depth);
    ClearToLineEnd();
}

void ShowLine(int16_t score, const std::vector<engine::Move>& line) {
    ShowScoreLine(score);
    int16_t row = kLineRowBefore;
    for (std::size_t i = 0; i < line.size() && i < kMostLineMoves; ++i) {
        if (i % kMovesPerRow == 0) {
            ++row;
            PlaceCursor(kPanelColumn, row);
            ClearToLineEnd();
        }
        ConsolePrintf("%5s ", engine::MoveText(line[i]).c_str());
    }
    ClearToLineEnd();
    while (row < kLastLineRow) {
        ++row;
        PlaceCursor(kPanelColumn, row);
        ClearToLineEnd();
    }
}

// The console as the modern search's listener: the panel shows the depth of
// each iteration, and its score and line while the analysis is posted; the
// clock check of the classic search polls the keyboard and keeps the clock
// field and the node count going.
class PanelListener : public engine::SearchListener {
public:
    explicit PanelListener(engine::Engine& searcher) : searcher_(searcher) {}

    void OnReport(const engine::SearchReport& report) override {
        if (report.bound != engine::Bound::kExact || report.multiPV != 1) return;
        ShowDepth(report.depth);
        if (flags.post) ShowLine(ClassicScale(report.score), report.pv);
    }
    void OnRootMove(int, engine::Move move, int number, int64_t) override {
        if (!flags.post) return;
        ShowRootMove(static_cast<int16_t>(std::min(number, 99)),
                     static_cast<Square>(engine::FromSquare(move)),
                     static_cast<Square>(engine::ToSquare(move)));
    }
    bool Poll() override {
        // With no classic iteration under way the clock check stops the
        // search only for a key; the time limits are the engine's own.
        nodeCount = NodesShown(searcher_.Nodes());
        CheckClock(0);
        return flags.timeUp != 0;
    }

private:
    engine::Engine& searcher_;
};

// The entry of the classic root list that is the engine's move, brought to
// the front of the list, where the driver keeps the move it plays.
bool BringToFront(Side side, engine::Move move) {
    plyStart[1] = 0;
    MoveList(side, 1);
    const Square from = static_cast<Square>(engine::FromSquare(move));
    const Square to = static_cast<Square>(engine::ToSquare(move));
    const PieceKind promotion = ClassicPromotion(move);
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        const MoveNode& node = moveBuffer[i];
        const PieceKind kind = (node.flags & kPromotionFlag)
                                   ? static_cast<PieceKind>(node.flags & kPromotionKindMask)
                                   : kNone;
        if (node.from != from || node.to != to || kind != promotion) continue;
        std::swap(moveBuffer[plyStart[1]], moveBuffer[i]);
        return true;
    }
    return false;
}

}  // namespace

void PlayComputerMove(Side side) {
    if (consoleSearch == ConsoleSearch::kModern) {
        PlayModernComputerMove(side);
    } else {
        ChooseComputerMove(side, 1);
    }
}

void SetModernResources(int threads, std::size_t hashMegabytes) {
    if (threads > 0) modernThreads = threads;
    if (hashMegabytes > 0) modernHashMegabytes = hashMegabytes;
    if (!modernEngine) return;
    modernEngine->SetThreads(modernThreads);
    modernEngine->SetHashMegabytes(modernHashMegabytes);
}

void ForgetComputerGame() {
    if (modernEngine) modernEngine->NewGame();
}

void PlayModernComputerMove(Side side) {
    // As with the classic search: with no room left in the game record for
    // another move, the computer plays no more.
    if (pos.gameLength + kMaxPly >= kGameRecordSize) {
        flags.gameOver = 1;
        hintMove = 0;
        return;
    }
    flags.timeUp = 0;
    const Side opponentSide = opposite[side];
    sideToMove = side;
    iterationDepth = 0;
    hintMove = 0;
    nodeCount = 0;
    // The budget of the level or the time control, in seconds, as the
    // classic search has it: no new iteration past half of it, and never
    // past the whole of it.
    const int64_t budgetSeconds = std::max<int32_t>(frontEnd->moveBudget(side, 1), 1);
    frontEnd->showMoveNumber();
    frontEnd->eraseAnalysis(side);

    engine::Position root;
    SetUpPosition(root, side);
    engine::SearchLimits limits;
    limits.softMs = budgetSeconds * 500;
    limits.hardMs = budgetSeconds * 1000;
    engine::Engine& searcher = ModernEngine();
    PanelListener listener(searcher);
    const engine::SearchResult result = searcher.Search(root, limits, listener);
    nodeCount = NodesShown(result.nodes);

    // The verdict from the board: a move that mates or stalemates, or a
    // draw by the rules once it is made; with no move, mate or stalemate.
    const bool playable = result.best != engine::kNoMove && BringToFront(side, result.best);
    rootMove = &moveBuffer[0];
    int16_t score = kRootMatedScore;
    bool drawn = false;
    if (playable) {
        engine::Position after = root;
        after.DoMove(result.best);
        engine::MoveList replies;
        engine::GenerateLegal(after, replies);
        if (replies.size == 0) {
            score = after.InCheck() ? kRootMateScore : 0;
            drawn = !after.InCheck();
        } else {
            score = ClassicScale(result.score);
            drawn = after.RepeatedAtLeast(2) || after.HalfmoveClock() >= 100 ||
                    after.InsufficientMaterial();
        }
        hintMove = result.ponder != engine::kNoMove
                       ? MakeMoveWord(static_cast<Square>(engine::FromSquare(result.ponder)),
                                      static_cast<Square>(engine::ToSquare(result.ponder)))
                       : 0;
    } else {
        drawn = !root.InCheck();
    }
    rootMove->score = score;
    if (drawn) rootMove->flags = static_cast<int16_t>(rootMove->flags | kDrawFlag);

    frontEnd->checkClock(1);
    if (playable) {
        int16_t capturedKind = 0;
        int16_t capturedSide = kNeutral;
        int16_t fromValue = 0;
        int16_t toValue = 0;
        int16_t scoreChange = 0;
        ApplyMove(side, *rootMove, capturedKind, capturedSide, fromValue, toValue, scoreChange);
        FormatMove(rootMove->from, rootMove->to, rootMove->flags);
    } else {
        FormatMove(0, 0, 0);
    }
    frontEnd->announceMove();

    if (score == kRootMatedScore || score == kRootMateScore || !playable) flags.gameOver = 1;
    if (flags.gameOver) hintMove = 0;
    if (playable) {
        if (pos.board[rootMove->to] == kPawn || (rootMove->flags & (kCaptureFlag | kCastleFlag))) {
            pos.lastIrreversible = pos.gameLength;
            ClearRepetitionCounts();
        }
        GameRecord& entry = gameRecord[pos.gameLength];
        entry.score = score;
        entry.nodes = nodeCount;
        entry.time = static_cast<int16_t>(std::min<int32_t>(moveElapsed, INT16_MAX));
        entry.depth = static_cast<int16_t>(std::min(result.depth, 99));
    }
    frontEnd->chargeMove(side);

    if ((rootMove->flags & kDrawFlag) && flags.bothSides) flags.gameOver = 1;
    if (pos.gameLength > 470) flags.gameOver = 1;
    sideToMove = opponentSide;
    iterationDepth = 0;
}
