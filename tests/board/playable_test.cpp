// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/playable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "fen_fixture.h"
#include "program_state.h"

namespace {

// Loads a position from a FEN, in some cases alters squares directly, and checks which fault
// CheckPlayable reports for a given side to move. The direct writes produce boards such as one
// without a White king or one with a man of no side. Each call must also leave the global position
// byte for byte as it was.
class PlayableTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// The name is a file letter a to j followed by a rank digit 1 to 8: e4 gives 3 * 10 + 4 = 34.
Square Sq(const char* name) {
    return static_cast<Square>((name[1] - '1') * 10 + (name[0] - 'a'));
}

struct PlayableCase {
    const char* name;
    const char* fen;   // read as it stands, then changed by `change`
    void (*change)();  // nullptr for none
    // Used in place of the side SetFen returns, so the same FEN can be tried with either side to
    // move.
    Side sideToMove;   // the side the board is tested with
    PlayableFault fault;
};

// Changes only the board and color arrays; the piece lists, material and hash keys stay as SetFen
// left them. That is enough here because CheckPlayable is handed just those two arrays.
void Put(const char* square, PieceKind kind, Side side) {
    pos.board[Sq(square)] = kind;
    pos.color[Sq(square)] = side;
}

TEST_F(PlayableTest, EachFaultIsFound) {
    const PlayableCase cases[] = {
        {"the start, White to move", kStartFen, nullptr, kWhite, PlayableFault::kPlayable},
        {"the start, Black to move", kStartFen, nullptr, kBlack, PlayableFault::kPlayable},
        // The rook on a1 sees the king on a8: Black may be to move, White may not.
        {"in check and to move", "k9/10/10/10/10/10/10/R8K b - - 0 1", nullptr, kBlack,
         PlayableFault::kPlayable},
        {"in check and not to move", "k9/10/10/10/10/10/10/R8K b - - 0 1", nullptr, kWhite,
         PlayableFault::kNotToMoveInCheck},
        {"kings side by side", "5k4/10/10/10/10/10/10/5K4 w - - 0 1",
         [] {
             // Together with the next line this moves the White king from f1 to f7, next to the
             // Black king on f8.
             Put("f7", kKing, kWhite);
             Put("f1", kNone, kNeutral);
         },
         kWhite, PlayableFault::kNotToMoveInCheck},
        {"a knight's check", "5k4/10/4N5/10/10/10/10/5K4 b - - 0 1", nullptr, kWhite,
         PlayableFault::kNotToMoveInCheck},
        {"a pawn's check", "5k4/4P5/10/10/10/10/10/5K4 b - - 0 1", nullptr, kWhite,
         PlayableFault::kNotToMoveInCheck},
        {"no White king", "5k4/10/10/10/10/10/10/5K4 w - - 0 1", [] { Put("f1", kNone, kNeutral); },
         kWhite, PlayableFault::kKingCount},
        {"two Black kings", "5k4/10/10/10/10/10/10/5K4 w - - 0 1", [] { Put("a8", kKing, kBlack); },
         kWhite, PlayableFault::kKingCount},
        {"21 White men", kStartFen, [] { Put("e4", kPawn, kWhite); }, kWhite,
         PlayableFault::kTooManyMen},
        {"a side and no kind", "5k4/10/10/10/10/10/10/5K4 w - - 0 1",
         [] { Put("e4", kNone, kWhite); }, kWhite, PlayableFault::kManWithoutKind},
        {"a kind and no side", "5k4/10/10/10/10/10/10/5K4 w - - 0 1",
         [] { Put("e4", kRook, kNeutral); }, kWhite, PlayableFault::kManWithoutKind},
        {"a kind no man has", "5k4/10/10/10/10/10/10/5K4 w - - 0 1", [] { Put("e4", 7, kBlack); },
         kWhite, PlayableFault::kManWithoutKind},
    };
    for (const PlayableCase& c : cases) {
        SetFen(c.fen);
        if (c.change != nullptr) c.change();
        // Copied after the change, so a difference found below can only come from CheckPlayable.
        const Position before = pos;
        EXPECT_EQ(CheckPlayable(pos.board, pos.color, c.sideToMove), c.fault) << c.name;
        EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0) << c.name << ": the position changed";
    }
}

}  // namespace
