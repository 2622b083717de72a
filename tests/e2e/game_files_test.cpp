// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, loading and listing games through the real program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class GameFilesInTerminal : public GameInTerminal {
  protected:
    // "save" under a name, answering the pause after it.
    void Save(const std::string& name) {
        EnterAndExpectMessage("save", "File name:");
        EnterAndExpectMessage(name, "Save done.  Press <Ret>");
        Enter("");
    }
    void Load(const std::string& name) {
        EnterAndExpectMessage("get", "File name:");
        EnterAndExpectMessage(name, "Load done.  Press <Ret>");
        Enter("");
    }
};

// After "get" the pause's message, the computer's move of the game left
// behind and its search's analysis stayed on the panel.
TEST_F(GameFilesInTerminal, LoadingLeavesNothingOfTheGameBefore) {
    StartGame();
    Save("start.game");
    Enter("post depth 3 e4");
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForQuiet());
    ASSERT_EQ(session.TextAt(53, 21, 3), "N =") << session.ScreenDump();
    Load("start.game");
    EXPECT_EQ(Message(), "") << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 17, 28), std::string(28, ' ')) << session.ScreenDump();
    for (int row : {4, 5, 7, 8, 9, 12, 13, 21, 22})
        EXPECT_EQ(session.TextAt(53, row, 28), std::string(28, ' ')) << row << session.ScreenDump();
    EXPECT_EQ(session.TextAt(53, 10, 22), "Varno Chess (modified)");
    EXPECT_EQ(session.TextAt(53, 14, 11), " 1:   White");
    EXPECT_EQ(Piece("e2"), "P");
    Quit();
}

TEST_F(GameFilesInTerminal, SavingAtTheStartWritesEightyFourLines) {
    StartGame();
    EnterAndExpectMessage("save", "File name: ");
    ASSERT_TRUE(session.TypeLine("start.game"));
    ASSERT_TRUE(session.WaitForTextAt(53, 6, "Save done.  Press <Ret>")) << session.ScreenDump();
    Enter("");
    const auto text = session.ReadFile("start.game");
    ASSERT_TRUE(text.has_value());
    const std::vector<std::string> lines = Lines(*text);
    ASSERT_EQ(lines.size(), 84u);
    EXPECT_EQ(lines[0], "2 1 1");
    EXPECT_EQ(lines[4], "1025 0");   // a1: a White rook that never moved
    EXPECT_EQ(lines[83], "1026 0");  // j8: a Black rook
    EXPECT_EQ(text->back(), '\n');
    Quit();
}

TEST_F(GameFilesInTerminal, ASavedGameLoadsBackAndSavesToTheSameBytes) {
    StartGame();
    // Captures, a pawn double step and both castlings, entered for both sides.
    // (A few words a line, so that the echo stays beside the board.)
    Enter("force Mh3 Mh6 i3 i6");
    Enter("Bi2 Bi7 Nj3 Nj6");
    Enter("o-o O-O e4 d5");
    Enter("ed Nc6 dc bc");
    ASSERT_TRUE(session.WaitForTextAt(53, 14, " 9:   White")) << session.ScreenDump();
    Save("played.game");
    const auto first = session.ReadFile("played.game");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(Lines(*first).size(), 84u + 16u);

    Enter("new");
    ASSERT_EQ(Piece("i1"), "N");  // the start position again
    Load("played.game");
    EXPECT_EQ(Piece("i1"), "K");
    EXPECT_TRUE(White("i1"));
    EXPECT_EQ(Piece("h1"), "R");
    EXPECT_EQ(Piece("i8"), "K");
    EXPECT_FALSE(White("i8"));
    EXPECT_EQ(Piece("c6"), "P");
    EXPECT_FALSE(White("c6"));
    EXPECT_EQ(Piece("b7"), kDarkShade);
    EXPECT_EQ(Piece("d5"), kDarkShade);
    EXPECT_EQ(Piece("e4"), kDarkShade);
    Save("again.game");
    EXPECT_EQ(session.ReadFile("again.game"), first);
    // The loaded game goes on: White is to move, with the castled king.
    Enter("force Kj1");
    EXPECT_EQ(Piece("j1"), "K");
    Quit();
}

