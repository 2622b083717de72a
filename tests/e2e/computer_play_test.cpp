// The computer playing, end to end: the real program in an 80x25
// pseudo-terminal, typed at as a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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

}  // namespace
