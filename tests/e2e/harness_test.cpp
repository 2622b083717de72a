// SPDX-License-Identifier: GPL-3.0-or-later
// Proves the terminal harness against small shell commands, so that a
// failing game test points at the game and not at the harness.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "terminal_harness.h"

namespace {

// Small scripts print escape sequences, read typed lines or exit with a chosen status, and the
// tests compare what the session reports with what a terminal would show. Options and input files
// are prepared before the start, because the script begins at once. After it, a test waits for a
// text or for the exit before reading the screen, since the script runs at its own pace. Positions
// count from 1 and are given as column, row, whereas the scripts' ESC [ row ; column H puts the
// row first.
bool RunShell(TerminalSession& session, const std::string& script,
              const SessionOptions& options = {}) {
    return session.StartProgram("/bin/sh", {"-c", script}, options);
}

TEST(TerminalHarness, ShowsTextAtCursorPositionsWithReverseVideoAndShades) {
    TerminalSession session;
    ASSERT_TRUE(RunShell(session,
                         "printf 'junk\\033[2J\\033[3;5HHello\\033[10;53H\\033[7mInv\\033[0mNorm'; "
                         "printf '\\033[12;1H\\342\\226\\221\\342\\226\\223|'; "
                         "printf '\\033[24;70Hlast'"));
    // The script prints "last" after everything else, so once it shows, the rest of the screen is
    // complete and can be read without waiting again.
    ASSERT_TRUE(session.WaitForTextAt(70, 24, "last")) << session.ScreenDump();
    EXPECT_EQ(session.Row(1), "");  // erased by ESC [ 2 J
    EXPECT_EQ(session.Row(3), "    Hello");
    EXPECT_EQ(session.TextAt(5, 3, 5), "Hello");
    EXPECT_EQ(session.TextAt(53, 10, 7), "InvNorm");
    EXPECT_TRUE(session.IsReverse(53, 10));
    // "Inv" covers columns 53 to 55 and "Norm" begins at 56, so these checks sit on both edges of
    // the reversed stretch.
    EXPECT_TRUE(session.IsReverse(55, 10));
    EXPECT_FALSE(session.IsReverse(56, 10));
    EXPECT_FALSE(session.IsReverse(52, 10));
    EXPECT_EQ(session.TextAt(1, 12, 3), "\u2591\u2593|");
    // With false the row keeps its trailing blanks. This row holds ASCII only, so its 80 columns
    // are also 80 bytes.
    EXPECT_EQ(session.Row(10, false).size(), 80u);
    // "last" fills columns 70 to 73 and leaves the cursor one past it.
    EXPECT_EQ(session.Cursor(), std::make_pair(74, 24));
    EXPECT_EQ(session.WaitForExit(), 0);
}

TEST(TerminalHarness, EraseToLineEndAndEraseDisplay) {
    TerminalSession session;
    // An xterm-like terminal does not home the cursor on ESC [ 2 J; the
    // console layer must not rely on it.
    ASSERT_TRUE(RunShell(session,
                         "printf 'XXXXXXXXXX\\033[1;4H\\033[K\\033[2;1HYYYY'; "
                         "printf '\\033[5;1Hold\\033[2J\\033[2;1HYY\\033[6;6Hdone'"));
    ASSERT_TRUE(session.WaitForTextAt(6, 6, "done")) << session.ScreenDump();
    EXPECT_EQ(session.Row(1), "");
    // Row 2 held YYYY before the display was erased; had the erase missed it, writing YY over it
    // would still show four letters.
    EXPECT_EQ(session.Row(2), "YY");
    EXPECT_EQ(session.Row(5), "");
    EXPECT_EQ(session.WaitForExit(), 0);

    TerminalSession homing;
    // The sleep keeps the script alive while the cursor is read. "abc" moves it to column 4, and
    // the erase must leave it there.
    ASSERT_TRUE(RunShell(homing, "printf 'abc\\033[2J'; sleep 5"));
    ASSERT_TRUE(homing.WaitForQuiet(300));
    EXPECT_EQ(homing.Cursor(), std::make_pair(4, 1));
}

TEST(TerminalHarness, TypedTextIsEchoedAndReadByTheProgram) {
    TerminalSession session;
    ASSERT_TRUE(RunShell(session,
                         "printf 'Name? '; read a b; "
                         "printf '\\033[5;10H[%s|%s]' \"$a\" \"$b\"; "
                         "read c; printf '\\033[6;10H{%s}\\033[1;1H\\033[K' \"$c\"; exit 3"));
    ASSERT_TRUE(session.WaitForText("Name? "));
    ASSERT_TRUE(session.TypeLine("hello world"));
    ASSERT_TRUE(session.WaitForTextAt(10, 5, "[hello|world]")) << session.ScreenDump();
    EXPECT_EQ(session.Row(1), "Name? hello world");  // the terminal's own echo
    // A text going away: the script erases row 1 after showing the next line.
    ASSERT_TRUE(session.Type("sec"));
    // The terminal hands a line to the script only at the newline, so the two pieces reach "read
    // c" as the one word "second".
    ASSERT_TRUE(session.Type("ond\n"));
    ASSERT_TRUE(session.WaitUntil([&] { return session.Row(1).empty(); })) << session.ScreenDump();
    // No wait is needed here: the script writes {second} before it erases row 1, and row 1 is
    // already empty.
    EXPECT_EQ(session.TextAt(10, 6, 8), "{second}");
    EXPECT_EQ(session.WaitForExit(), 3);
    EXPECT_FALSE(session.Running());
}

TEST(TerminalHarness, CapturesStandardErrorApartFromTheScreen) {
    TerminalSession captured;
    SessionOptions options;
    options.captureStandardError = true;
    ASSERT_TRUE(RunShell(captured, "echo 'Usage: prog [-a]' >&2; echo on-screen; exit 1", options));
    EXPECT_EQ(captured.WaitForExit(), 1);
    // The newline arrives bare, because captured text does not pass through the terminal, which
    // would put a carriage return before it.
    EXPECT_EQ(captured.StandardError(), "Usage: prog [-a]\n");
    EXPECT_EQ(captured.Row(1), "on-screen");
    EXPECT_EQ(captured.Row(2), "");

    TerminalSession uncaptured;
    ASSERT_TRUE(RunShell(uncaptured, "echo 'to the terminal' >&2"));
    EXPECT_EQ(uncaptured.WaitForExit(), 0);
    EXPECT_EQ(uncaptured.Row(1), "to the terminal");
    EXPECT_EQ(uncaptured.StandardError(), "");
}

TEST(TerminalHarness, RunsInItsOwnFolderWhichGoesAwayAfterwards) {
    std::string folder;
    {
        // The inner block ends the session's life before the last check; the path is kept outside
        // it, as the session can no longer be asked.
        TerminalSession session;
        folder = session.Folder();
        ASSERT_FALSE(folder.empty());
        session.WriteFile("given.txt", "from the test");
        // The folder is passed as $0 so the script can compare it with pwd.
        ASSERT_TRUE(session.StartProgram(
            "/bin/sh", {"-c",
                        "[ \"$(pwd -P)\" = \"$(cd \"$0\" && pwd -P)\" ] && echo same; "
                        "cat given.txt; echo; printf 'line\\n' > made.txt; mkdir sub",
                        folder}));
        EXPECT_EQ(session.WaitForExit(), 0);
        // Both paths are resolved with pwd -P, so a folder reached through a symbolic link still
        // compares equal.
        EXPECT_EQ(session.Row(1), "same");
        EXPECT_EQ(session.Row(2), "from the test");
        EXPECT_EQ(session.ReadFile("made.txt"), "line\n");
        EXPECT_TRUE(session.FileExists("sub"));
        // A missing file gives no value, which keeps it apart from a file that is there but empty.
        EXPECT_FALSE(session.ReadFile("absent.txt").has_value());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(TerminalHarness, StandardInputFromAPipeOrAFile) {
    const char* script =
        "if [ -t 0 ]; then echo tty; else echo no-tty; fi; "
        "while read w; do printf '<%s>' \"$w\"; done; echo end";
    TerminalSession piped;
    SessionOptions options;
    options.pipedInput = "one two\nthree\n";
    ASSERT_TRUE(RunShell(piped, script, options));
    EXPECT_EQ(piped.WaitForExit(), 0);
    EXPECT_EQ(piped.Row(1), "no-tty");
    // "read w" has a single variable, so it takes the whole line, blank included. The printf adds
    // no newline, which leaves all the words on one row.
    EXPECT_EQ(piped.Row(2), "<one two><three>end");

    // More than a pipe holds at once still arrives whole.
    TerminalSession large;
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many.append(1, 'w').append(1, static_cast<char>('0' + i % 10)).append(1, '\n');
    options.pipedInput = many;
    ASSERT_TRUE(RunShell(large, "wc -l", options));
    EXPECT_EQ(large.WaitForExit(), 0);
    EXPECT_EQ(large.Row(1), "20000");

    TerminalSession fromFile;
    fromFile.WriteFile("moves.txt", "e2e4\nquit\n");
    SessionOptions fileOptions;
    // The name is relative to the session's own folder, where WriteFile has just put the file.
    fileOptions.inputFile = "moves.txt";
    ASSERT_TRUE(RunShell(fromFile, script, fileOptions));
    EXPECT_EQ(fromFile.WaitForExit(), 0);
    EXPECT_EQ(fromFile.Row(2), "<e2e4><quit>end");
}

TEST(TerminalHarness, EnvironmentDefaultsAndOverrides) {
    const char* script = "echo \"[$LANG][$LC_ALL][$TERM][${EXTRA-unset}]\"; stty size";
    TerminalSession plain;
    ASSERT_TRUE(RunShell(plain, script));
    EXPECT_EQ(plain.WaitForExit(), 0);
    // ${EXTRA-unset} prints "unset" only for a variable that does not exist; an empty one would
    // print nothing.
    EXPECT_EQ(plain.Row(1), "[C.UTF-8][C.UTF-8][xterm][unset]");
    EXPECT_EQ(plain.Row(2), "25 80");

    TerminalSession changed;
    SessionOptions options;
    options.environment = {{"LC_ALL", "C"}, {"LANG", ""}, {"EXTRA", "x"}};
    ASSERT_TRUE(RunShell(changed, script, options));
    EXPECT_EQ(changed.WaitForExit(), 0);
    // LANG is replaced by an empty value, while TERM, not named in the overrides, keeps its
    // default.
    EXPECT_EQ(changed.Row(1), "[][C][xterm][x]");
}

TEST(TerminalHarness, SingleByteTerminalShowsCodePageBytesAsSent) {
    TerminalSession session;
    SessionOptions options;
    options.utf8Terminal = false;
    ASSERT_TRUE(RunShell(session, "printf 'a\\260\\262b'", options));
    EXPECT_EQ(session.WaitForExit(), 0);
    // Octal 260 and 262 are B0 and B2. The expected text is split in two because "\xB2b" would
    // read the b as another hex digit.
    EXPECT_EQ(session.RawOutput(),
              "a\xB0\xB2"
              "b");
    EXPECT_EQ(session.TextAt(1, 1, 1), "a");
    EXPECT_EQ(session.TextAt(4, 1, 1), "b");  // one cell per byte
}

TEST(TerminalHarness, EveryWaitEndsWithinItsTimeout) {
    TerminalSession session;
    // $! is the process number of the background sleep; "wait" keeps the shell itself running, so
    // neither ends before the timeouts do.
    ASSERT_TRUE(RunShell(session, "sleep 30 & echo \"started $!\"; wait"));
    ASSERT_TRUE(session.WaitForText("started "));
    // "started " is eight characters long, so the number begins at index 8. atoi gives 0 for
    // anything else, which the next check refuses.
    pid_t helper = std::atoi(session.Row(1).substr(8).c_str());
    ASSERT_GT(helper, 0);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.WaitForText("never shown", 300));
    EXPECT_FALSE(session.WaitForTextAt(1, 1, "other", 300));
    EXPECT_EQ(session.WaitForExit(300), -1);  // killed
    EXPECT_FALSE(session.Running());
    // The three waits may take about 0.9 seconds together; one that ignored its timeout would last
    // as long as the 30-second sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    // What the program started went with it (gone, or a zombie waiting for
    // whoever adopted it).
    bool helperGone = false;
    // A killed process may take a moment to vanish, so this looks up to 200 times, 10 ms apart,
    // about two seconds in all.
    for (int i = 0; i < 200 && !helperGone; ++i) {
        std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
        std::string pid, name, state;
        // The stat line begins with number, name and state. If the process is gone the file cannot
        // be read, the extraction fails, and that counts as gone too.
        helperGone = !(stat >> pid >> name >> state) || state == "Z";
        if (!helperGone) usleep(10000);
    }
    EXPECT_TRUE(helperGone);

    TerminalSession signalled;
    ASSERT_TRUE(RunShell(signalled, "kill -TERM $$"));
    // A death by signal is reported the way a shell does it, 128 plus the signal's number: 143 for
    // SIGTERM.
    EXPECT_EQ(signalled.WaitForExit(), 128 + 15);

    TerminalSession missing;
    // Starting succeeds even though the program does not exist; the failure shows only in the exit
    // status, 127, as in a shell.
    ASSERT_TRUE(missing.StartProgram(missing.PathOf("no-such-program"), {}));
    EXPECT_EQ(missing.WaitForExit(), 127);
}

}  // namespace