TEST_F(GameFilesInTerminal, TheListingOfAThreePlyGameToTheByte) {
    // The game comes from a file, so that its times and the computer's
    // score, depth and nodes are known.
    StartGame();
    Save("start.game");
    std::string game = *session.ReadFile("start.game");
    game += "3618 0 0 0 2 0 0\n";           // e2e4
    game += "16428 -35 4 123456 12 0 0\n";  // e7e5
    game += "1561 0 0 0 3 0 0\n";           // g1f3
    session.WriteFile("three.game", game);
    Load("three.game");
    EnterAndExpectMessage("list", "List file? (y/n):");
    EnterAndExpectMessage("y", "List file name:");
    EnterAndExpectMessage("three.lst", "List file written");
    EXPECT_EQ(session.ReadFile("three.lst"),
              "\n"
              "       score  depth   nodes  time                score  depth   nodes  time\n"
              " e2e4      0      0       0     2          e7e5    -35      4  123456    12\n"
              " g1f3      0      0       0     3         ");
    Quit();
}

TEST_F(GameFilesInTerminal, TheListingAtTheEndIsWrittenOnlyForAnAnswerStartingWithY) {
    const struct {
        const char* answer;
        bool writes;
    } cases[] = {{"yes", true}, {"Y", true}, {"no", false}, {"whatever", false}};
    for (const auto& c : cases) {
        TerminalSession game;
        ASSERT_TRUE(game.Start({"5"}));
        ASSERT_TRUE(game.WaitForTextAt(53, 19, "Your move is?"));
        ASSERT_TRUE(game.TypeLine("force e4 e5 quit"));
        ASSERT_TRUE(game.WaitForTextAt(53, 6, "List file? (y/n):")) << game.ScreenDump();
        ASSERT_TRUE(game.TypeLine(c.answer));
        if (c.writes) {
            ASSERT_TRUE(game.WaitForTextAt(53, 6, "List file name:")) << game.ScreenDump();
            ASSERT_TRUE(game.TypeLine("end.lst"));
        }
        EXPECT_EQ(game.WaitForExit(), 0) << c.answer;
        EXPECT_EQ(game.FileExists("end.lst"), c.writes) << c.answer;
        if (c.writes) {
            EXPECT_EQ(Lines(*game.ReadFile("end.lst")).size(), 3u);
            EXPECT_NE(game.RawOutput().find("Writing:end.lst\x1b[K"), std::string::npos);
        }
    }
}

TEST_F(GameFilesInTerminal, AtTheEndOfInputTheListingIsOfferedAndNothingWritten) {
    SessionOptions options;
    options.pipedInput = "force e4 e5\n";
    ASSERT_TRUE(session.Start({"5"}, options));
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_TRUE(session.WaitForTextAt(53, 6, "List file? (y/n):")) << session.ScreenDump();
    EXPECT_FALSE(session.FileExists("chess.lst"));
}

TEST_F(GameFilesInTerminal, FilesThatCannotBeReadOrWrittenAreReported) {
    StartGame();
    Enter("force e4");
    EnterAndExpectMessage("get", "File name:");
    EnterAndExpectMessage("no.such.game", "Load failed");
    EXPECT_EQ(Piece("e4"), "P");
    EXPECT_EQ(Piece("e2"), kDarkShade);

    // A folder that cannot take the file: a name that is a folder (which
    // not even the superuser can open as a file), a missing folder, a full
    // device, and a folder without write permission.
    ASSERT_EQ(mkdir(session.PathOf("sub").c_str(), 0700), 0);
    for (const char* name : {"sub", "missing/chess.000", "/dev/full"}) {
        EnterAndExpectMessage("save", "File name:");
        EnterAndExpectMessage(name, "Not saved");
    }
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(session.PathOf("sub").c_str(), 0500), 0);
        EnterAndExpectMessage("save", "File name:");
        EnterAndExpectMessage("sub/chess.000", "Not saved");
    }
    EnterAndExpectMessage("list", "List file? (y/n):");
    EnterAndExpectMessage("y", "List file name:");
    EnterAndExpectMessage("sub", "Cannot Write:sub");
    EnterAndExpectMessage("list", "List file? (y/n):");
    EnterAndExpectMessage("y", "List file name:");
    EnterAndExpectMessage("/dev/full", "Cannot Write:/dev/full");
    Quit();
}

