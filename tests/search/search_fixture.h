// SPDX-License-Identifier: GPL-3.0-or-later
// Common set-up of the search tests: the whole program state reset, the
// search's settings at their new-game values, the clock frozen, the
// keyboard empty and the screen output captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/board_model.h"
#include "board/fen.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/search_memory.h"
#include "console/clock.h"
#include "console/players.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "eval_state.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "program_state.h"
#include "search/driver.h"
#include "search/search.h"

inline Square Sq(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

inline Move MoveOf(const char* from, const char* to) {
    return MakeMoveWord(Sq(from), Sq(to));
}

// Plays a move of the game (no search) for `side`.
inline void Play(Side side, Move mv) {
    MoveNode node{static_cast<int16_t>(mv >> 8), static_cast<int16_t>(mv & 0xFF), 0, 0, 0};
    if (pos.color[node.to] != kNeutral) node.flags = kCaptureFlag;
    int16_t capturedKind, capturedSide, fromValue, toValue, change;
    ApplyMove(side, node, capturedKind, capturedSide, fromValue, toValue, change);
}

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        ResetEvalState();
        // The search's settings and memory as a new game leaves them.
        iterationDepth = 0;
        nodeCount = 0;
        hintMove = 0;
        Awindow = Bwindow = 90;
        depthLimit = 6;
        contempt = 0;
        mateThreshold = 9000;
        for (int ply = 0; ply < kMaxPly; ++ply) {
            principalLine[ply] = 0;
            captureAtPly[ply] = pawnSeventhAtPly[ply] = moveScoreAtPly[ply] = 0;
        }
        moveScoreAtPly[0] = 12000;
        incrementalScore = 0;
        rootScore = rootAlpha = rootBeta = averageScore = rootRepetitions = 0;
        scoreMargin = 20;
        rootMove = &moveBuffer[0];
        // A fixed time per move, the clock standing still.
        periodClock = PeriodClock{};
        timeControlOn = controlMoves = controlMinutes = moveOverhead = 0;
        level = 60;
        moveElapsed = lastElapsed = moveBudget = budgetExtension = 0;
        moveStart = 1000;
        ponderCredit = nextClockCheck = nodeRate = 0;
        ResetKeyboardForTest();
        SetInputTextForTest("");
        SetClockForTest(1000);
        StartOutputCapture();
        flags.hash = 1;
        flags.beep = 1;
        flags.easy = 1;
    }
    void TearDown() override {
        StopOutputCapture();
        ResetKeyboardForTest();
        UseRealClock();
    }

    // Sets up a position with the computer to move.
    Side SetPosition(const std::string& fen) {
        Side toMove = kWhite;
        std::string error;
        EXPECT_TRUE(ReadFen(fen, toMove, error)) << error;
        pos.gameLength = 0;
        pos.lastIrreversible = 0;
        computer = toMove;
        opponent = opposite[toMove];
        sideToMove = toMove;
        return toMove;
    }

    // The root as the driver prepares it for a new search: evaluation
    // tables, the root list generated and sorted.
    void PrepareRoot(Side side, int16_t depth) {
        PrepareEvaluation();
        FullScore(side, rootScore);
        iterationDepth = depth;
        plyStart[1] = 0;
        MoveList(side, 1);
        for (int16_t i = 0; i < plyStart[2]; ++i)
            PickBest(i, static_cast<int16_t>(plyStart[2] - 1));
    }

    // The root entry of a move, or null.
    static MoveNode* RootEntry(Move mv) {
        for (int16_t i = plyStart[1]; i < plyStart[2]; ++i) {
            if (MakeMoveWord(moveBuffer[i].from, moveBuffer[i].to) == mv) return &moveBuffer[i];
        }
        return nullptr;
    }

    std::string Output() { return TakeCapturedOutput(); }
};
