// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-state check of the fuzz targets and the soak must see each kind
// of damage it is there to find, and pass a sound game untouched.
#include "game_state_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/hash_keys.h"
#include "console/typed_moves.h"
#include "console_fixture.h"
#include "game_session.h"

namespace {

// Damages a sound game on purpose and expects the whole-state check to name the fault; an empty
// string stands for no fault. The checks and the damage work on the same globals, chiefly pos,
// gameRecord, computer and opponent, so a test sets up its game before touching anything. Play
// brings that game forward through the typed-move parser. The later tests cover the side to move,
// the way back to the start and the comparison of two positions.
class GameStateCheckTest : public ConsoleTest {
  protected:
    // Plays typed moves for alternating sides, as in force mode.
    void Play(std::initializer_list<const char*> moves) {
        for (const char* text : moves) {
            Move move = 0;
            // A failed ASSERT leaves Play but not the test that called it, so the caller goes on
            // with a shorter game.
            ASSERT_EQ(ParseUserMove(text, 0, move), 1) << text;
            // Hands over the turn; otherwise the next text would be read as a move of the same
            // side.
            std::swap(computer, opponent);
        }
    }
};

struct Damage {
    const char* name;
    void (*apply)();
    const char* expected;  // a part of the fault text
};

const Damage kDamages[] = {
    {"king missing from the board",
     [] {
         // Square 5 is f1, at ten squares a rank from a1 = 0. The colour stays White's, so the
         // king turns into a queen and none is left.
         pos.board[5] = kQueen;
     },
     "side 0 has 0 kings"},
    {"man of a side without a kind",
     [] {
         pos.board[14] = kNone;
     },
     "square 14 holds a man of side 0 with kind 0"},
    {"kind on an empty square",
     [] {
         pos.board[44] = kKnight;
     },
     "square 44 holds kind 2 of no side"},
    {"king not first in its list",
     [] {
         std::swap(pos.pieceList[0][0], pos.pieceList[0][3]);
         // The index follows the swap, so list and index still agree and just the king-first rule
         // is broken.
         pos.pieceIndex[pos.pieceList[0][0]] = 0;
         pos.pieceIndex[pos.pieceList[0][3]] = 3;
     },
     "the king must be first"},
    {"man left out of its list",
     [] {
         --pos.lastPiece[1];
     },
     "missing from list 1"},
    {"list pointing at an empty square",
     [] {
         pos.pieceList[0][4] = 44;
         // Square 44 (e5) is empty; the matching index leaves the missing man as the fault to
         // find.
         pos.pieceIndex[44] = 4;
     },
     "holds no man of that side"},
    {"stale material",
     [] {
         pos.material[1] = static_cast<int16_t>(pos.material[1] - 100);
     },
     "material[1]"},
    {"stale pawn-file count",
     [] {
         ++pos.pawnCount[0][3];
     },
     "pawnCount[0][3]"},
    {"stale hash key",
     [] {
         pos.positionKey ^= 1u;
     },
     "hash keys differ"},
    {"en passant square with no pawn beyond it",
     [] {
         // Square 23 is d3, which needs a pawn that has just stepped to d4; in a fresh game d4 is
         // empty.
         pos.epSquare = 23;
     },
     "epSquare 23 is not behind a pawn"},
    {"game length outside the record",
     [] {
         pos.gameLength = 600;
     },
     "gameLength is 600"},
};

TEST_F(GameStateCheckTest, FindsEachKindOfDamage) {
    for (const Damage& d : kDamages) {
        StartFreshGame("");
        // The game must pass before the damage, or the fault found below might not come from it.
        EXPECT_EQ(CheckPosition(kWhite), "") << d.name;
        d.apply();
        EXPECT_NE(CheckPosition(kWhite).find(d.expected), std::string::npos)
            << d.name << ": " << CheckPosition(kWhite);
    }
}

TEST_F(GameStateCheckTest, SideNotToMoveInCheckAndEnPassantOfTheMover) {
    SetPosition("4k5/10/10/10/10/10/10/4K1r3 w - - 0 1");
    // White to move may stand in check; Black to move may not leave White's
    // king attacked.
    EXPECT_EQ(CheckPosition(kWhite), "");
    // The argument names the side to move. The rook on g1 attacks e1 through the empty f1, so with
    // Black to move White has left its king attacked.
    EXPECT_NE(CheckPosition(kBlack).find("side 0 is not to move and its king is attacked"),
              std::string::npos);

    StartFreshGame("");
    Play({"e2e4"});
    ASSERT_EQ(pos.epSquare, 24);
    EXPECT_EQ(CheckPosition(kBlack), "");
    // The square behind e4 is a right for Black; White to move cannot hold it against its own
    // pawn.
    EXPECT_NE(CheckPosition(kWhite).find("belongs to side 0, which is to move"), std::string::npos);
}

TEST_F(GameStateCheckTest, TakeBackToTheStartPutsTheGameBackWhole) {
    StartFreshGame("");
    // Three of the eight plies are captures, so going back must revive men as well as move them.
    Play({"e2e4", "d7d5", "e4d5", "e8d7", "f2f4", "d7h3", "i2h3", "c8h3"});
    const Position before = pos;
    GameRecord record[16];
    std::memcpy(record, gameRecord, sizeof record);
    const Side computerBefore = computer;

    EXPECT_EQ(CheckTakeBackToStart(initialBoard, initialColor), "");
    EXPECT_EQ(ComparePositions(before, pos, true), "");
    EXPECT_EQ(pos.gameLength, before.gameLength);
    EXPECT_EQ(std::memcmp(record, gameRecord, sizeof record), 0);
    EXPECT_EQ(computer, computerBefore);

    // Another start than the game's own is told apart.
    int16_t otherStart[kSquares];
    std::memcpy(otherStart, initialBoard, sizeof otherStart);
    otherStart[14] = kNone;
    EXPECT_NE(CheckTakeBackToStart(otherStart, initialColor).find("square 14"), std::string::npos);
}

TEST_F(GameStateCheckTest, ComparePositionsSeesAListOutOfOrder) {
    StartFreshGame("");
    const Position before = pos;
    std::swap(pos.pieceList[0][1], pos.pieceList[0][2]);
    EXPECT_NE(ComparePositions(before, pos, true).find("pieceList[0][1]"), std::string::npos);
    pos = before;
    pos.epSquare = 24;
    // With false the en passant square is left out of the comparison; with true it counts.
    EXPECT_EQ(ComparePositions(before, pos, false), "");
    EXPECT_NE(ComparePositions(before, pos, true).find("epSquare"), std::string::npos);
}

}  // namespace
