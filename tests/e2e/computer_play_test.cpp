// SPDX-License-Identifier: GPL-3.0-or-later
// The computer playing, end to end: the real program in an 80x25
// pseudo-terminal, typed at as a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

namespace {

constexpr int kPanel = 53;
// Starts the game with a fixed time per move and waits for the first prompt.
void StartGame(TerminalSession& session, const std::string& secondsPerMove) {
    ASSERT_TRUE(session.Start({secondsPerMove}));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 19, "Your move is? ")) << session.ScreenDump();
}

// Types one line and waits until the program has dealt with it and asks for
// the next word (after a move, once the computer has answered it).
void Enter(TerminalSession& session, const std::string& line,
           int timeoutMs = TerminalSession::kDefaultTimeoutMs) {
    const std::size_t mark = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine(line));
    ASSERT_TRUE(WaitForPromptSince(session, mark, timeoutMs)) << line << session.ScreenDump();
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The computer's last move as the panel shows it ("" when none).
std::string ComputerMove(const TerminalSession& session) {
    const std::string row = session.TextAt(kPanel, 17, 20);
    const std::string prefix = "My move is: ";
    if (row.compare(0, prefix.size(), prefix) != 0) return "";
    std::string move = row.substr(prefix.size());
    while (!move.empty() && move.back() == ' ') move.pop_back();
    return move;
}

void Quit(TerminalSession& session) {
    ASSERT_TRUE(session.TypeLine("quit"));
    // The game listing is offered on the way out.
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 6, "List file? (y/n):")) << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("n"));
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenDump();
}

TEST(ComputerPlay, TheComputerAnswersAMove) {
    TerminalSession session;
    StartGame(session, "5");
    Enter(session, "depth 2");
    Enter(session, "e2e4");
    const std::string reply = ComputerMove(session);
    ASSERT_EQ(reply.size(), 4u) << session.ScreenDump();
    // A Black man moved: from rank 7 or 8.
    EXPECT_TRUE(reply[1] == '7' || reply[1] == '8') << reply;
    EXPECT_EQ(session.TextAt(kPanel, 14, 10), " 2:   Whit") << session.ScreenDump();
    Quit(session);
}

TEST(ComputerPlay, BothSidesPlaysAGameToItsEndWithAVerdict) {
    TerminalSession session;
    StartGame(session, "1");
    Enter(session, "depth 2");
    // The computer plays on until the game is over; then the human is asked
    // for a word again, under the verdict on the bottom line.
    Enter(session, "both", 240000);
    const std::string verdict = session.TextAt(kPanel, 24, 25);
    EXPECT_TRUE(verdict.find("Drawn game!") != std::string::npos ||
                verdict.find("mates!") != std::string::npos)
        << session.ScreenDump();
    EXPECT_TRUE(session.Running());
    Quit(session);
}

TEST(ComputerPlay, AKeyPressStopsTheThinking) {
    TerminalSession session;
    StartGame(session, "60");  // a minute per move, and deep enough to use it
    Enter(session, "depth 16");
    std::size_t mark = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine("e2e4"));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 4, "Depth= ")) << session.ScreenDump();
    Pause(1500);
    ASSERT_EQ(ComputerMove(session), "") << "the computer should still be thinking";
    // The key that stops it begins the next word: "d", then "2d4".
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.Type("d"));
    ASSERT_TRUE(WaitForPromptSince(session, mark, 5000)) << session.ScreenDump();
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(answered - pressed).count(), 5);
    EXPECT_EQ(ComputerMove(session).size(), 4u) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "d")) << session.ScreenDump();

    mark = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine("2d4"));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 14, " 2:   Black")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(MiddleColumn("d4"), MiddleRow("d4"), 1), "P");
    Pause(1000);
    ASSERT_TRUE(session.Type("y"));
    ASSERT_TRUE(WaitForPromptSince(session, mark, 5000)) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 14, 11), " 3:   White") << session.ScreenDump();
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "y")) << session.ScreenDump();
    ASSERT_TRUE(session.Type("\x7f"));  // Backspace takes it out again
    ASSERT_TRUE(session.WaitUntil([&] { return session.TextAt(67, 19, 1) == " "; }));
    Quit(session);
}

TEST(ComputerPlay, PostShowsTheAnalysis) {
    TerminalSession session;
    StartGame(session, "5");
    Enter(session, "post");
    Enter(session, "depth 3");
    Enter(session, "e2e4");
    EXPECT_EQ(session.TextAt(kPanel, 4, 8), "Depth= 3") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 5, 7), "Score= ");
    // The principal variation starts with the move played.
    const std::string move = ComputerMove(session);
    ASSERT_EQ(move.size(), 4u) << session.ScreenDump();
    EXPECT_NE(session.TextAt(kPanel, 8, 24).find(move), std::string::npos) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 21, 4), "N = ");
    EXPECT_EQ(session.TextAt(kPanel, 22, 10), "Max Tree= ") << session.ScreenDump();
    Quit(session);
}

TEST(ComputerPlay, EightQueensAgainstABareKingStillGetAMove) {
    TerminalSession session;
    StartGame(session, "2");
    Enter(session, "depth 3");
    // The computer takes White, whose material alone scores beyond 9000.
    Enter(session, "edit # Qa1 Qb1 Qc1 Qd1 Qe1 Kf1 Qg1 Qh1 Qi1 X Kf8 .");
    Enter(session, "white", 20000);
    const std::string move = ComputerMove(session);
    ASSERT_EQ(move.size(), 4u) << session.ScreenDump();
    EXPECT_EQ(move[1], '1') << move;  // one of White's men on the first rank moved
    Quit(session);
}

