// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/pgn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/movegen.h"
#include "console/command_interpreter.h"
#include "console_fixture.h"
#include "fen_fixture.h"

namespace {

class PgnTest : public ConsoleTest {
  protected:
    // The generated move from-to (promoting to `kind`, 0 for none).
    MoveNode Move(const char* from, const char* to, int16_t kind = 0) {
        // The list for ply 2 lies in moveBuffer from plyStart[2] up to, but not including,
        // plyStart[3].
        MoveList(sideToMove, 2);
        for (int i = plyStart[2]; i < plyStart[3]; ++i) {
            const MoveNode& m = moveBuffer[i];
            // Promotions to different men share the same from and to squares, so the kind must
            // match too: b7b8 alone would not tell b8=A from b8=C.
            const int16_t promoted =
                (m.flags & kPromotionFlag) ? static_cast<int16_t>(m.flags & kPromotionKindMask) : 0;
            if (m.from == Sq(from) && m.to == Sq(to) && promoted == kind) return m;
        }
        // The ASSERT macros need a void function, so the failure is only recorded here and the
        // caller goes on with a zeroed move.
        ADD_FAILURE() << "no move " << from << to;
        return MoveNode{};
    }
};

TEST_F(PgnTest, MovesAreWrittenInSanWithXboardsLetters) {
    // In the three-queen case a5 shares its file with a1 and its rank with e5, so neither alone
    // names the mover. Ra8 mates the king on j8 because i8 is on the attacked rank and its own
    // pawns fill i7 and j7.
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        int16_t kind;
        const char* san;
    } cases[] = {
        {kStartFen, "b1", "c3", 0, "Nc3"},
        {kStartFen, "i1", "h3", 0, "Nh3"},
        {kStartFen, "e2", "e4", 0, "e4"},
        {kStartFen, "d1", "c3", 0, "Ac3"},  // the cardinal
        {kStartFen, "g1", "h3", 0, "Ch3"},  // the marshal
        // Two knights reach d2: the file tells them apart; two rooks on one
        // file: the rank.
        {"5k4/10/10/10/10/10/10/1N3N2K1 w - - 0 1", "b1", "d2", 0, "Nbd2"},
        {"5k4/10/10/10/10/10/10/1N3N2K1 w - - 0 1", "f1", "d2", 0, "Nfd2"},
        {"5k4/10/10/R9/10/10/10/R7K1 w - - 0 1", "a1", "a3", 0, "R1a3"},
        {"5k4/10/10/R9/10/10/10/R7K1 w - - 0 1", "a5", "a3", 0, "R5a3"},
        // Three queens: file and rank both.
        {"5k4/10/10/Q3Q5/10/10/10/Q7K1 w - - 0 1", "a5", "c3", 0, "Qa5c3"},
        {"5k4/10/10/3p6/4P5/2N7/10/8K1 w - - 0 1", "e4", "d5", 0, "exd5"},
        {"5k4/10/10/3p6/4P5/2N7/10/8K1 w - - 0 1", "c3", "d5", 0, "Nxd5"},
        {"2n2k4/1P8/10/10/10/10/10/8K1 w - - 0 1", "b7", "b8", kCardinal, "b8=A"},
        {"2n2k4/1P8/10/10/10/10/10/8K1 w - - 0 1", "b7", "b8", kMarshal, "b8=C"},
        {"2n2k4/1P8/10/10/10/10/10/8K1 w - - 0 1", "b7", "c8", kMarshal, "bxc8=C+"},
        {"2n2k4/1P8/10/10/10/10/10/8K1 w - - 0 1", "b7", "b8", kQueen, "b8=Q"},
        {"r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1", "f1", "i1", 0, "O-O"},
        {"r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1", "f1", "c1", 0, "O-O-O"},
        {"5k4/10/10/3pP5/10/10/10/5K4 w - d6 0 1", "e5", "d6", 0, "exd6"},
        {"9k/8pp/10/10/10/10/10/R4K4 w - - 0 1", "a1", "a8", 0, "Ra8#"},
        {"9k/8pp/10/10/10/10/10/R4K4 w - - 0 1", "a1", "a7", 0, "Ra7"},
        {"5k4/10/10/10/10/10/10/R4K4 w - - 0 1", "a1", "a8", 0, "Ra8+"},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        const Position before = pos;
        EXPECT_EQ(MoveSan(sideToMove, Move(c.from, c.to, c.kind)), c.san) << c.fen << " " << c.from;
        EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0) << "the position changed";
    }
}

