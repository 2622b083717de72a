// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/command_interpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "board/flags.h"
#include "board/notation.h"
#include "console/new_game.h"
#include "console_fixture.h"

namespace {

constexpr const char* kStart =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";

class CommandTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        SetPosition(kStart);
    }
    // Runs one human turn on the given input.
    void Turn(const std::string& input) {
        SetInputTextForTest(input);
        AwaitCommand();
    }
    std::string Word() {
        char word[kMaxWordLength + 1];
        if (ReadWord(word, sizeof word) != InputStatus::kOk) return "<none>";
        return word;
    }
};

TEST_F(CommandTest, SettingsPromptsStoreANumberWithinTheSettingsRange) {
    const struct {
        const char* input;
        const char* prompt;
        int16_t* setting;
        int16_t expected;  // what the setting holds afterwards
    } cases[] = {
        {"Awindow 120", "Awindow= ", &Awindow, 120},
        {"Awindow 0", "Awindow= ", &Awindow, 0},
        {"Bwindow -5", "Bwindow= ", &Bwindow, 90},
        {"Bwindow 10000", "Bwindow= ", &Bwindow, 90},
        {"problem 3", "Enter moves Cmptr should", &mateThreshold, 9994},
        {"problem 500", "Enter moves Cmptr should", &mateThreshold, 9000},
        {"problem 0", "Enter moves Cmptr should", &mateThreshold, 9000},
        {"problem 20000", "Enter moves Cmptr should", &mateThreshold, 9000},
        {"depth 12", "depth= ", &depthLimit, 12},
        {"depth 16", "depth= ", &depthLimit, 16},
        {"depth 17", "depth= ", &depthLimit, 6},
        {"depth 0", "depth= ", &depthLimit, 6},
        // Once wrapped into 16 bits this stored -6145.
        {"depth 99999999999", "depth= ", &depthLimit, 6},
        {"depth 65548", "depth= ", &depthLimit, 6},
        {"contempt 25", "contempt= ", &contempt, 25},
        {"contempt -8999", "contempt= ", &contempt, -8999},
        {"contempt 9000", "contempt= ", &contempt, 0},
        {"xwndw 150", "xwndw= ", &ev.xwndw, 150},
        {"xwndw 32768", "xwndw= ", &ev.xwndw, 90},
    };
    for (const auto& c : cases) {
        SetUp();
        Awindow = Bwindow = ev.xwndw = 90;
        depthLimit = 6;
        contempt = 0;
        mateThreshold = 9000;
        Turn(std::string(c.input) + "\nquit\n");
        EXPECT_EQ(*c.setting, c.expected) << c.input;
        const std::string bytes = TakeCapturedOutput();
        EXPECT_NE(bytes.find(std::string("\x1b[6;53H") + c.prompt), std::string::npos) << c.input;
        EXPECT_EQ(flags.quit, 1) << c.input;  // the number was read, not taken as a word
    }
}

TEST_F(CommandTest, ANonNumberAnswerIsReadAsTheNextWord) {
    depthLimit = 6;
    Turn("depth post quit\n");
    EXPECT_EQ(depthLimit, 6);
    EXPECT_EQ(flags.post, 1);
    EXPECT_EQ(flags.quit, 1);
}

TEST_F(CommandTest, SwitchCommandsToggle) {
    const struct {
        const char* word;
        int16_t* sw;
    } cases[] = {
        {"post", &flags.post},        {"hash", &flags.hash},   {"beep", &flags.beep},
        {"easy", &flags.easy},        {"force", &flags.force}, {"reverse", &flags.reverse},
        {"coords", &showCoordinates}, {"rv", &reverseVideo},
    };
    for (const auto& c : cases) {
        SetUp();
        const int16_t before = *c.sw;
        Turn(std::string(c.word) + " quit");
        EXPECT_EQ(*c.sw, before ? 0 : 1) << c.word;
        Turn(std::string(c.word) + " quit");
        EXPECT_EQ(*c.sw, before) << c.word;
    }
}

