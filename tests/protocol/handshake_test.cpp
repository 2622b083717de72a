// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the protocol, the handshake, the variants and the quiet exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_pipe.h"
#include "frame/version.h"
#include "protocol_fixture.h"

namespace {

TEST(ProtocolHandshake, FeaturesComeBetweenDoneZeroAndDoneOne) {
    EnginePipe engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(engine.Send("xboard"));
    ASSERT_TRUE(engine.Send("protover 2"));
    ASSERT_TRUE(engine.WaitForLine(
        [](const std::string& line) { return line.find("done=1") != std::string::npos; }));
    const std::vector<std::string>& lines = engine.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "feature done=0");
    std::string features;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("feature ", 0), 0u) << line;
        features += line + " ";
    }
    EXPECT_NE(lines.back().find(" done=1"), std::string::npos);
    const std::vector<std::string> wanted = {
        std::string("myname=\"varnochess ") + kProgramVersion + "\"",
        "setboard=1", "usermove=1", "ping=1", "sigint=0", "sigterm=0", "san=0", "time=1",
        "colors=0", "reuse=1", "analyze=1", "draw=0", "memory=1", "smp=1",
        "variants=\"varno,capablanca,gothic\"",
        // The modern search is the one in use; XBoard offers the classic one.
        "option=\"Search -combo *modern /// classic\""};
    for (const std::string& feature : wanted)
        EXPECT_NE(features.find(" " + feature), std::string::npos) << feature;

    ASSERT_TRUE(engine.Send("quit"));
    EXPECT_EQ(engine.WaitForExit(), 0);
    // Nothing but protocol lines, and no file left behind (no listing, no
    // transposition file).
    EXPECT_EQ(engine.Output().find('\x1b'), std::string::npos);
    EXPECT_EQ(engine.Output().find('\r'), std::string::npos);
    EXPECT_TRUE(engine.FolderFiles().empty());
}

TEST(ProtocolHandshake, EndOfInputEndsTheProgramQuietly) {
    EnginePipe engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(engine.Send("xboard"));
    ASSERT_TRUE(engine.Send("new"));
    ASSERT_TRUE(engine.Send("go"));  // White's move: the program thinks, then input ends
    engine.CloseInput();
    EXPECT_EQ(engine.WaitForExit(), 0);
    EXPECT_EQ(engine.Output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(engine.FolderFiles().empty());
}

TEST(ProtocolHandshake, AnyOtherFirstLineIsTheConsolesFirstInput) {
    // "quit" is the console's own command: the console starts, draws its
    // screen and leaves at once.
    EnginePipe engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(engine.Send("quit"));
    engine.CloseInput();
    EXPECT_EQ(engine.WaitForExit(), 0);
    EXPECT_NE(engine.Output().find('\x1b'), std::string::npos);
    EXPECT_EQ(engine.Output().find("feature"), std::string::npos);
}

using ProtocolVariants = ProtocolTest;

TEST_F(ProtocolVariants, OurVariantIsDeclaredWithItsSetupLine) {
    const std::vector<std::string> lines = Exchange({"new", "variant varno"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "setup (PNBRQ..AC............Kpnbrq..ac............k) 10x8+0_capablanca "
              "rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1");
}

TEST_F(ProtocolVariants, UnknownVariantIsRefused) {
    const std::vector<std::string> lines = Exchange({"new", "variant normal"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error (unsupported variant): normal");
}

// Each array puts its compound men elsewhere: a knight's jump from a square
// of the back rank is legal only where a compound man stands.
struct ArrayCase {
    const char* variant;
    const char* move;
    bool legal;
};

class ProtocolArrays : public ProtocolTest, public ::testing::WithParamInterface<ArrayCase> {};

TEST_P(ProtocolArrays, BackRankHoldsTheVariantsMen) {
    const ArrayCase& c = GetParam();
    StartForced(c.variant);
    EXPECT_EQ(Accepts(c.move), c.legal) << c.variant << " " << c.move;
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, ProtocolArrays,
    ::testing::Values(ArrayCase{"varno", "d1c3", true},        // cardinal on d1
                      ArrayCase{"varno", "g1h3", true},        // marshal on g1
                      ArrayCase{"varno", "c1d3", false},       // bishop on c1
                      ArrayCase{"capablanca", "c1d3", true},   // cardinal on c1
                      ArrayCase{"capablanca", "h1i3", true},   // marshal on h1
                      ArrayCase{"capablanca", "d1c3", false},  // bishop on d1
                      ArrayCase{"gothic", "e1d3", true},       // marshal on e1
                      ArrayCase{"gothic", "g1h3", true},       // cardinal on g1
                      ArrayCase{"gothic", "d1c3", false}));    // queen on d1

TEST_F(ProtocolVariants, EveryVariantIsPlayedByTheProgram) {
    for (const char* variant : {"varno", "capablanca", "gothic"}) {
        Exchange({"new", std::string("variant ") + variant, "sd 2"});
        ASSERT_TRUE(engine.Send("usermove e2e4"));
        const auto move = engine.WaitForLine([](const std::string& l) { return IsMoveLine(l); });
        ASSERT_TRUE(move.has_value()) << variant;
        // Black's reply: a move from Black's side of the board.
        EXPECT_TRUE((*move)[6] == '7' || (*move)[6] == '8') << variant << ": " << *move;
        // Moving the same man again is taken as Black's move would be, so
        // the program's move was played on its own board.
        Exchange({"force", "undo"});
        EXPECT_TRUE(Accepts(move->substr(5))) << variant << ": " << *move;
    }
}

}  // namespace
