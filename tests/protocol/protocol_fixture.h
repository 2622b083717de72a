// SPDX-License-Identifier: GPL-3.0-or-later
// A started engine that has been through the handshake, with helpers for
// the common exchanges.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_pipe.h"

class ProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.Send("xboard"));
        ASSERT_TRUE(engine.Send("protover 2"));
        ASSERT_TRUE(engine.WaitForLine(
            [](const std::string& line) { return line.find("done=1") != std::string::npos; }));
    }

    // Sends the lines and returns what came back before they were all done.
    std::vector<std::string> Exchange(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) EXPECT_TRUE(engine.Send(line));
        std::optional<std::vector<std::string>> answer = engine.Sync();
        EXPECT_TRUE(answer.has_value()) << "no pong after " << lines.back();
        return answer.value_or(std::vector<std::string>{});
    }

    // Whether the move is taken in force mode without a complaint.
    bool Accepts(const std::string& move) {
        for (const std::string& line : Exchange({"usermove " + move}))
            if (line.rfind("Illegal move", 0) == 0) return false;
        return true;
    }

    // A fresh game of a variant in force mode.
    void StartForced(const std::string& variant = "varno") {
        Exchange({"new", "variant " + variant, "force"});
    }

    // "ply score time nodes" and a line of moves, as in "5 -12 31 40215 e2e4 e7e5".
    static bool IsThinkingLine(const std::string& line) {
        std::size_t i = 0;
        for (int field = 0; field < 4; ++field) {
            if (field == 1 && i < line.size() && line[i] == '-') ++i;
            const std::size_t digits = i;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
            if (i == digits) return false;
            if (i == line.size()) return field == 3;
            if (line[i++] != ' ') return false;
        }
        for (std::size_t start = i; start <= line.size();) {
            std::size_t end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            if (!IsMoveText(line.substr(start, end - start))) return false;
            start = end + 1;
        }
        return true;
    }
    static bool IsMoveLine(const std::string& line) {
        return line.rfind("move ", 0) == 0 && IsMoveText(line.substr(5));
    }
    // A move in XBoard's coordinate form on this board.
    static bool IsMoveText(const std::string& text) {
        auto file = [](char c) { return c >= 'a' && c <= 'j'; };
        auto rank = [](char c) { return c >= '1' && c <= '8'; };
        if (text.size() != 4 && text.size() != 5) return false;
        if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
        return text.size() == 4 || std::string("qrbnac").find(text[4]) != std::string::npos;
    }

    EnginePipe engine;
};