TEST_F(CommandTest, TurnEndingCommandsSetTheRoles) {
    const struct {
        const char* word;
        Side toMove;
        Side computer;
    } cases[] = {
        // "go" gives the computer the side to move.
        {"go", kWhite, kWhite},    {"go", kBlack, kBlack},    {"switch", kBlack, kBlack},
        {"white", kBlack, kWhite}, {"black", kBlack, kBlack}, {"black", kWhite, kBlack},
    };
    for (const auto& c : cases) {
        SetUp();
        firstMover = c.toMove;
        computer = opposite[c.toMove];
        opponent = c.toMove;
        iterationDepth = 5;
        // go leaves force mode on, and force mode would hand the roles over.
        flags.force = std::string(c.word) != "go";
        Turn(std::string(c.word) + " post");
        EXPECT_EQ(flags.quit, 0) << c.word;
        EXPECT_EQ(computer, c.computer) << c.word;
        EXPECT_EQ(opponent, opposite[c.computer]) << c.word;
        EXPECT_EQ(flags.post, 0) << c.word;  // the turn ended before "post"
        EXPECT_EQ(Word(), "post") << c.word;
        if (std::string(c.word) != "go") {
            EXPECT_EQ(flags.force, 0) << c.word;
            EXPECT_EQ(iterationDepth, 0) << c.word;
        }
    }
}

// "go" gives the computer the side to move, and force mode hands the roles
// over as after a move: the human still enters the side to move's move.
TEST_F(CommandTest, GoInForceModeLeavesTheHumanTheSideToMove) {
    flags.force = 1;
    Turn("go");
    EXPECT_EQ(computer, kBlack);
    EXPECT_EQ(opponent, kWhite);
    Turn("e4");
    EXPECT_EQ(pos.color[Sq("e4")], kWhite);
    EXPECT_EQ(opponent, kBlack);
}

TEST_F(CommandTest, ForceModeEntersMovesForBothSides) {
    Turn("force e4 e5");
    EXPECT_EQ(flags.force, 1);
    EXPECT_EQ(pos.board[Sq("e4")], kPawn);
    EXPECT_EQ(opponent, kBlack);  // the next word is Black's move
    AwaitCommand();
    EXPECT_EQ(pos.board[Sq("e5")], kPawn);
    EXPECT_EQ(pos.color[Sq("e5")], kBlack);
    EXPECT_EQ(opponent, kWhite);
    EXPECT_EQ(pos.gameLength, 2);
    EXPECT_EQ(Panel(14), " 1:   Black");
}

// Once the game is over a typed move is refused, until a take-back, a new
// game or the editor gives a game in progress (loading: game files' tests).
TEST_F(CommandTest, AfterTheGameIsOverTypedMovesWaitForAGameInProgress) {
    const struct {
        const char* words;
        const char* move;  // then accepted
        const char* square;
        Side mover;
    } cases[] = {
        {"undo", "e4", "e4", kWhite}, {"new", "e4", "e4", kWhite}, {"edit .", "d5", "d5", kBlack}};
    for (const auto& c : cases) {
        SetUp();
        level = 5;  // a new game asks for no level
        Turn("force e4 force");
        ASSERT_EQ(pos.gameLength, 1);
        ASSERT_EQ(opponent, kBlack);
        flags.gameOver = 1;
        TakeCapturedOutput();
        Turn("d5 quit");
        // The message line says so (and is wiped as the turn ends).
        EXPECT_NE(TakeCapturedOutput().find("\x1b[6;53HGame over"), std::string::npos) << c.words;
        EXPECT_EQ(pos.color[Sq("d5")], kNeutral) << c.words;
        EXPECT_EQ(pos.gameLength, 1) << c.words;
        Turn(std::string(c.words) + " quit");
        EXPECT_EQ(flags.gameOver, 0) << c.words;
        Turn(c.move);
        EXPECT_EQ(pos.board[Sq(c.square)], kPawn) << c.words;
        EXPECT_EQ(pos.color[Sq(c.square)], c.mover) << c.words;
    }
}

// "both" lets the computer move for the human's side only while the game
// goes on and that side is to move.
TEST_F(CommandTest, BothPlaysNothingOnceTheGameIsOver) {
    level = 5;
    depthLimit = 1;
    flags.gameOver = 1;
    Turn("both");
    EXPECT_EQ(flags.bothSides, 1);
    EXPECT_EQ(pos.gameLength, 0);
}

// In force mode the human enters the moves of the side to move, also after a
// turn that a command ended without a move.
TEST_F(CommandTest, InForceModeATurnEndedWithoutAMoveLeavesTheHumanTheSideToMove) {
    level = 5;
    depthLimit = 1;
    Turn("force e4");
    ASSERT_EQ(opponent, kBlack);
    flags.gameOver = 1;
    Turn("both");  // plays nothing: the game is over
    EXPECT_EQ(pos.gameLength, 1);
    EXPECT_EQ(opponent, kBlack);
    EXPECT_EQ(computer, kWhite);
}

