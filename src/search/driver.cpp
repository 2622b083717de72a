// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/driver.h"

#include <cstring>

#include "board/attacks.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/search_memory.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "search/front_end.h"

// iterationDepth is defined with the evaluation, which reads it from below.
int32_t nodeCount = 0;
Move hintMove = 0;

int16_t Awindow = 90;
int16_t Bwindow = 90;
int16_t depthLimit = 6;

int16_t rootScore = 0;
int16_t rootAlpha = 0;
int16_t rootBeta = 0;
int16_t averageScore = 0;
int16_t scoreMargin = 20;
int16_t rootRepetitions = 0;
MoveNode* rootMove = nullptr;

namespace {

int16_t Abs16(int16_t v) {
    return static_cast<int16_t>(v < 0 ? -v : v);
}

int32_t WithinBudgetLimit(int64_t seconds) {
    if (seconds > kMaxMoveBudget) return kMaxMoveBudget;
    if (seconds < -kMaxMoveBudget) return -kMaxMoveBudget;
    return static_cast<int32_t>(seconds);
}

void SetMoveBudget(Side side, int16_t mode) {
    moveBudget = frontEnd->moveBudget(side, mode);

    // A search continued from the opponent's time has already had that time,
    // unless its score has dropped since.
    if (iterationDepth > 0 && averageScore - scoreMargin < rootMove->score) {
        moveBudget = WithinBudgetLimit(static_cast<int64_t>(moveBudget) - ponderCredit);
    } else if (moveBudget < 1) {
        moveBudget = 1;
    }
}

void SortRootList(int16_t first) {
    for (int16_t i = first; i <= plyStart[2] - 1; ++i) {
        PickBest(i, static_cast<int16_t>(plyStart[2] - 1));
    }
}

void StartNewSearch(Side side, int16_t mode) {
    frontEnd->eraseAnalysis(side);
    std::memset(history, 0, kHistorySize);
    pos.lastMoveFrom = pos.lastMoveTo = kNoSquare;
    searchMemory.expectedReply = 0;
    if (mode == 1) hintMove = 0;
    for (int ply = 0; ply < kMaxPly; ++ply) {
        searchMemory.killer3[ply] = searchMemory.killer2[ply] = searchMemory.killer1[ply] = 0;
        searchMemory.preferredMove[ply] = 0;
        principalLine[ply] = 0;
    }
    rootAlpha = static_cast<int16_t>(rootScore - 90);
    rootBeta = static_cast<int16_t>(rootScore + 90);
    rootRepetitions = 0;
    plyStart[1] = 0;
    MoveList(side, 1);
    SortRootList(plyStart[1]);
    nodeCount = 0;
    nextClockCheck = 0;
    averageScore = 0;
    scoreMargin = 20;
}

void KeepLineAsPreferred() {
    for (int16_t ply = 1; ply <= iterationDepth; ++ply)
        searchMemory.preferredMove[ply] = principalLine[ply];
}

// One iteration of the deepening: the root search, its re-searches outside
// the window, the budget for the next iteration, the stop tests, and the
// window of the next one.
void RunIteration(Side side) {
    ++iterationDepth;
    frontEnd->showSearchDepth(' ');
    rootScore =
        SearchNode(side, 1, iterationDepth, rootAlpha, rootBeta, principalLine, rootRepetitions);
    KeepLineAsPreferred();
    if (rootScore < rootAlpha) {
        frontEnd->showSearchDepth('-');
        budgetExtension = 10 * moveBudget;
        rootScore = SearchNode(side, 1, iterationDepth, static_cast<int16_t>(-mateThreshold),
                               rootScore, principalLine, rootRepetitions);
    }
    if (rootScore > rootBeta && !(rootMove->flags & kDecidedFlag)) {
        frontEnd->showSearchDepth('+');
        budgetExtension = 0;
        rootScore = SearchNode(side, 1, iterationDepth, rootScore, mateThreshold, principalLine,
                               rootRepetitions);
    }
    rootScore = rootMove->score;
    if (!flags.timeUp) SortRootList(static_cast<int16_t>(plyStart[1] + 1));
    frontEnd->showVariation(rootScore, principalLine, '.');
    KeepLineAsPreferred();

    const bool hasSecond = plyStart[2] - plyStart[1] > 1;
    const int16_t* second = hasSecond ? &moveBuffer[1].score : nullptr;
    budgetExtension =
        NextIterationExtension(rootScore, second, averageScore, scoreMargin, moveBudget);

    if (rootMove->flags & kDecidedFlag) flags.timeUp = 1;
    if (hasSecond && moveBuffer[1].score <= -mateThreshold) flags.timeUp = 1;
    if (4 * static_cast<int64_t>(moveElapsed) >
        2 * static_cast<int64_t>(moveBudget) + budgetExtension)
        flags.timeUp = 1;

    if (!flags.timeUp) {
        moveScoreAtPly[0] = rootScore;
        averageScore =
            averageScore == 0 ? rootScore : static_cast<int16_t>((averageScore + rootScore) / 2);
    }
    scoreMargin = static_cast<int16_t>(Abs16(static_cast<int16_t>(averageScore / 12)) + 20);
    rootBeta = static_cast<int16_t>(rootScore + Bwindow);
    const int16_t lower = averageScore < rootScore ? averageScore : rootScore;
    rootAlpha = static_cast<int16_t>(lower - Awindow - scoreMargin);
}

bool IsKingAttacked(Side side) {
    return SquareAttacked(pos.pieceList[side][0], opposite[side]) != 0;
}

}  // namespace

