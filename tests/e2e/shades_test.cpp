// SPDX-License-Identifier: GPL-3.0-or-later
// The board's shades in the terminals people have: a UTF-8 terminal with no
// locale set, or with LANG=C, as in a fresh container, and a Latin-1 one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen.h"
#include "terminal_harness.h"

namespace {

TEST(Shades, EveryLocaleDrawsSquaresTheTerminalCanShow) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
        bool utf8Terminal;
        std::string light;
        std::string dark;
    } cases[] = {
        {"no locale", {{"LANG", ""}, {"LC_ALL", ""}}, true, kLightShade, kDarkShade},
        {"LANG=C", {{"LANG", "C"}, {"LC_ALL", ""}}, true, kLightShade, kDarkShade},
        {"LC_ALL=POSIX", {{"LC_ALL", "POSIX"}}, true, kLightShade, kDarkShade},
        {"Latin-1", {{"LANG", ""}, {"LC_ALL", "de_DE.ISO-8859-1"}}, false, ".", "#"},
    };
    for (const auto& c : cases) {
        TerminalSession session;
        SessionOptions options;
        options.environment = c.environment;
        options.utf8Terminal = c.utf8Terminal;
        ASSERT_TRUE(session.Start({"5"}, options)) << c.what;
        ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << c.what << session.ScreenDump();
        ASSERT_TRUE(session.WaitForQuiet());
        // a3 is a light square, b3 a dark one; each cell is five shades wide.
        std::string light;
        std::string dark;
        for (int i = 0; i < 5; ++i) {
            light += c.light;
            dark += c.dark;
        }
        EXPECT_EQ(session.TextAt(1, 17, 5), light) << c.what << session.ScreenDump();
        EXPECT_EQ(session.TextAt(6, 17, 5), dark) << c.what << session.ScreenDump();
        ASSERT_TRUE(session.TypeLine("quit n"));
        EXPECT_EQ(session.WaitForExit(), 0) << c.what;
    }
}

}  // namespace