TEST_F(CommandTest, AMoveEndsTheTurnAndLeavesTheRestOfTheLine) {
    Turn("e4 post\n");
    EXPECT_EQ(pos.board[Sq("e4")], kPawn);
    EXPECT_EQ(flags.post, 0);
    EXPECT_EQ(Word(), "post");
}

TEST_F(CommandTest, AMoveOtherThanTheExpectedOneDropsTheSearchState) {
    hintMove = MakeMoveWord(Sq("d2"), Sq("d4"));
    iterationDepth = 4;
    ponderCredit = 0;
    Turn("d4");
    EXPECT_EQ(iterationDepth, 4);
    SetUp();
    hintMove = MakeMoveWord(Sq("d2"), Sq("d4"));
    iterationDepth = 4;
    Turn("e4");
    EXPECT_EQ(iterationDepth, 0);
}

TEST_F(CommandTest, WordsThatAreNeitherMovesNorCommandsChangeNothing) {
    const std::string before = WriteFen(kWhite);
    Turn(std::string(200, 'x') + " Quit QUIT e5 " + std::string(79, 'y') + " quit");
    EXPECT_EQ(flags.quit, 1);
    EXPECT_EQ(WriteFen(kWhite), before);
    EXPECT_EQ(pos.gameLength, 0);
}

// A word that is no move and no command once changed nothing without a word
// either; now the message line says what became of it, until the next word.
// (The end of the input ends the turn here, which erases the message: the
// output shows it was written.)
TEST_F(CommandTest, AWordThatIsNeitherAMoveNorACommandGetsAMessage) {
    const std::string tooLong(90, 'x');
    const struct {
        const char* fen;
        const char* word;
        const char* message;
    } cases[] = {
        {kStart, "e5", "Not a legal move: e5"},
        {kStart, "Nxf3+", "Not a legal move: Nxf3+"},
        {kStart, "e2e5", "Not a legal move: e2e5"},
        {kStart, "lvel", "Unknown command: lvel"},
        {kStart, "Quit", "Unknown command: Quit"},
        {kStart, "supercalifragilistic", "Unknown command: supercalif"},
        {kStart, tooLong.c_str(), "Unknown command: too long"},
        {kStart, "o-o", "Castling not possible now"},
        {kStart, "O-O-O", "Castling not possible now"},
        // The king's side is free, but the king has moved.
        {"r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w kq - 0 1", "O-O", "Castling not possible now"},
        {"r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1", "0-0", "Castling is written O-O"},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        const std::string before = WriteFen(kWhite);
        TakeCapturedOutput();
        Turn(std::string(c.word) + "\n");
        const std::string out = TakeCapturedOutput();
        EXPECT_NE(out.find(std::string("\x1b[6;53H") + c.message + "\x1b[K"), std::string::npos)
            << c.word << ": " << out;
        EXPECT_EQ(WriteFen(kWhite), before) << c.word;
        EXPECT_EQ(pos.gameLength, 0) << c.word;
    }
    // Refused moves keep their own messages, and commands and moves none.
    SetUp();
    TakeCapturedOutput();
    Turn("undo post post Nh3 Kf2 quit");
    EXPECT_EQ(pos.gameLength, 1);
    const std::string out = TakeCapturedOutput();
    EXPECT_EQ(out.find("Not a legal"), std::string::npos) << out;
    EXPECT_EQ(out.find("Unknown"), std::string::npos) << out;
}

TEST_F(CommandTest, TheEndOfInputQuitsAndEveryLaterTurnQuitsAtOnce) {
    Turn("post");
    EXPECT_EQ(flags.post, 1);
    EXPECT_EQ(flags.quit, 1);
    EXPECT_EQ(inputEnded, 1);
    flags.quit = 0;
    AwaitCommand();
    EXPECT_EQ(flags.quit, 1);
}

TEST_F(CommandTest, TheEndOfInputAtAPromptQuitsWithTheSettingUnchanged) {
    for (const char* command : {"depth", "problem", "debug"}) {
        SetUp();
        depthLimit = 6;
        mateThreshold = 9000;
        Turn(command);
        EXPECT_EQ(flags.quit, 1) << command;
        EXPECT_EQ(inputEnded, 1) << command;
        EXPECT_EQ(depthLimit, 6) << command;
        EXPECT_EQ(mateThreshold, 9000) << command;
    }
}

