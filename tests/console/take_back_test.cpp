// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/take_back.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "console/game_files.h"
#include "console_fixture.h"
#include "fen_fixture.h"

namespace {

// What a take-back must restore; the piece lists come back in the order a
// rebuild gives them, so they are compared through the counts and hashes.
struct Snapshot {
    int16_t board[kSquares];
    int16_t color[kSquares];
    int16_t moveCount[kSquares];
    int16_t castled[2];
    int16_t material[2];
    int16_t pawnMaterial[2];
    int16_t lastPiece[2];
    int16_t pawnCount[2][kFiles];
    uint32_t positionKey;
    uint32_t positionCheck;
    int16_t gameLength;
    Side computer;
    Side opponent;

    static Snapshot Take() {
        Snapshot s;
        std::memcpy(s.board, pos.board, sizeof s.board);
        std::memcpy(s.color, pos.color, sizeof s.color);
        std::memcpy(s.moveCount, pos.moveCount, sizeof s.moveCount);
        std::memcpy(s.castled, pos.castled, sizeof s.castled);
        std::memcpy(s.material, pos.material, sizeof s.material);
        std::memcpy(s.pawnMaterial, pos.pawnMaterial, sizeof s.pawnMaterial);
        std::memcpy(s.lastPiece, pos.lastPiece, sizeof s.lastPiece);
        std::memcpy(s.pawnCount, pos.pawnCount, sizeof s.pawnCount);
        s.positionKey = pos.positionKey;
        s.positionCheck = pos.positionCheck;
        s.gameLength = pos.gameLength;
        s.computer = ::computer;
        s.opponent = ::opponent;
        return s;
    }
};

void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& what) {
    for (int sq = 0; sq < kSquares; ++sq) {
        EXPECT_EQ(a.board[sq], b.board[sq]) << what << " board " << sq;
        EXPECT_EQ(a.color[sq], b.color[sq]) << what << " color " << sq;
        EXPECT_EQ(a.moveCount[sq], b.moveCount[sq]) << what << " moveCount " << sq;
    }
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(a.castled[side], b.castled[side]) << what;
        EXPECT_EQ(a.material[side], b.material[side]) << what;
        EXPECT_EQ(a.pawnMaterial[side], b.pawnMaterial[side]) << what;
        EXPECT_EQ(a.lastPiece[side], b.lastPiece[side]) << what;
        for (int f = 0; f < kFiles; ++f) EXPECT_EQ(a.pawnCount[side][f], b.pawnCount[side][f]);
    }
    EXPECT_EQ(a.positionKey, b.positionKey) << what;
    EXPECT_EQ(a.positionCheck, b.positionCheck) << what;
    EXPECT_EQ(a.gameLength, b.gameLength) << what;
    EXPECT_EQ(a.computer, b.computer) << what;
    EXPECT_EQ(a.opponent, b.opponent) << what;
}

class TakeBackTest : public ConsoleTest {
  protected:
    // Plays a typed move for the side whose turn it is and hands the turn
    // over, as force mode does.
    void Play(const char* text) {
        Move move = 0;
        ASSERT_EQ(ParseUserMove(text, 0, move), 1) << text;
        computer = opponent;
        opponent = opposite[computer];
    }
    void PlayAll(const std::vector<const char*>& moves) {
        for (const char* m : moves) Play(m);
    }
};

struct PlyCase {
    const char* name;
    const char* fen;
    std::vector<const char*> before;  // played first, not taken back
    const char* ply;                  // the ply taken back
};