// A game from an edited position with a castling, an en passant capture,
// a promotion to each compound man and a mate; the game stands as it was
// afterwards.
TEST_F(PgnTest, TheGameHasTheRosterTheVariantTheStartAndTheMoves) {
    SetPosition(kStartFen);
    // The edit commands build the position of the FEN tag below, White's men before X and Black's
    // after it. Typed promotion letters differ from the written ones: b7b8c becomes b8=A and a7a8m
    // becomes a8=C.
    SetInputTextForTest(
        "edit\n#\nKf1\nRj1\nPa7\nPb7\nPe5\nX\nKj8\nPd7\nPg6\nPj7\n.\n"
        "force o-o d7d5 e5d6 g6g5 h1h7 g5g4 b7b8c g4g3 b8d7 g3g2 a7a8m\n");
    while (!flags.quit && pos.gameLength < 11) AwaitCommand();
    ASSERT_EQ(pos.gameLength, 11);
    const Position before = pos;
    GameRecord record[12];
    std::memcpy(record, gameRecord, sizeof record);

    const std::string pgn = GamePgn();
    const std::string tags[] = {
        "[Event \"?\"]\n", "[Site \"?\"]\n", "[Round \"-\"]\n", "[Result \"1-0\"]\n",
        "[Variant \"capablanca\"]\n", "[SetUp \"1\"]\n",
        "[FEN \"9k/PP1p5p/6p3/4P5/10/10/10/5K3R w K - 0 1\"]\n",
    };
    for (const std::string& tag : tags) EXPECT_NE(pgn.find(tag), std::string::npos) << tag << pgn;
    // Only the presence of these three tags is checked here, not their values.
    EXPECT_NE(pgn.find("[Date \""), std::string::npos);
    EXPECT_NE(pgn.find("[White \""), std::string::npos);
    EXPECT_NE(pgn.find("[Black \""), std::string::npos);
    // The roster comes first, in its order.
    EXPECT_EQ(pgn.find("[Event"), 0u);
    // A missing tag would give npos and could pass a comparison, so the order is tested after the
    // presence of the tags.
    EXPECT_LT(pgn.find("[Site"), pgn.find("[Date"));
    EXPECT_LT(pgn.find("[Round"), pgn.find("[White"));
    EXPECT_LT(pgn.find("[Black"), pgn.find("[Result"));
    EXPECT_NE(pgn.find("\n\n1. O-O d5 2. exd6 g5 3. Rh7 g4 4. b8=A g3 5. Ad7 g2 6. a8=C# 1-0\n"),
              std::string::npos)
        << pgn;

    EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0) << "the position changed";
    EXPECT_EQ(std::memcmp(record, gameRecord, sizeof record), 0) << "the record changed";
}

// A computer match was written as "Human" against "Computer", and a game
// entered in force mode the same. The players are named as they played:
// every move of a side searched by the computer, typed by the human, or
// some of each.
TEST_F(PgnTest, PlayersAreNamedAsTheyPlayed) {
    const struct {
        const char* input;
        int plies;  // how many the turns below play
        const char* white;
        const char* black;
    } cases[] = {
        {"both\n", 2, "Computer", "Computer"},
        {"force e4 e5\n", 2, "Human", "Human"},
        {"e4\n", 2, "Human", "Computer"},
        {"e4\nboth\n", 4, "Human:Computer", "Computer"},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(kStartFen);
        depthLimit = 1;
        SetInputTextForTest(c.input);
        // The main loop's turns, as the program takes them.
        while (!flags.quit && pos.gameLength < c.plies) {
            if (flags.bothSides) {
                PlayMatchMove();
            } else {
                AwaitCommand();
            }
            if (!flags.quit && !flags.force && pos.gameLength < c.plies &&
                GameSideToMove() == computer)
                ChooseComputerMove(computer, 1);
        }
        ASSERT_EQ(pos.gameLength, c.plies) << c.input;
        const std::string pgn = GamePgn();
        const std::string players = std::string("[White \"") + c.white + "\"]\n[Black \"" + c.black + "\"]";
        EXPECT_NE(pgn.find(players), std::string::npos) << c.input << pgn;
    }
}

TEST_F(PgnTest, PlayersResultAndBlackToMoveFirst) {
    // The human plays White against the computer: "Human" and "Computer".
    SetPosition(kStartFen);
    std::string pgn = GamePgn();
    EXPECT_NE(pgn.find("[White \"Human\"]\n[Black \"Computer\"]\n[Result \"*\"]"), std::string::npos)
        << pgn;
    // With no move played, the move text is the result mark alone.
    EXPECT_NE(pgn.find("\n\n*\n"), std::string::npos) << pgn;

    // A game begun with Black to move numbers its first move "1...".
    SetUp();
    SetPosition("5k4/10/10/10/10/10/10/R4K4 b - - 0 1");
    SetInputTextForTest("force Kg8 Ra8\n");
    while (!flags.quit && pos.gameLength < 2) AwaitCommand();
    pgn = GamePgn();
    EXPECT_NE(pgn.find("\n\n1... Kg8 2. Ra8+ *\n"), std::string::npos) << pgn;
    // The tag holds the position the game began from, with the king still on f8, not the one after
    // Ra8.
    EXPECT_NE(pgn.find("[FEN \"5k4/10/10/10/10/10/10/R4K4 b - - 0 1\"]"), std::string::npos) << pgn;
}

}  // namespace