// The terminal echoes a typed line behind its prompt; a line that runs past
// the right edge continues over the board, which is then drawn again. So is
// it after the mate-search prompt, which is wider than the panel itself.
TEST_F(CommandTest, TheBoardIsDrawnAgainAfterAnEchoPastTheRightEdge) {
    const struct {
        const char* what;
        const char* input;
        bool typed;  // at the terminal, which echoes it
        bool redrawn;
    } cases[] = {
        {"a move", "e4\n", true, false},
        {"14 characters fit behind the prompt", "12345678901234\n", true, false},
        {"15 do not", "123456789012345\n", true, true},
        {"several words on a line", "force e4 e5 Nf3 Nc6\n", true, true},
        {"the same line from a pipe", "force e4 e5 Nf3 Nc6\n", false, false},
        {"an answer that fits behind depth= ", "depth\n123456789012345678901\n", true, false},
        {"one that does not", "depth\n1234567890123456789012\n", true, true},
        {"the mate-search prompt", "problem 3\n", false, true},
        // No such file: the load fails, and only a long echo redraws the board.
        {"a file name that fits behind File name: ", "get\nno-such-game-17ch\n", true, false},
        {"one that does not", "get\nno-such-game-18chr\n", true, true},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.typed) {
            SetTypedTextForTest(c.input);
        } else {
            SetInputTextForTest(c.input);
        }
        AwaitCommand();
        while (!flags.quit) AwaitCommand();  // the rest of the input, to its end
        const std::string bytes = TakeCapturedOutput();
        EXPECT_EQ(bytes.find("Varno Chess (modified)") != std::string::npos, c.redrawn) << c.what;
    }
}

// Ten minutes idle at the prompt were once counted as the computer's time,
// so "both" and "go" stopped after the first iteration. With the clock
// standing still from the command on, the search runs to its depth limit.
TEST_F(CommandTest, APauseAtThePromptIsNotTheComputersTime) {
    for (const char* word : {"go", "both"}) {
        SetUp();
        depthLimit = 3;
        CheckClock(1);  // the end of the last move
        AdvanceClockForTest(600);
        Turn(std::string(word) + "\n");
        if (std::string(word) == "go") ChooseComputerMove(computer, 1);
        ASSERT_EQ(pos.gameLength, 1) << word;
        EXPECT_EQ(gameRecord[1].depth, 3) << word;
        EXPECT_EQ(gameRecord[1].time, 0) << word;
    }
}

TEST_F(CommandTest, RandomStaysOnUntilANewGame) {
    Turn("random random quit");
    EXPECT_EQ(ev.randomSpread, 6);
    Turn("new quit");
    EXPECT_EQ(ev.randomSpread, 0);
}

TEST_F(CommandTest, TheSummaryListsTheCommandsAndTheSettings) {
    level = 4;
    flags.hash = 0;
    ev.randomSpread = 6;
    depthLimit = 9;
    Turn("switch");  // the computer now plays White
    TakeCapturedOutput();
    Turn("help quit");
    const std::string bytes = TakeCapturedOutput();
    // The summary screen lies between its own erase and the board's.
    const std::size_t first = bytes.find("\x1b[2J");
    const std::size_t second = bytes.find("\x1b[2J", first + 1);
    ASSERT_NE(second, std::string::npos);
    ScreenModel s;
    s.Play(bytes.substr(first, second - first));
    const char* lines[] = {
        "CHESS command summary",
        "g1f3     move from g1 to f3      quit      Exit Chess",
        "Nf3      move knight to f3       beep      on/off",
        "o-o      castle king side        easy      on/off",
        "o-o-o    castle queen side       hash      on/off",
        "bd       redraw board            reverse   board display",
        "list     game to chess.lst       test      test speed",
        "undo     undo last ply           remove    take back a move",
        "edit     edit board              force     enter game moves",
        "switch   sides with computer     both      computer match",
        "white    computer plays white    black     computer plays black",
        "depth    set search depth        level     select level",
        "post     principle variation     hint      suggest a move",
        "save     game to file            get       game from file",
        "random   randomize play          new       start new game",
        "rv       toggle reverse video    coords    toggle coords",
        "p        show coordinate values",
    };
    for (int i = 0; i < 17; ++i) EXPECT_EQ(s.Line(i + 1), lines[i]) << i;
    EXPECT_NE(bytes.find("test speed \r\n"), std::string::npos);  // with its blank
    EXPECT_EQ(s.Text(10, 21, 15), "Computer: White");
    EXPECT_EQ(s.Text(10, 22, 15), "Opponent: Black");
    EXPECT_EQ(s.Text(10, 23, 8), "Level: 4");
    EXPECT_EQ(s.Text(10, 24, 13), "Easy mode: ON");
    EXPECT_EQ(s.Text(40, 21, 8), "Depth: 9");
    EXPECT_EQ(s.Text(40, 22, 10), "Random: ON");
    EXPECT_EQ(s.Text(40, 23, 24), "Transposition table: OFF");
    // Then the board again.
    ScreenModel after;
    after.Play(bytes.substr(second));
    EXPECT_EQ(after.At(3, 23), "R");
}

