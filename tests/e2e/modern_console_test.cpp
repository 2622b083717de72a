// SPDX-License-Identifier: GPL-3.0-or-later
// The console with the modern search (--search modern), end to end: the
// real program in an 80x25 pseudo-terminal, typed at as a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

namespace {

constexpr int kPanel = 53;

void StartModern(TerminalSession& session, const std::string& secondsPerMove) {
    ASSERT_TRUE(session.Start({"--search", "modern", secondsPerMove}));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 19, "Your move is? ")) << session.ScreenDump();
}

void Enter(TerminalSession& session, const std::string& line,
           int timeoutMs = TerminalSession::kDefaultTimeoutMs) {
    const std::size_t mark = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine(line));
    ASSERT_TRUE(WaitForPromptSince(session, mark, timeoutMs)) << line << session.ScreenDump();
}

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
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 6, "List file? (y/n):")) << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine("n"));
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenDump();
}

// The reply is a Black move made on the board, shown with the search that
// found it; the game goes on with the human's next move.
TEST(ModernConsole, PlaysAMoveAndPostsItsThinking) {
    TerminalSession session;
    StartModern(session, "1");
    Enter(session, "post");
    Enter(session, "e2e4");
    const std::string reply = ComputerMove(session);
    ASSERT_EQ(reply.size(), 4u) << session.ScreenDump();
    EXPECT_TRUE(reply[1] == '7' || reply[1] == '8') << reply;
    const std::string from = reply.substr(0, 2);
    const std::string to = reply.substr(2, 2);
    const std::string left = session.TextAt(MiddleColumn(from.c_str()), MiddleRow(from.c_str()), 1);
    EXPECT_TRUE(left == kLightShade || left == kDarkShade) << session.ScreenDump();
    EXPECT_FALSE(session.IsReverse(MiddleColumn(to.c_str()), MiddleRow(to.c_str())))
        << "a Black man on " << to << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 4, 7), "Depth= ") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 5, 7), "Score= ");
    EXPECT_NE(session.TextAt(kPanel, 8, 24).find(reply), std::string::npos) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 21, 4), "N = ");
    EXPECT_EQ(session.TextAt(kPanel, 14, 10), " 2:   Whit") << session.ScreenDump();

    Enter(session, "d2d4");
    EXPECT_EQ(session.TextAt(kPanel, 14, 10), " 3:   Whit") << session.ScreenDump();
    EXPECT_EQ(ComputerMove(session).size(), 4u) << session.ScreenDump();
    Quit(session);
}

// A minute per move, but a key press stops the search at once, and the key
// begins the human's next word.
TEST(ModernConsole, AKeyPressStopsTheSearch) {
    TerminalSession session;
    StartModern(session, "60");
    const std::size_t mark = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine("e2e4"));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 4, "Depth= ")) << session.ScreenDump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(ComputerMove(session), "") << "the computer should still be thinking";
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.Type("d"));
    ASSERT_TRUE(WaitForPromptSince(session, mark, 5000)) << session.ScreenDump();
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(answered - pressed).count(), 5);
    EXPECT_EQ(ComputerMove(session).size(), 4u) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForTextAt(67, 19, "d")) << session.ScreenDump();

    // "2d4" completes the word: the move is played, and the next search is
    // stopped the same way.
    const std::size_t second = session.RawOutput().size();
    ASSERT_TRUE(session.TypeLine("2d4"));
    ASSERT_TRUE(session.WaitForTextAt(kPanel, 14, " 2:   Black")) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(MiddleColumn("d4"), MiddleRow("d4"), 1), "P");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(session.Type("y"));
    ASSERT_TRUE(WaitForPromptSince(session, second, 5000)) << session.ScreenDump();
    EXPECT_EQ(session.TextAt(kPanel, 14, 11), " 3:   White") << session.ScreenDump();
    ASSERT_TRUE(session.Type("\x7f"));  // Backspace takes the key out again
    ASSERT_TRUE(session.WaitUntil([&] { return session.TextAt(67, 19, 1) == " "; }));
    Quit(session);
}

}  // namespace