// The computer moves only when its side is to move.
TEST(ComputerPlay, TheComputerMovesOnlyForTheSideToMove) {
    const struct {
        const char* name;
        // One word a line: each line waits for the prompt after it, and a
        // line of several words shows the prompt before each of them.
        std::vector<std::string> lines;
        char computerRank;  // the rank the computer's man moved from: '2' White, '7' Black
    } cases[] = {
        // White's e2e4 entered in force mode: "go" gives the computer Black.
        {"force e2e4 force go", {"force", "e2e4", "force", "go"}, '7'},
        {"go at the start", {"go"}, '2'},
    };
    for (const auto& c : cases) {
        TerminalSession session;
        StartGame(session, "1");
        Enter(session, "depth 2");
        for (const std::string& line : c.lines) Enter(session, line);
        const std::string move = ComputerMove(session);
        ASSERT_EQ(move.size(), 4u) << c.name << session.ScreenDump();
        const bool white = move[1] == '1' || move[1] == '2';
        EXPECT_EQ(white, c.computerRank == '2') << c.name << ": " << move;
        Quit(session);
    }
}

TEST(ComputerPlay, AfterBlackAtTheStartTheHumanPlaysWhitesFirstMove) {
    TerminalSession session;
    StartGame(session, "1");
    Enter(session, "depth 2");
    Enter(session, "black");
    EXPECT_EQ(ComputerMove(session), "") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 14, 11), " 1:   White") << session.ScreenDump();
    Enter(session, "e2e4");
    const std::string reply = ComputerMove(session);
    ASSERT_EQ(reply.size(), 4u) << session.ScreenDump();
    EXPECT_TRUE(reply[1] == '7' || reply[1] == '8') << reply;
    EXPECT_EQ(session.TextAt(kPanel, 14, 11), " 2:   White") << session.ScreenDump();
    Quit(session);
}

TEST(ComputerPlay, WhiteWithBlackToMoveLetsTheHumanPlayBlack) {
    TerminalSession session;
    StartGame(session, "1");
    Enter(session, "depth 2");
    Enter(session, "force");
    Enter(session, "e2e4");  // White's move entered; Black is to move
    Enter(session, "white");
    EXPECT_EQ(ComputerMove(session), "") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 14, 11), " 1:   Black") << session.ScreenDump();
    Enter(session, "e7e5");
    const std::string reply = ComputerMove(session);
    ASSERT_EQ(reply.size(), 4u) << session.ScreenDump();
    EXPECT_TRUE(reply[1] == '1' || reply[1] == '2') << reply;
    Quit(session);
}

// In force mode "both" still plays the match to its end, a move of each side
// in turn.
TEST(ComputerPlay, BothInForceModePlaysTheMatchToTheEnd) {
    TerminalSession session;
    StartGame(session, "1");
    Enter(session, "depth 3");
    // White mates in a few moves; the side to move keeps changing hands.
    Enter(session, "edit # Kc6 Rj1 X Ka8 .");
    Enter(session, "force");
    ASSERT_TRUE(session.TypeLine("both"));
    EXPECT_TRUE(session.WaitForTextAt(kPanel, 24, "Computer mates!", 30000))
        << session.ScreenDump();
    Quit(session);
}

// Once the game is over no side moves again, until the game is taken back or
// set up afresh; the editor's position is a game in progress.
TEST(ComputerPlay, AfterTheEndOfTheGameTypedMovesAreRefused) {
    // White to mate with Rj8; the human plays White.
    const char* mateInOne = "edit # Kb6 Rj1 X Ka8 .";
    {
        TerminalSession session;
        StartGame(session, "1");
        Enter(session, "depth 2");
        Enter(session, mateInOne);
        Enter(session, "Rj8");
        EXPECT_EQ(session.TextAt(kPanel, 24, 15), "Opponent mates!") << session.ScreenDump();
        // The human, who has just moved, may not move again.
        Enter(session, "Kc6");
        EXPECT_EQ(session.TextAt(kPanel, 6, 9), "Game over") << session.ScreenDump();
        EXPECT_EQ(session.TextAt(MiddleColumn("b6"), MiddleRow("b6"), 1), "K");
        // Edited, the position is a game in progress: the computer answers.
        Enter(session, "edit Zj8 Rj1 .");
        Enter(session, "Rj7");
        EXPECT_EQ(ComputerMove(session), "a8b8") << session.ScreenDump();
        Quit(session);
    }
    {
        // The computer plays both sides and mates; the side that mated may
        // not move again from the prompt.
        TerminalSession session;
        StartGame(session, "1");
        Enter(session, "depth 2");
        Enter(session, mateInOne);
        Enter(session, "both");
        EXPECT_EQ(session.TextAt(kPanel, 24, 15), "Computer mates!") << session.ScreenDump();
        Enter(session, "Kc6");
        EXPECT_EQ(session.TextAt(kPanel, 6, 9), "Game over") << session.ScreenDump();
        EXPECT_EQ(session.TextAt(MiddleColumn("b6"), MiddleRow("b6"), 1), "K");
        Quit(session);
    }
}

}  // namespace