int32_t ControlMoveBudget(int16_t movesLeft, int32_t secondsLeft, int16_t overhead,
                          int16_t movesPerPeriod) {
    // In 64 bits, whatever a game file held: the time over the moves can
    // neither overflow nor divide the lowest number by -1.
    const int64_t m = movesLeft;
    int64_t budget = m + 3 == 0 ? 0 : secondsLeft / (m + 3) - overhead;
    budget = budget + m * budget / (2 * static_cast<int64_t>(movesPerPeriod) + 1);
    return WithinBudgetLimit(budget);
}

int32_t NextIterationExtension(int16_t score, const int16_t* second, int16_t average,
                               int16_t margin, int32_t budget) {
    if (average - margin < score && second != nullptr && *second + 250 < score) return 0;
    if (average - 3 * margin < score) return budget;
    return 3 * budget;
}

void ChooseComputerMove(Side side, int16_t mode) {
    // The search keeps its path in the game record above the game's last
    // ply. A game read from a file may hold up to 511 plies, more than play
    // ever reaches: with no room left for a path the computer plays no more.
    if (pos.gameLength + kMaxPly >= kGameRecordSize) {
        flags.gameOver = 1;
        hintMove = 0;
        return;
    }
    flags.timeUp = 0;
    const Side opponentSide = opposite[side];
    if (mode == 1) sideToMove = side;
    rootMove = &moveBuffer[0];

    SetMoveBudget(side, mode);
    budgetExtension = 0;
    PrepareEvaluation();
    FullScore(side, rootScore);
    rootScore = BoundStaticScore(rootScore);
    frontEnd->showMoveNumber();
    incrementalScore = 0;

    if (iterationDepth == 0) StartNewSearch(side, mode);

    // A position in which the side to move could take the other king comes
    // from no game (the editor, the game-file loader and the FEN reader
    // refuse it), and its search would give no root move a score. It is not
    // searched: the root moves keep their ordering scores, which mark the
    // first one a draw below, and no move is played.
    const bool searchable = !SquareAttacked(pos.pieceList[opponentSide][0], side);
    const int16_t deepest = depthLimit < kMaxIterationDepth ? depthLimit : kMaxIterationDepth;
    while (searchable && !flags.timeUp && iterationDepth < deepest) RunIteration(side);
    // A key pressed before the first root move had a score of its own (the
    // search polls the keyboard at its very first nodes) would leave no move
    // to play, and the other side would move twice. When the computer has
    // to move, the search then starts afresh for one iteration.
    while (searchable && mode == 1 && plyStart[2] > plyStart[1] && rootMove->score < kNoScore) {
        flags.timeUp = 0;
        iterationDepth = 0;
        FullScore(side, rootScore);
        rootScore = BoundStaticScore(rootScore);
        StartNewSearch(side, mode);
        RunIteration(side);
    }

    // The result.
    rootScore = rootMove->score;
    if (rootRepetitions >= 2 || rootScore < kNoScore) {
        rootMove->flags = static_cast<int16_t>(rootMove->flags | kDrawFlag);
    }
    if (mode == 2) return;
    // Without a legal move the root scores as mated; when the king is not in
    // check that is a stalemate, and the game is drawn, not lost.
    if (rootScore == kRootMatedScore && !IsKingAttacked(side)) {
        rootMove->flags = static_cast<int16_t>(rootMove->flags | kDrawFlag);
    }

    hintMove = principalLine[2];
    frontEnd->checkClock(1);

    const bool playable = rootScore > kRootMatedScore && rootRepetitions <= 2;
    if (playable) {
        int16_t capturedKind = 0;
        int16_t capturedSide = kNeutral;
        int16_t fromValue = 0;
        int16_t toValue = 0;
        ApplyMove(side, *rootMove, capturedKind, capturedSide, fromValue, toValue,
                  incrementalScore);
        FormatMove(rootMove->from, rootMove->to, rootMove->flags);
    } else {
        FormatMove(0, 0, 0);
    }
    frontEnd->announceMove();

    if (rootScore == kRootMatedScore || rootScore == kRootMateScore) flags.gameOver = 1;
    // Without a move played the computer's side stays to move, and the game
    // cannot go on: the position occurred three times before, or could not
    // be searched. The verdict shown is the draw.
    if (!playable) flags.gameOver = 1;
    if (flags.gameOver) hintMove = 0;

    // Without a move played, the last entry of the game record is the
    // opponent's move: nothing of this search belongs there.
    if (playable) {
        if (pos.board[rootMove->to] == kPawn || (rootMove->flags & (kCaptureFlag | kCastleFlag))) {
            pos.lastIrreversible = pos.gameLength;
            ClearRepetitionCounts();
        }
        GameRecord& entry = gameRecord[pos.gameLength];
        entry.score = rootScore;
        entry.nodes = nodeCount;
        entry.time = static_cast<int16_t>(moveElapsed);
        entry.depth = iterationDepth;
    }

    frontEnd->chargeMove(side);

    if ((rootMove->flags & kDrawFlag) && flags.bothSides) flags.gameOver = 1;
    if (pos.gameLength > 470) flags.gameOver = 1;

    sideToMove = opponentSide;
    iterationDepth = 0;
}
