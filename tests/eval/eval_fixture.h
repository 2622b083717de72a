// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the evaluation tests: a clean program state, positions
// from FEN, and the scorer pointed at one side.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/board_model.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "fen_fixture.h"
#include "program_state.h"

// "e4" -> 34.
constexpr Square At(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
        return param.param.name;
    }
};

class EvalTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }

    // Sets up the position; the king start squares get the move counters
    // given here, whatever the FEN's castling field says, so that the
    // king-moved readings do not depend on how castling rights are stored.
    Side Load(const std::string& fen, int16_t whiteKingMoved = 0, int16_t blackKingMoved = 0) {
        const Side side = SetFen(fen);
        pos.moveCount[kingStart[kWhite]] = whiteKingMoved;
        pos.moveCount[kingStart[kBlack]] = blackKingMoved;
        return side;
    }

    // Loads and runs the root analysis, which fills both attack rows.
    Side Prepare(const std::string& fen, int16_t whiteKingMoved = 0, int16_t blackKingMoved = 0) {
        const Side side = Load(fen, whiteKingMoved, blackKingMoved);
        PrepareEvaluation();
        return side;
    }

    static void ScoreFor(Side side) {
        ev.evalSide = side;
        ev.evalOpponent = opposite[side];
    }
};