TEST_F(TakeBackTest, EveryKindOfPlyIsTakenBackExactly) {
    const char* castling = "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1";
    const PlyCase cases[] = {
        {"quiet move", kStartFen, {}, "Nh3"},
        {"pawn takes pawn", "5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1", {}, "ed"},
        {"marshal takes rook", "5k4/10/10/10/10/6r3/10/5KM3 w - - 0 1", {}, "Mg3"},
        {"king-side castling", castling, {}, "o-o"},
        {"queen-side castling", castling, {}, "O-O-O"},
        {"Black's king-side castling", castling, {"a2a3"}, "o-o"},
        {"promotion", "5k4/1P8/10/10/10/10/10/5K4 w - - 0 1", {}, "b8q"},
        {"promotion with capture", "3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", {}, "edc"},
        {"White takes en passant", "5k4/3p6/10/4P5/10/10/10/5K4 b - - 0 1", {"d7d5"}, "e5d6"},
        {"Black takes en passant", "5k4/10/10/10/3p6/10/4P5/5K4 w - - 0 1", {"e2e4"}, "de"},
        {"rook that came from the second rank",
         "5k4/10/10/10/10/10/3R6/5K4 w - - 0 1",
         {"d2d7", "f8g8"},
         "d7d8"},
    };
    for (const PlyCase& c : cases) {
        SetUp();
        SetPosition(c.fen);
        PlayAll(c.before);
        const Snapshot before = Snapshot::Take();
        Play(c.ply);
        ASSERT_EQ(pos.gameLength, before.gameLength + 1) << c.name;
        TakeBackPly();
        ExpectSame(before, Snapshot::Take(), c.name);
    }
}

TEST_F(TakeBackTest, TakingBackClearsTheGameEndAndTheSearchAndGivesAMoveBack) {
    SetPosition(kStartFen);
    timeControlOn = 1;
    periodClock.movesLeft[kWhite] = 40;
    Play("e2e4");
    EXPECT_EQ(periodClock.movesLeft[kWhite], 39);
    flags.gameOver = 1;
    iterationDepth = 5;
    TakeBackPly();
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);
    EXPECT_EQ(flags.gameOver, 0);
    EXPECT_EQ(iterationDepth, 0);
    // The whole board is drawn again: e2's pawn in the middle of its cell.
    EXPECT_EQ(Screen().At(23, 20), "P");
    EXPECT_EQ(Panel(10), "Varno Chess (modified)");
}

// A take-back gives back the en passant right of the position it returns to,
// and only a double step as the last ply leaves one.
// After a take-back the human plays the side then to move, also when the
// game ended with the human's side just moved (the last move of a computer
// match, or a repetition at the computer's turn).
TEST_F(TakeBackTest, AfterATakeBackTheHumanPlaysTheSideToMove) {
    const struct {
        const char* name;
        Side humanBefore;  // the side the human played when the game was taken back
    } cases[] = {
        {"the human's side was to move", kBlack},
        {"the computer's side was to move", kWhite},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(kStartFen);
        PlayAll({"e2e4", "e7e5", "Nh3"});  // Black to move
        opponent = c.humanBefore;
        computer = opposite[opponent];
        flags.gameOver = 1;
        TakeBackPly();
        EXPECT_EQ(opponent, kWhite) << c.name;
        EXPECT_EQ(computer, kBlack) << c.name;
        // The human's move is White's; Black's men stay where they are.
        Move move = 0;
        EXPECT_EQ(ParseUserMove("d7d5", 0, move), 0) << c.name;
        EXPECT_EQ(ParseUserMove("d2d4", 0, move), 1) << c.name;
    }
}

