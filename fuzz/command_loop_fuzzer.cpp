// SPDX-License-Identifier: GPL-3.0-or-later
// The command loop, fed keystrokes: the input is what is typed, read by the
// game's own keyboard words exactly as from a pipe. The loop runs as the
// program's main loop does (the human's turn, then the computer's move, or
// both moves of a computer match) and the whole game state is checked after
// every turn and every computer move.
//
// Two things keep an input fast and harmless: searches stay small ("depth 2"
// is typed first and again after every "new", and an input asking for a
// depth above 3, or for a depth it does not give, is skipped), and an input
// holding '/' is skipped, so that every file name the game is given lies in
// the scratch folder.
#include <cstdlib>
#include <string>
#include <vector>

#include "board/flags.h"
#include "console/command_interpreter.h"
#include "console/players.h"
#include "fuzz_support.h"
#include "game_session.h"
#include "game_state_check.h"
#include "platform/console_io.h"
#include "search/driver.h"

namespace {

constexpr int kMaxTurns = 48;
constexpr int kMaxMatchMoves = 24;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A settings prompt reads a number as the keyboard does (sign and digits)
// and leaves the rest of the word for the next read: "5new" answers 5 and
// then starts a new game. So a word with a number in front counts here as
// that number and the rest.
std::vector<std::string> AsRead(const std::string& word) {
    std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
    const std::size_t sign = digits;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    if (digits == sign || digits == word.size()) return {word};
    return {word.substr(0, digits), word.substr(digits)};
}

// The text typed, with the depth kept small; false when the input is skipped.
bool Keystrokes(const uint8_t* data, std::size_t size, std::string& typed) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('/') != std::string::npos || text.find('\0') != std::string::npos) return false;
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (IsBlank(c)) {
            if (!word.empty()) {
                for (const std::string& part : AsRead(word)) words.push_back(part);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != "depth") continue;
        // The number as the keyboard reads it: sign and digits, kept to 16 bits.
        const long value = std::strtol(words[i + 1].c_str(), nullptr, 10);
        if (static_cast<int16_t>(value) > 3) return false;
    }
    if (!words.empty() && words.back() == "depth") return false;
    typed = "depth 2\n";
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBlank(text[i])) continue;
        typed.append(text, start, i - start);
        if (i > start && AsRead(text.substr(start, i - start)).back() == "new") typed += " depth 2";
        if (i < text.size()) typed += text[i];
        start = i + 1;
    }
    return true;
}

void CheckAfter(const char* where) {
    DiscardScreenOutput();
    RequireSound(where, CheckPosition(GameSideToMove()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 300) return 0;
    std::string typed;
    if (!Keystrokes(data, size, typed)) return 0;
    EmptyScratchFolder();
    StartFreshGame(typed);

    int matchMoves = 0;
    for (int turn = 0; turn < kMaxTurns; ++turn) {
        if (flags.bothSides && !flags.gameOver) {
            // A key pressed during a long computer match would end it.
            if (++matchMoves > kMaxMatchMoves) flags.bothSides = 0;
            PlayMatchMove();
            CheckAfter("after the computer's move for the human's side");
        } else {
            AwaitCommand();
            CheckAfter("after the human's turn");
        }
        if (!flags.quit && !flags.gameOver && !flags.force && GameSideToMove() == computer) {
            ChooseComputerMove(computer, 1);
            CheckAfter("after the computer's move");
        }
        RequireSound("at the end of a turn", CheckTakeBackToStart());
        if (flags.quit) break;
    }
    DiscardScreenOutput();
    return 0;
}
