// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests know of the game's screen: the shades of the
// board's cells, where a square's man is shown, and the prompt that says the
// program waits for the next word.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "terminal_harness.h"

inline constexpr const char* kLightShade = "\u2591";
inline constexpr const char* kDarkShade = "\u2593";

// Column and row of the middle of a square's cell with White at the bottom.
inline int MiddleColumn(const char* square) {
    return 5 * (square[0] - 'a') + 3;
}
inline int MiddleRow(const char* square) {
    return 3 * (7 - (square[1] - '1')) + 2;
}

// What the program sends when it asks for the next word at the prompt.
inline constexpr const char* kPromptSequence = "\x1b[19;53HYour move is? ";

// Waits until the program has asked for a word again since `mark` (a size of
// the raw output). The prompt comes last in a turn: whatever the line typed
// before it caused has been written by then.
inline bool WaitForPromptSince(TerminalSession& session, std::size_t mark,
                               int timeoutMs = TerminalSession::kDefaultTimeoutMs) {
    return session.WaitUntil(
        [&] { return session.RawOutput().find(kPromptSequence, mark) != std::string::npos; },
        timeoutMs);
}

// Waits until the program has written the whole prompt and nothing after it,
// so that it is waiting for the next line. Text typed before that would be
// echoed by the terminal in the middle of the program's control sequences.
inline bool WaitUntilAsked(TerminalSession& session) {
    static const std::string asked = std::string(kPromptSequence) + "\x1b[K";
    return session.WaitUntil([&] {
        const std::string& raw = session.RawOutput();
        return raw.size() >= asked.size() &&
               raw.compare(raw.size() - asked.size(), asked.size(), asked) == 0;
    });
}

// Starts the game (with a fixed time per move in the arguments, no level is
// asked for) and waits for the first prompt.
inline ::testing::AssertionResult StartAtPrompt(TerminalSession& session,
                                                const std::vector<std::string>& arguments) {
    if (!session.Start(arguments)) return ::testing::AssertionFailure() << "the game did not start";
    if (!session.WaitForTextAt(53, 19, "Your move is?"))
        return ::testing::AssertionFailure() << "no first prompt\n" << session.ScreenDump();
    if (!session.WaitForQuiet()) return ::testing::AssertionFailure() << "the screen did not settle";
    return ::testing::AssertionSuccess();
}

// Types one line and waits until the program has dealt with it: it has asked
// for the next word again, and then written nothing for a moment (the rest of
// a line of several words is read at once).
inline ::testing::AssertionResult EnterAndWait(TerminalSession& session, const std::string& line) {
    const std::size_t mark = session.RawOutput().size();
    if (!session.TypeLine(line)) return ::testing::AssertionFailure() << "could not type " << line;
    if (!WaitForPromptSince(session, mark))
        return ::testing::AssertionFailure() << "no prompt after " << line << "\n" << session.ScreenDump();
    if (!session.WaitForQuiet(100)) return ::testing::AssertionFailure() << "no quiet after " << line;
    return ::testing::AssertionSuccess();
}
