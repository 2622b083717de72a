// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/attacks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "fen_fixture.h"
#include "program_state.h"

namespace {

struct AttackCase {
    const char* fen;
    const char* square;
    Side side;
    int16_t attacked;
    friend std::ostream& operator<<(std::ostream& out, const AttackCase& c) {
        return out << c.square << " by " << c.side << " in " << c.fen;
    }
};

Square At(const char* text) {
    return static_cast<Square>((text[1] - '1') * 10 + (text[0] - 'a'));
}

class SquareAttackedTest : public ::testing::TestWithParam<AttackCase> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_P(SquareAttackedTest, Answers) {
    const AttackCase& c = GetParam();
    SetFen(c.fen);
    EXPECT_EQ(SquareAttacked(At(c.square), c.side), c.attacked)
        << c.square << " by " << (c.side == kWhite ? "White" : "Black") << " in " << c.fen;
}

constexpr const char* kStart = kStartFen;
constexpr const char* kKingsAndPawn = "5k4/10/10/4P5/10/10/10/5K4 w - - 0 1";
constexpr const char* kMarshalA1 = "5k4/10/10/10/10/10/10/M3nK4 w - - 0 1";
constexpr const char* kCardinalE4 = "5k4/10/10/6n3/4C5/10/10/5K4 w - - 0 1";
constexpr const char* kKingE4 = "5k4/10/10/10/4K5/10/10/10 w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, SquareAttackedTest,
    ::testing::Values(
        // Start position: nothing reaches rank 4; e3 by pawns and the
        // cardinal's jump, a3 by pawn b2 and knight b1.
        AttackCase{kStart, "a4", kWhite, 0}, AttackCase{kStart, "e4", kWhite, 0},
        AttackCase{kStart, "j4", kWhite, 0}, AttackCase{kStart, "e4", kBlack, 0},
        AttackCase{kStart, "e5", kWhite, 0}, AttackCase{kStart, "e3", kWhite, 1},
        AttackCase{kStart, "a3", kWhite, 1}, AttackCase{kStart, "e6", kBlack, 1},
        AttackCase{kStart, "e3", kBlack, 0},
        // A pawn takes diagonally forward only.
        AttackCase{kKingsAndPawn, "d6", kWhite, 1}, AttackCase{kKingsAndPawn, "f6", kWhite, 1},
        AttackCase{kKingsAndPawn, "d4", kWhite, 0}, AttackCase{kKingsAndPawn, "e6", kWhite, 0},
        // The king reaches its neighbours, not its own square.
        AttackCase{kKingE4, "d5", kWhite, 1}, AttackCase{kKingE4, "f3", kWhite, 1},
        AttackCase{kKingE4, "e4", kWhite, 0}, AttackCase{kKingE4, "e6", kWhite, 0},
        // Marshal on a1: knight jumps, and its rook lines up to the knight on e1.
        AttackCase{kMarshalA1, "b3", kWhite, 1}, AttackCase{kMarshalA1, "c2", kWhite, 1},
        AttackCase{kMarshalA1, "a8", kWhite, 1}, AttackCase{kMarshalA1, "e1", kWhite, 1},
        AttackCase{kMarshalA1, "b2", kWhite, 0}, AttackCase{kMarshalA1, "c3", kWhite, 0},
        // Cardinal on e4: diagonals up to the knight on g5, and jumps.
        AttackCase{kCardinalE4, "g5", kWhite, 1}, AttackCase{kCardinalE4, "h6", kWhite, 0},
        AttackCase{kCardinalE4, "a8", kWhite, 1}, AttackCase{kCardinalE4, "d6", kWhite, 1},
        AttackCase{kCardinalE4, "g3", kWhite, 1}, AttackCase{kCardinalE4, "e5", kWhite, 0},
        // Black's knight on g5 reaches the cardinal's square and h3.
        AttackCase{kCardinalE4, "e4", kBlack, 1}, AttackCase{kCardinalE4, "h3", kBlack, 1},
        AttackCase{kCardinalE4, "g4", kBlack, 0}));

}  // namespace
