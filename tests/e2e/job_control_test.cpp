// SPDX-License-Identifier: GPL-3.0-or-later
// The program under a shell's job control, as a user runs it: Ctrl-Z stops
// it and gives the terminal back in its own mode, "fg" brings the game back
// whole, and Ctrl-C or SIGTERM end it with the terminal's mode restored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "terminal_harness.h"

namespace {

// A shell with job control runs the game (its path is $0) in a process
// group of its own, in the foreground, and tells what became of it. After
// a stop it waits for a line, then resumes the game with fg.
constexpr const char* kJobScript =
    "set -m; \"$0\" 30; echo \"game left: $?\"; "
    "read line; fg >/dev/null; echo \"game ended: $?\"; sleep 30";

// The process of the game that runs in the session's folder, found by its
// working directory and its program; 0 when there is none.
pid_t GamePid(const TerminalSession& session) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::canonical(session.Folder(), error);
    const fs::path program = fs::canonical(VARNOCHESS_BINARY, error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        if (fs::read_symlink(entry.path() / "cwd", gone) != folder || gone) continue;
        if (fs::read_symlink(entry.path() / "exe", gone) != program || gone) continue;
        return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// The state letter of a process (R, S, T, ...), from /proc; '?' when gone.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// The game's terminal, opened beside it, so that its mode can be read while
// the game is stopped and after it has ended.
int OpenTerminalOf(pid_t pid) {
    return open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
}

// Line input and echo: the mode the terminal had before the game.
bool InShellMode(int terminal) {
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) return false;
    return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0;
}

std::vector<std::string> Rows(const TerminalSession& session) {
    std::vector<std::string> rows;
    for (int row = 1; row <= TerminalSession::kRows; ++row) rows.push_back(session.Row(row));
    return rows;
}

// The board's columns of every row as they were, and nothing of the shell's
// output left anywhere.
bool BoardAsBefore(const TerminalSession& session, const std::vector<std::string>& before) {
    const std::vector<std::string> now = Rows(session);
    for (std::size_t row = 0; row < now.size(); ++row) {
        if (now[row].substr(0, 50) != before[row].substr(0, 50)) return false;
        if (now[row].find("game left") != std::string::npos) return false;
    }
    return true;
}

// Stopped at the prompt and while the computer thinks: either way the shell
// takes over at once, and fg shows the screen as it stood.
TEST(JobControl, CtrlZStopsTheGameAndFgBringsItBackWhole) {
    for (const bool thinking : {false, true}) {
        SCOPED_TRACE(thinking ? "while the computer thinks" : "at the prompt");
        TerminalSession session;
        ASSERT_TRUE(session.StartProgram("/bin/bash", {"-c", kJobScript, VARNOCHESS_BINARY}));
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
        if (thinking) {
            // Sixteen plies at thirty seconds a move: the computer is still
            // thinking when stopped.
            ASSERT_TRUE(session.TypeLine("depth 16"));
            ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?"));
            ASSERT_TRUE(session.TypeLine("e4"));
            ASSERT_TRUE(session.WaitForTextAt(53, 4, "Depth=")) << session.ScreenDump();
        } else {
            ASSERT_TRUE(session.WaitForQuiet());
        }
        const pid_t game = GamePid(session);
        ASSERT_NE(game, 0);
        const int terminal = OpenTerminalOf(game);
        ASSERT_GE(terminal, 0);
        EXPECT_FALSE(InShellMode(terminal));
        const std::vector<std::string> before = Rows(session);

        ASSERT_TRUE(session.Type("\x1a"));
        ASSERT_TRUE(session.WaitForText("game left: 148", 5000)) << session.ScreenDump();
        EXPECT_EQ(ProcessState(game), 'T');
        EXPECT_TRUE(InShellMode(terminal));

        ASSERT_TRUE(session.TypeLine(""));  // the shell's read, then fg
        if (!thinking) {
            ASSERT_TRUE(session.WaitUntil([&] { return Rows(session) == before; }, 5000))
                << session.ScreenDump();
        } else {
            // The clocks and the analysis go on changing while it thinks.
            ASSERT_TRUE(session.WaitUntil([&] {
                return BoardAsBefore(session, before) &&
                       session.TextAt(53, 10, 22) == "Varno Chess (modified)" &&
                       session.TextAt(53, 19, 13) == "Your move is?";
            }, 5000)) << session.ScreenDump();
            EXPECT_FALSE(InShellMode(terminal));
            // A key still stops the thinking, and the move comes.
            ASSERT_TRUE(session.Type(" "));
            ASSERT_TRUE(session.WaitForText("My move is: ")) << session.ScreenDump();
        }
        EXPECT_FALSE(InShellMode(terminal));
        // The game takes keys again and leaves as ever.
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
        ASSERT_TRUE(session.TypeLine("quit"));
        ASSERT_TRUE(session.WaitForText("List file?")) << session.ScreenDump();
        ASSERT_TRUE(session.TypeLine("n"));
        ASSERT_TRUE(session.WaitForText("game ended: 0")) << session.ScreenDump();
        EXPECT_TRUE(InShellMode(terminal));
        close(terminal);
    }
}

// Ending the game by a signal leaves the terminal as it was before.
TEST(JobControl, CtrlCAndSigtermRestoreTheTerminal) {
    struct {
        const char* name;
        bool typed;  // Ctrl-C typed, else SIGTERM sent
        int status;
    } cases[] = {{"Ctrl-C", true, 128 + SIGINT}, {"SIGTERM", false, 128 + SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalSession session;
        ASSERT_TRUE(session.Start({"30"}));
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
        const pid_t game = GamePid(session);
        ASSERT_NE(game, 0);
        const int terminal = OpenTerminalOf(game);
        ASSERT_GE(terminal, 0);
        EXPECT_FALSE(InShellMode(terminal));
        if (c.typed) {
            ASSERT_TRUE(session.Type("\x03"));
        } else {
            ASSERT_EQ(kill(game, SIGTERM), 0);
        }
        EXPECT_EQ(session.WaitForExit(), c.status);
        EXPECT_TRUE(InShellMode(terminal));
        close(terminal);
    }
}

}  // namespace
