// A started engine that has been through the handshake, with helpers for
// the common exchanges.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <regex>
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

    static bool IsThinkingLine(const std::string& line) {
        static const std::regex thinking(R"(^\d+ -?\d+ \d+ \d+( [a-j][1-8][a-j][1-8][qrbnac]?)*$)");
        return std::regex_match(line, thinking);
    }
    static bool IsMoveLine(const std::string& line) {
        static const std::regex move(R"(^move [a-j][1-8][a-j][1-8][qrbnac]?$)");
        return std::regex_match(line, move);
    }

    EnginePipe engine;
};
