// SPDX-License-Identifier: GPL-3.0-or-later
// The game written by "pgn" and read back by XBoard 4.9: a game with a
// castling, an en passant capture, a promotion to each compound man and a
// mate, played in the terminal, then loaded by XBoard under a virtual X
// server, which writes out the final position it shows.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// XBoard's partner for the match mode in which it writes the final position
// of a game: an engine that accepts every move and resigns when asked for
// one, which ends the match at once with the board as loaded.
constexpr const char* kQuietEngine =
    "#!/bin/sh\n"
    "while read -r cmd arg rest; do\n"
    "  case \"$cmd\" in\n"
    "    protover) echo 'feature myname=\"quiet\" variants=\"capablanca\" setboard=1 ping=1"
    " usermove=1 sigint=0 sigterm=0 done=1' ;;\n"
    "    ping) echo \"pong $arg\" ;;\n"
    "    go) echo resign ;;\n"
    "    quit) exit 0 ;;\n"
    "  esac\n"
    "done\n";

// The final position of the game below, in XBoard's letters (A the
// cardinal, C the marshal), with Black to move.
constexpr const char* kFinalPosition = "C8k/3A3R1p/3P6/10/10/10/6p3/8K1 b";

class PgnInTerminal : public GameInTerminal {
  protected:
    void PlayTheGame() {
        StartGame();
        ASSERT_TRUE(session.TypeLine("edit"));
        ASSERT_TRUE(session.WaitForTextAt(53, 7, "Enter piece & location:"));
        for (const char* word : {"#", "Kf1", "Rj1", "Pa7", "Pb7", "Pe5", "X", "Kj8", "Pd7", "Pg6", "Pj7"}) {
            ASSERT_TRUE(session.TypeLine(word));
            ASSERT_TRUE(session.WaitForQuiet(60));
        }
        Enter(".");
        Enter("force");
        for (const char* move : {"o-o", "d7d5", "e5d6", "g6g5", "h1h7", "g5g4", "b7b8c", "g4g3",
                                 "b8d7", "g3g2", "a7a8m"})
            Enter(move);
        ASSERT_TRUE(session.WaitForTextAt(53, 14, " 6:   Black")) << session.ScreenDump();
        // The final position on the game's own board (M the marshal, C the
        // cardinal).
        const struct {
            const char* square;
            const char* man;
            bool white;
        } men[] = {{"a8", "M", true}, {"d7", "C", true}, {"h7", "R", true}, {"d6", "P", true},
                   {"i1", "K", true}, {"j8", "K", false}, {"g2", "P", false},
                   {"j7", "P", false}};
        for (const auto& m : men) {
            EXPECT_EQ(Piece(m.square), m.man) << m.square << session.ScreenDump();
            EXPECT_EQ(White(m.square), m.white) << m.square;
        }
    }
};

TEST_F(PgnInTerminal, EnterAtItsPromptWritesChessPgnWithTheWholeGame) {
    PlayTheGame();
    ASSERT_TRUE(session.TypeLine("pgn"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name: ")) << session.ScreenDump();
    EXPECT_TRUE(session.WaitForTextAt(53, 7, "Enter alone: chess.pgn")) << session.ScreenDump();
    ASSERT_TRUE(session.TypeLine(""));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "Save done.  Press <Ret>")) << session.ScreenDump();
    ASSERT_TRUE(session.Type("\r"));
    const std::optional<std::string> pgn = session.ReadFile("chess.pgn");
    ASSERT_TRUE(pgn.has_value());
    EXPECT_NE(pgn->find("[Result \"1-0\"]"), std::string::npos) << *pgn;
    EXPECT_NE(pgn->find("[FEN \"9k/PP1p5p/6p3/4P5/10/10/10/5K3R w K - 0 1\"]"), std::string::npos)
        << *pgn;
    EXPECT_NE(pgn->find("1. O-O d5 2. exd6 g5 3. Rh7 g4 4. b8=A g3 5. Ad7 g2 6. a8=C# 1-0"),
              std::string::npos)
        << *pgn;
    Quit();
}

TEST_F(PgnInTerminal, XboardLoadsTheFileAndShowsTheFinalPosition) {
    PlayTheGame();
    ASSERT_TRUE(session.TypeLine("pgn"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "File name: "));
    ASSERT_TRUE(session.TypeLine("game.pgn"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "Save done.  Press <Ret>")) << session.ScreenDump();
    ASSERT_TRUE(session.Type("\r"));
    const std::optional<std::string> pgn = session.ReadFile("game.pgn");
    ASSERT_TRUE(pgn.has_value());
    Quit();

    TerminalSession viewer;
    viewer.WriteFile("game.pgn", *pgn);
    viewer.WriteFile("quiet-engine", kQuietEngine);
    ASSERT_EQ(chmod(viewer.PathOf("quiet-engine").c_str(), 0755), 0);
    ASSERT_TRUE(viewer.StartProgram(
        "/usr/bin/xvfb-run",
        {"-a", "/usr/games/xboard", "-matchMode", "true", "-matchGames", "1", "-loadGameFile",
         "game.pgn", "-loadGameIndex", "1", "-savePositionFile", "final.fen", "-fcp",
         "./quiet-engine", "-scp", "./quiet-engine", "-timeDelay", "0", "-xponder",
         "-popupExitMessage", "false", "-saveSettingsOnExit", "false"}));
    ASSERT_TRUE(viewer.WaitUntil(
        [&] {
            const std::optional<std::string> fen = viewer.ReadFile("final.fen");
            return fen.has_value() && fen->find('\n') != std::string::npos;
        },
        60000))
        << "XBoard wrote no position:\n"
        << viewer.RawOutput();
    std::string position = *viewer.ReadFile("final.fen");
    position = position.substr(0, position.find('\n'));
    // The board and the side to move; castling and counters are XBoard's own.
    std::istringstream fields(position);
    std::string board;
    std::string side;
    fields >> board >> side;
    EXPECT_EQ(board + " " + side, kFinalPosition) << position;
}

}  // namespace