TEST_F(TakeBackTest, TheEnPassantRightOfThePositionTakenBackToReturns) {
    const struct {
        const char* name;
        std::vector<const char*> moves;  // played, then the last one taken back
        const char* epSquare;            // nullptr for none
        const char* capture;             // then accepted, when there is a right
    } cases[] = {
        {"White takes after Black's double step",
         {"h2h4", "b7b6", "h4h5", "g7g5", "h5g6"},
         "g6",
         "h5g6"},
        {"Black takes after White's double step",
         {"a2a3", "c7c5", "a3a4", "c5c4", "d2d4", "c4d3"},
         "d3",
         "c4d3"},
        {"a single step leaves no right",
         {"h2h4", "g7g6", "h4h5", "g6g5", "a2a3"},
         nullptr,
         nullptr},
        {"a double step two plies back leaves none",
         {"e2e4", "d7d5", "g1f3", "a7a6"},
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(kStartFen);
        PlayAll(c.moves);
        TakeBackPly();
        if (c.epSquare == nullptr) {
            EXPECT_EQ(pos.epSquare, kNoSquare) << c.name;
            continue;
        }
        EXPECT_EQ(pos.epSquare, Sq(c.epSquare)) << c.name;
        Move move = 0;
        EXPECT_EQ(ParseUserMove(c.capture, 0, move), 1) << c.name;
    }
}

TEST_F(TakeBackTest, ALoadedGameKeepsThePathRuleForPromotions) {
    // The pawn walks from d2 to d8 in this run, so the take-back knows it
    // promoted; read back from a file the same game is judged by the path of
    // the man, which leads back to d2.
    SetPosition("5k4/10/10/10/10/10/3P6/5K4 w - - 0 1");
    PlayAll({"d4", "f8g8", "d5", "g8h8", "d6", "h8g8", "d7", "g8h8", "d8q"});
    char name[] = "/tmp/varno-takeback-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(WriteGameFile(name));
    GameFileImage image;
    ASSERT_TRUE(ReadGameFile(name, image));
    unlink(name);
    InstallGameImage(image);
    for (int i = 1; i <= pos.gameLength; ++i) EXPECT_EQ(promotionAtPly[i], kPromotionUnknown);
    TakeBackPly();
    EXPECT_EQ(pos.board[Sq("d7")], kPawn);
    EXPECT_EQ(pos.color[Sq("d7")], kWhite);
    EXPECT_EQ(pos.board[Sq("d8")], kNone);
}

TEST_F(TakeBackTest, ALoadedKingThatWalkedFromTheSecondRankStaysAKing) {
    // The path rule would take the king for a promoted pawn: its path leads
    // back to f2. The file loads, and the take-back keeps a king on the board.
    SetPosition("k9/10/10/10/10/10/5K4/10 w - - 0 1");
    PlayAll({"Kf3", "Kb8", "Kf4", "Ka8", "Kf5", "Kb8", "Kf6", "Ka8", "Kf7", "Kb8", "Kf8"});
    char name[] = "/tmp/varno-takeback-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(WriteGameFile(name));
    GameFileImage image;
    const bool loaded = ReadGameFile(name, image);
    unlink(name);
    ASSERT_TRUE(loaded);
    InstallGameImage(image);
    TakeBackPly();
    EXPECT_EQ(pos.board[Sq("f7")], kKing);
    EXPECT_EQ(pos.pieceList[kWhite][0], Sq("f7"));
}

TEST_F(TakeBackTest, TheHintShowsTheExpectedReplyOrTryAlone) {
    hintMove = MakeMoveWord(Sq("e7"), Sq("e5"));
    ShowHint();
    EXPECT_EQ(Message(), "try e7e5");
    hintMove = 0;
    ShowHint();
    EXPECT_NE(TakeCapturedOutput().find("\x1b[6;53Htry \x1b[K"), std::string::npos);
}

TEST_F(TakeBackTest, TheSpeedTestCountsTenThousandListsAndARateOfZeroWithNoTimeMeasured) {
    SetPosition(kStartFen);
    MoveList(opponent, 2);
    const int32_t perList = plyStart[3] - plyStart[2];
    ASSERT_GT(perList, 0);
    TimeMoveList();  // the test clock stands still
    EXPECT_EQ(nodeCount, perList * 10000);
    EXPECT_EQ(nodeRate, 0);
    EXPECT_EQ(Panel(21), "N = " + std::to_string(perList * 10000) + ", N/Sec=   0");

    // A position with captures: one capture for White (e4xd5).
    SetPosition("5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1");
    TimeCaptureList();
    EXPECT_EQ(nodeCount, 10000);
}

// On the real clock ten thousand lists take well under a second; the rate
// once came out as 0 for that reason alone.
TEST_F(TakeBackTest, TheSpeedTestShowsARateForListsMadeWithinASecond) {
    SetPosition(kStartFen);
    UseRealClock();
    TimeMoveList();
    SetClockForTest(1000);
    EXPECT_GT(nodeRate, 0);
    EXPECT_EQ(Panel(21).find("N/Sec=   0"), std::string::npos) << Panel(21);
}

}  // namespace