TEST_F(GameFilesInTerminal, ADamagedFileIsRefusedAndTheGameGoesOnAsItWas) {
    StartGame();
    Save("start.game");
    const std::vector<std::string> start = Lines(*session.ReadFile("start.game"));
    Enter("force e4");
    const struct {
        const char* name;
        int line;
        const char* text;
    } cases[] = {
        {"a second White king", 4 + 44, "1537 0"},
        {"kind 7", 4 + 44, "1793 0"},
        // A White knight on e6 checks the computer's king, and the human is to move.
        {"the side not to move in check", 4 + 55, "513 0"},
        {"the human and the computer on one side", 0, "1 1 1"},
        {"a record square beyond j8", -1, "3152 0 0 0 0 0 0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = start;
        if (c.line >= 0) {
            lines[static_cast<std::size_t>(c.line)] = c.text;
        } else {
            lines.push_back(c.text);
        }
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        session.WriteFile("damaged.game", text);
        EnterAndExpectMessage("get", "File name:");
        EnterAndExpectMessage("damaged.game", "Load failed");
        EXPECT_EQ(Piece("e4"), "P") << c.name;
        EXPECT_EQ(Piece("e5"), kLightShade) << c.name;
    }
    // The game as it is, saved, with its one ply (e2e4) claiming to have
    // taken a man of no kind: taking it back would leave such a man on e4.
    Save("e4.game");
    std::vector<std::string> lines = Lines(*session.ReadFile("e4.game"));
    ASSERT_EQ(lines.size(), 85u);
    ASSERT_EQ(lines.back().substr(0, 5), "3618 ");
    ASSERT_EQ(lines.back().back(), '0');
    lines.back().back() = '1';
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    session.WriteFile("damaged.game", text);
    EnterAndExpectMessage("get", "File name:");
    EnterAndExpectMessage("damaged.game", "Load failed");
    // Black is still to move in the game as it was.
    Enter("e5");
    EXPECT_EQ(Piece("e5"), "P");
    EXPECT_FALSE(White("e5"));
    Quit();
}

// Under a time control the clock fields show each side's time left in the
// game just loaded, not the time of the game it replaced.
TEST_F(GameFilesInTerminal, ALoadedGameShowsItsOwnClocksAtOnce) {
    StartGame();
    Save("start.game");
    std::vector<std::string> lines = Lines(*session.ReadFile("start.game"));
    lines[3] = "754 1325 38 39";
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    session.WriteFile("clock.game", text);
    Load("clock.game");
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.TextAt(65, 23, 5), "12:34") << session.ScreenDump();  // White, the human
    EXPECT_EQ(session.TextAt(65, 2, 5), "22: 5") << session.ScreenDump();   // Black, the computer
    Quit();
}

TEST_F(GameFilesInTerminal, ClockFieldsNoGameWritesAreRefusedAndTheExtremesArePlayedOn) {
    StartGame();
    Save("start.game");
    std::vector<std::string> lines = Lines(*session.ReadFile("start.game"));
    auto write = [&](const char* control, const char* clocks) {
        lines[2] = control;
        lines[3] = clocks;
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        session.WriteFile("clock.game", text);
    };
    // Under a control, four moves overdrawn and the lowest 32-bit clock: the
    // budget once divided that number by -1.
    write("1 1", "-2147483648 -2147483648 -4 -4");
    EnterAndExpectMessage("get", "File name:");
    EnterAndExpectMessage("clock.game", "Load failed");

    // The most a game can run its clocks down: loaded, and the computer
    // still answers a move.
    write("1 1", "-1966080 -1966080 -4 -4");
    Load("clock.game");
    Enter("depth 2");
    ASSERT_TRUE(session.TypeLine("e2e4"));
    ASSERT_TRUE(session.WaitForTextAt(53, 17, "My move is: ")) << session.ScreenDump();
    ASSERT_TRUE(session.WaitForTextAt(53, 19, "Your move is?")) << session.ScreenDump();
    EXPECT_TRUE(session.Running());
    Quit();
}

}  // namespace