TEST_F(CommandTest, ThinkingOnTheHumansTimeLeavesThePositionAsItWas) {
    hintMove = MakeMoveWord(Sq("e2"), Sq("e4"));
    flags.easy = 0;
    pos.epSquare = 45;
    const std::string before = WriteFen(kWhite);
    AdvanceClockForTest(0);
    Turn("quit");
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(pos.board[Sq("e2")], kPawn);
    EXPECT_EQ(pos.color[Sq("e4")], kNeutral);
    EXPECT_EQ(pos.epSquare, 45);
    EXPECT_EQ(WriteFen(kWhite), before);
    EXPECT_EQ(ponderCredit, 0);
}

class NewGameTest : public ConsoleTest {};

TEST_F(NewGameTest, PutsSwitchesSettingsRolesAndBoardBackButKeepsTheDisplaySwitches) {
    SetPosition("5k4/10/10/10/10/10/10/5K4 b - - 0 1");
    flags = Flags{1, 1, 1, 1, 1, 0, 1, 0, 0, 1};
    reverseVideo = 1;
    showCoordinates = 0;
    ev.randomSpread = 6;
    Awindow = Bwindow = ev.xwndw = 10;
    depthLimit = 2;
    contempt = 7;
    mateThreshold = 9990;
    pos.gameLength = 9;
    pos.lastIrreversible = 5;
    pos.castled[kWhite] = 1;
    pos.moveCount[Sq("f1")] = 3;
    moveBuffer[1999].from = 5;
    moveBuffer[1999].score = 77;
    StartNewGame();
    EXPECT_EQ(
        flags.gameOver + flags.post + flags.quit + flags.reverse + flags.bothSides + flags.force,
        0);
    EXPECT_EQ(flags.beep + flags.easy + flags.hash, 3);
    EXPECT_EQ(flags.timeUp, 1);  // not touched
    EXPECT_EQ(reverseVideo, 1);
    EXPECT_EQ(showCoordinates, 0);
    EXPECT_EQ(ev.randomSpread, 0);
    EXPECT_EQ(Awindow + Bwindow + ev.xwndw, 270);
    EXPECT_EQ(depthLimit, 6);
    EXPECT_EQ(contempt, 0);
    EXPECT_EQ(mateThreshold, 9000);
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(pos.lastIrreversible, 1);
    EXPECT_EQ(pos.castled[kWhite], 0);
    EXPECT_EQ(opponent, kWhite);
    EXPECT_EQ(computer, kBlack);
    EXPECT_EQ(moveBuffer[1999].from, 0);
    EXPECT_EQ(moveBuffer[1999].score, 77);
    for (int sq = 0; sq < kSquares; ++sq) {
        EXPECT_EQ(pos.board[sq], initialBoard[sq]) << sq;
        EXPECT_EQ(pos.color[sq], initialColor[sq]) << sq;
    }
    EXPECT_EQ(pos.moveCount[Sq("f1")], 0);
    EXPECT_EQ(pos.lastPiece[kWhite], 19);
    EXPECT_EQ(level, 5);  // no question asked
    EXPECT_EQ(inputEnded, 0);
    // The expected first reply is a legal move of White.
    FormatMove(static_cast<Square>(hintMove >> 8), static_cast<Square>(hintMove & 0xFF), 0);
    const std::string hint = moveText1;
    Move move = 0;
    EXPECT_EQ(ParseUserMove(hint.c_str(), 1, move), 1);
    // The whole screen is drawn: board, title, roles (in reverse video now).
    ScreenModel& s = Screen();
    EXPECT_EQ(s.At(3, 23), "R");
    EXPECT_FALSE(s.InverseAt(3, 23));
    EXPECT_EQ(s.Text(53, 10, 22), "Varno Chess (modified)");
}

TEST_F(NewGameTest, AsksForALevelOnlyWhenThereIsNeitherControlNorLevel) {
    level = 0;
    timeControlOn = 0;
    SetInputTextForTest("4\n");
    StartNewGame();
    EXPECT_EQ(timeControlOn, 1);
    EXPECT_EQ(periodClock.secondsLeft[kBlack], 1800);
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);

    // A control already in force starts a fresh period without asking.
    periodClock.movesLeft[kWhite] = 3;
    SetInputTextForTest("");
    StartNewGame();
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);
    EXPECT_EQ(inputEnded, 0);
}

}  // namespace
