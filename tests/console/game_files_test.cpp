// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/game_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/new_game.h"
#include "console/take_back.h"
#include "console_fixture.h"
#include "fen_fixture.h"

namespace {

// Everything a game file carries, to compare a game before and after.
struct GameState {
    int16_t board[kSquares];
    int16_t color[kSquares];
    int16_t moveCount[kSquares];
    int16_t castled[2];
    int16_t lastIrreversible;
    int16_t gameLength;
    GameRecord record[kGameRecordSize];
    Side computer;
    Side opponent;
    int16_t timeControlOn;
    int16_t moveOverhead;
    PeriodClock clock;
    uint32_t positionKey;

    static GameState Take() {
        GameState s;
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.board, pos.board, sizeof s.board);
        std::memcpy(s.color, pos.color, sizeof s.color);
        std::memcpy(s.moveCount, pos.moveCount, sizeof s.moveCount);
        std::memcpy(s.castled, pos.castled, sizeof s.castled);
        s.lastIrreversible = pos.lastIrreversible;
        s.gameLength = pos.gameLength;
        for (int i = 1; i <= pos.gameLength; ++i) s.record[i] = gameRecord[i];
        s.computer = ::computer;
        s.opponent = ::opponent;
        s.timeControlOn = ::timeControlOn;
        s.moveOverhead = ::moveOverhead;
        s.clock = periodClock;
        s.positionKey = pos.positionKey;
        return s;
    }
};

// The hashes are compared only where the keys stayed (a new game draws new
// ones).
void ExpectSameGame(const GameState& a, const GameState& b, const std::string& what,
                    bool sameKeys = true) {
    EXPECT_EQ(0, std::memcmp(a.board, b.board, sizeof a.board)) << what;
    EXPECT_EQ(0, std::memcmp(a.color, b.color, sizeof a.color)) << what;
    EXPECT_EQ(0, std::memcmp(a.moveCount, b.moveCount, sizeof a.moveCount)) << what;
    EXPECT_EQ(0, std::memcmp(a.castled, b.castled, sizeof a.castled)) << what;
    EXPECT_EQ(a.lastIrreversible, b.lastIrreversible) << what;
    ASSERT_EQ(a.gameLength, b.gameLength) << what;
    for (int i = 1; i <= a.gameLength; ++i) {
        EXPECT_EQ(0, std::memcmp(&a.record[i], &b.record[i], sizeof(GameRecord)))
            << what << " ply " << i;
    }
    EXPECT_EQ(a.computer, b.computer) << what;
    EXPECT_EQ(a.opponent, b.opponent) << what;
    EXPECT_EQ(a.timeControlOn, b.timeControlOn) << what;
    EXPECT_EQ(a.moveOverhead, b.moveOverhead) << what;
    EXPECT_EQ(0, std::memcmp(&a.clock, &b.clock, sizeof a.clock)) << what;
    if (sameKeys) {
        EXPECT_EQ(a.positionKey, b.positionKey) << what;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The tests run in a folder of their own, where the default names land.
class GameFileTest : public ConsoleTest {
  protected:
    // The load's pause was shown, and once its key came the message line was
    // cleared.
    bool LoadDone() {
        const std::string out = TakeCapturedOutput();
        screen_.Play(out);
        return out.find("\x1b[6;53HLoad done.  Press <Ret>") != std::string::npos &&
               Message().empty();
    }
    void SetUp() override {
        ConsoleTest::SetUp();
        char pattern[] = "/tmp/varno-gamefiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        ConsoleTest::TearDown();
    }
    std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    // Plays typed moves, handing the turn over after each as force mode does.
    void Play(const std::vector<const char*>& moves) {
        for (const char* text : moves) {
            Move move = 0;
            ASSERT_EQ(ParseUserMove(text, 0, move), 1) << text;
            computer = opponent;
            opponent = opposite[computer];
        }
    }
    // A game with both castlings, a promotion with capture and clock values.
    void PlayAGame() {
        SetPosition("r4k3r/pppppppppp/10/10/10/10/Pp8/R4K3R w KQkq - 0 1");
        Play({"o-o", "O-O-O", "a2a4", "b2a1m", "a5"});
        gameRecord[2].score = -35;
        gameRecord[2].depth = 4;
        gameRecord[2].nodes = 123456;
        gameRecord[2].time = 12;
        timeControlOn = 1;
        moveOverhead = 1;
        periodClock.secondsLeft[kWhite] = 1790;
        periodClock.secondsLeft[kBlack] = -4;
        periodClock.movesLeft[kWhite] = 37;
        periodClock.movesLeft[kBlack] = 38;
    }
    // Runs a command with the given typed input.
    void Run(void (*command)(), const std::string& input) {
        SetInputTextForTest(input);
        command();
    }
    std::string folder_;
    std::filesystem::path previous_;
};

TEST_F(GameFileTest, SavingAtTheStartWritesFourHeaderLinesAndEightySquares) {
    StartNewGame();
    TakeCapturedOutput();
    Run(SaveGameFile, "\n");  // no word: the default name
    const std::vector<std::string> lines = Lines(Read("chess.000"));
    ASSERT_EQ(lines.size(), 84u);
    EXPECT_EQ(lines[0], "2 1 1");  // computer Black, human White, stored plus one
    EXPECT_EQ(lines[1], "0 0");
    EXPECT_EQ(lines[2], "0 0");
    EXPECT_EQ(lines[3], "0 0 0 0");
    EXPECT_EQ(lines[4], "1025 0");       // a1: White rook, never moved
    EXPECT_EQ(lines[4 + 3], "2049 0");   // d1: White cardinal
    EXPECT_EQ(lines[4 + 6], "2305 0");   // g1: White marshal
    EXPECT_EQ(lines[4 + 14], "257 0");   // e2: White pawn
    EXPECT_EQ(lines[4 + 44], "0 0");     // e5: empty
    EXPECT_EQ(lines[4 + 64], "258 0");   // e7: Black pawn
    EXPECT_EQ(lines[4 + 75], "1538 0");  // f8: Black king
    const std::string shown = TakeCapturedOutput();
    EXPECT_NE(shown.find("\x1b[6;53HFile name: \x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HSaving chess.000\x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HSave done.  Press <Ret>\x1b[K"), std::string::npos);
}

// An empty line at a file prompt takes the default, which the row below the
// prompt names; a word left on the command's line answers it; the end of
// input saves, loads and lists nothing (it once saved under the default).
TEST_F(GameFileTest, FilePromptsTakeTheDefaultForAnEmptyLineAndNothingAtTheEnd) {
    const struct {
        const char* what;
        void (*command)();
        const char* input;
        const char* written;  // the file that exists afterwards, or ""
        const char* hint;
    } cases[] = {
        {"save, Enter", SaveGameFile, "\n", "chess.000", "Enter alone: chess.000"},
        {"save, blanks then Enter", SaveGameFile, "   \n", "chess.000", "Enter alone: chess.000"},
        {"save, a name", SaveGameFile, "mine\n", "mine", "Enter alone: chess.000"},
        {"save, end of input", SaveGameFile, "", "", "Enter alone: chess.000"},
        {"listing, Enter", WriteGameListing, "y\n\n", "chess.lst", "Enter alone: chess.lst"},
        {"listing, end of input", WriteGameListing, "y\n", "", "Enter alone: chess.lst"},
    };
    for (const auto& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            std::filesystem::remove(entry.path());
        inputEnded = 0;
        StartNewGame();
        TakeCapturedOutput();
        Run(c.command, c.input);
        const std::string shown = TakeCapturedOutput();
        EXPECT_NE(shown.find(std::string("\x1b[7;53H") + c.hint), std::string::npos) << c.what;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            ++files;
            EXPECT_EQ(entry.path().filename().string(), c.written) << c.what;
        }
        EXPECT_EQ(files, c.written[0] == '\0' ? 0 : 1) << c.what;
        EXPECT_EQ(inputEnded, c.written[0] == '\0' ? 1 : 0) << c.what;
    }
}

TEST_F(GameFileTest, AWordOnTheCommandsLineAnswersTheFilePrompt) {
    StartNewGame();
    SetInputTextForTest("save here\n");
    char word[kMaxWordLength + 1];
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    SaveGameFile();
    EXPECT_TRUE(std::filesystem::exists("here"));
    // The rest of the command's line, empty, is not taken for an empty answer.
    SetInputTextForTest("save\nthere\n");
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    SaveGameFile();
    EXPECT_TRUE(std::filesystem::exists("there"));
    EXPECT_FALSE(std::filesystem::exists("chess.000"));
}

TEST_F(GameFileTest, SaveLoadAndSaveAgainRestoresTheGameAndGivesTheSameFile) {
    PlayAGame();
    const GameState saved = GameState::Take();
    Run(SaveGameFile, "first.game\n");
    const std::string first = Read("first.game");
    EXPECT_EQ(Lines(first).size(), 84u + 5u);
    EXPECT_EQ(Lines(first)[0], "1 2 5");  // handed over five times: the human plays Black
    EXPECT_EQ(Lines(first)[3], "1790 -4 37 38");
    EXPECT_EQ(Lines(first)[84 + 1], std::to_string(75 * 256 + 72) + " -35 4 123456 12 0 2");

    StartNewGame();
    timeControlOn = 0;
    periodClock = PeriodClock{};
    TakeCapturedOutput();
    Run(LoadGameFile, "first.game\n");
    EXPECT_TRUE(LoadDone());
    ExpectSameGame(saved, GameState::Take(), "after loading", false);
    EXPECT_EQ(pos.board[Sq("i1")], kKing);
    EXPECT_EQ(pos.board[Sq("h1")], kRook);
    EXPECT_EQ(pos.board[Sq("c8")], kKing);
    EXPECT_EQ(pos.board[Sq("d8")], kRook);
    EXPECT_EQ(pos.board[Sq("a1")], kMarshal);
    EXPECT_EQ(pos.color[Sq("a1")], kBlack);
    EXPECT_EQ(pos.castled[kWhite], 1);
    EXPECT_EQ(pos.castled[kBlack], 1);
    EXPECT_EQ(iterationDepth, 0);
    // The whole board was drawn again.
    EXPECT_EQ(Screen().At(43, 23), "K");  // i1

    Run(SaveGameFile, "second.game\n");
    EXPECT_EQ(Read("second.game"), first);
}

TEST_F(GameFileTest, ALoadedGameKeepsTheEnPassantRightOfItsLastPly) {
    SetPosition(kStartFen);
    Play({"h2h4", "b7b6", "h4h5", "g7g5"});
    Run(SaveGameFile, "double.game\n");
    StartNewGame();
    Run(LoadGameFile, "double.game\n");
    ASSERT_TRUE(LoadDone());
    EXPECT_EQ(pos.epSquare, Sq("g6"));
    Move move = 0;
    ASSERT_EQ(ParseUserMove("h5g6", 0, move), 1);
    EXPECT_EQ(pos.color[Sq("g5")], kNeutral);
}

TEST_F(GameFileTest, APositiveTimeForWhiteSwitchesTheTimeControlOnWhenLoading) {
    StartNewGame();
    Run(SaveGameFile, "start.game\n");
    std::vector<std::string> lines = Lines(Read("start.game"));
    lines[3] = "-20 0 0 0";  // the human's moves charged without a control
    Write("negative.game", Join(lines));
    lines[3] = "300 300 10 10";
    Write("positive.game", Join(lines));

    Run(LoadGameFile, "negative.game\n");
    EXPECT_EQ(timeControlOn, 0);
    Run(LoadGameFile, "positive.game\n");
    EXPECT_EQ(timeControlOn, 1);
    EXPECT_EQ(periodClock.movesLeft[kBlack], 10);
}

struct DamageCase {
    const char* name;
    int line;             // 0-based line of the saved file to change, or -1 to cut
    const char* replace;  // its new text ("" with line -1: keep `line` lines)
    int keep;             // with line -1: how many lines to keep
};

TEST_F(GameFileTest, ALoadedGameIsAGameInProgress) {
    PlayAGame();
    Run(SaveGameFile, "game.game\n");
    flags.gameOver = 1;
    Run(LoadGameFile, "game.game\n");
    EXPECT_TRUE(LoadDone());
    EXPECT_EQ(flags.gameOver, 0);
}

TEST_F(GameFileTest, ADamagedFileIsRefusedAndTheGameStaysAsItWas) {
    PlayAGame();
    Run(SaveGameFile, "good.game\n");
    const std::vector<std::string> good = Lines(Read("good.game"));
    ASSERT_EQ(good.size(), 89u);
    ASSERT_EQ(good[86].substr(0, 5), "2590 ");  // ply 3: a2a4
    const int e4 = 4 + 34;                      // the line of an empty square
    const DamageCase cases[] = {
        {"header cut short", -1, "", 1},
        {"header number missing", 3, "1790 -4 37", 0},
        {"square lines cut short", -1, "", 60},
        {"square number missing at the end", -1, "", 83},
        {"computer and human on one side", 0, "1 1 5", 0},
        {"a side code beyond Black", 0, "3 1 5", 0},
        {"a header number beyond 16 bits", 1, "70000 1", 0},
        // The clock fields: the control and the overhead are switches, and no
        // clock runs beyond the longest control period either way.
        {"a time control of 2", 2, "2 1", 0},
        {"an overhead of -1", 2, "1 -1", 0},
        {"the lowest 32-bit clock", 3, "-2147483648 -4 37 38", 0},
        {"a clock beyond the longest period", 3, "1790 1966081 37 38", 0},
        {"a clock overdrawn beyond it", 3, "-1966081 -4 37 38", 0},
        // The repetition count would walk the record back below its start.
        {"a negative last irreversible ply", 0, "1 2 -300", 0},
        {"a last irreversible ply past the record", 0, "1 2 512", 0},
        {"kind 7 on a square", e4, "1793 0", 0},
        {"kind 10 on a square", e4, "2561 0", 0},
        {"side code 3", e4, "1027 0", 0},
        {"an empty square given a side", e4, "1 0", 0},
        {"a man without a side", e4, "1024 0", 0},
        {"a negative square number", e4, "-1 0", 0},
        {"a second Black king", e4, "1538 0", 0},
        {"a record square beyond j8", 84, "3152 0 0 0 0 0 1", 0},
        {"a record move beyond 16 bits", 84, "70000 0 0 0 0 0 1", 0},
        {"a captured kind 7", 85, "19272 0 0 0 0 7 1", 0},
        {"a captured king", 85, "19272 0 0 0 0 6 1", 0},
        {"a captured man without a side", 85, "19272 0 0 0 0 1 0", 0},
        // Only a castling records a side with no kind taken (the side that
        // castled); a2a4 with one would leave a man of no kind on a4 when
        // taken back.
        {"a captured kind 0 of White", 86, "2590 0 0 0 0 0 1", 0},
        {"a captured kind 0 of Black", 86, "2590 0 0 0 0 0 2", 0},
    };
    for (const DamageCase& c : cases) {
        std::vector<std::string> lines = good;
        if (c.line < 0) {
            lines.resize(static_cast<std::size_t>(c.keep));
        } else {
            lines[static_cast<std::size_t>(c.line)] = c.replace;
        }
        Write("damaged.game", Join(lines));
        const GameState before = GameState::Take();
        TakeCapturedOutput();
        Run(LoadGameFile, "damaged.game\n");
        EXPECT_EQ(Message(), "Load failed") << c.name;
        ExpectSameGame(before, GameState::Take(), c.name);
    }
}

TEST_F(GameFileTest, BoardsAndRecordsTheGameCannotHoldAreRefused) {
    StartNewGame();
    Run(SaveGameFile, "start.game\n");
    const std::vector<std::string> start = Lines(Read("start.game"));
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> changes;
        std::vector<const char*> added;  // record lines
    } cases[] = {
        {"no White king", {{4 + 5, "0 0"}}, {}},
        {"two White kings", {{4 + 25, "1537 0"}}, {}},
        {"21 White men", {{4 + 25, "257 0"}}, {}},
        // A White knight on e6 checks Black, the computer, with the human to move.
        {"the side not to move in check", {{4 + 55, "513 0"}}, {}},
        // Taking back this capture would put a 21st White man on a4.
        {"a record that would give White a 21st man", {}, {"5150 0 0 0 0 1 1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = start;
        for (const auto& [line, text] : c.changes) lines[static_cast<std::size_t>(line)] = text;
        for (const char* text : c.added) lines.push_back(text);
        Write("damaged.game", Join(lines));
        const GameState before = GameState::Take();
        Run(LoadGameFile, "damaged.game\n");
        EXPECT_EQ(Message(), "Load failed") << c.name;
        ExpectSameGame(before, GameState::Take(), c.name);
    }
}

TEST_F(GameFileTest, TheRecordEndsAtTheFirstIncompleteLineAndAt511Plies) {
    StartNewGame();
    Run(SaveGameFile, "start.game\n");
    std::vector<std::string> lines = Lines(Read("start.game"));
    // i1-h3 and back, i8-h6 and back: a game that can go on for ever.
    const char* cycle[] = {"2075 0 0 0 1 0 0", "20025 0 0 0 1 0 0", "6920 0 0 0 1 0 0",
                           "14670 0 0 0 1 0 0"};
    std::vector<std::string> cut = lines;
    cut.push_back(cycle[0]);
    cut.push_back(cycle[1]);
    cut.push_back("6920 0 0");  // incomplete
    cut.push_back(cycle[3]);
    Write("cut.game", Join(cut));
    Run(LoadGameFile, "cut.game\n");
    EXPECT_TRUE(LoadDone());
    EXPECT_EQ(pos.gameLength, 2);

    std::vector<std::string> longGame = lines;
    for (int i = 0; i < 600; ++i) longGame.push_back(cycle[i % 4]);
    Write("long.game", Join(longGame));
    Run(LoadGameFile, "long.game\n");
    EXPECT_TRUE(LoadDone());
    EXPECT_EQ(pos.gameLength, 511);
    EXPECT_EQ(gameRecord[511].move, 6920);  // ply 511: the third of a cycle, h3-i1
}

TEST_F(GameFileTest, TheRecordFollowsTheBoardsNumbersOnTheLastSquaresLine) {
    StartNewGame();
    Run(SaveGameFile, "start.game\n");
    const std::vector<std::string> lines = Lines(Read("start.game"));
    const std::string e2e4 = "3618 0 0 0 2 0 0";
    const std::string e7e5 = "16428 -35 4 123456 12 0 0";
    const struct {
        const char* name;
        std::string lastSquare;  // the line of j8
        std::vector<std::string> record;
        int16_t plies;
    } cases[] = {
        {"blanks only", "1026 0  \r", {e2e4, e7e5}, 2},
        {"the first entry", "1026 0 " + e2e4, {e7e5}, 2},
        {"an incomplete first entry", "1026 0 3618 0 0", {e2e4, e7e5}, 0},
        {"no number", "1026 0 xyz", {e2e4, e7e5}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> file = lines;
        file[83] = c.lastSquare;
        for (const std::string& entry : c.record) file.push_back(entry);
        Write("joined.game", Join(file));
        Run(LoadGameFile, "joined.game\n");
        EXPECT_TRUE(LoadDone()) << c.name;
        ASSERT_EQ(pos.gameLength, c.plies) << c.name;
        if (c.plies == 2) {
            EXPECT_EQ(gameRecord[1].move, 3618) << c.name;
            EXPECT_EQ(gameRecord[2].move, 16428) << c.name;
            EXPECT_EQ(gameRecord[2].nodes, 123456) << c.name;
        }
        EXPECT_EQ(pos.board[Sq("j8")], kRook) << c.name;
    }
    // A first entry the game could not hold spoils the file like any other.
    std::vector<std::string> file = lines;
    file[83] = "1026 0 3152 0 0 0 0 0 0";
    Write("joined.game", Join(file));
    Run(LoadGameFile, "joined.game\n");
    EXPECT_EQ(Message(), "Load failed");
}

TEST_F(GameFileTest, FilesThatCannotBeOpenedOrWrittenAreReported) {
    PlayAGame();
    const GameState before = GameState::Take();
    Run(LoadGameFile, "missing.game\n");
    EXPECT_EQ(Message(), "Load failed");
    ExpectSameGame(before, GameState::Take(), "missing file");

    Run(SaveGameFile, "no/such/folder\n");
    EXPECT_EQ(Message(), "Not saved");
    Run(SaveGameFile, "/dev/full\n");  // a disk that is full
    EXPECT_EQ(Message(), "Not saved");
    Run(SaveGameFile, std::string(256, 'n') + "\n");  // longer than a name may be
    EXPECT_EQ(Message(), "Not saved");
    EXPECT_FALSE(std::filesystem::exists(std::string(255, 'n')));

    Run(WriteGameListing, "y no/such/folder\n");
    EXPECT_EQ(Message(), "Cannot Write:no/such/folder");
    Run(WriteGameListing, "y /dev/full\n");
    EXPECT_EQ(Message(), "Cannot Write:/dev/full");
}

TEST_F(GameFileTest, TheListingOfAThreePlyGameToTheByte) {
    SetPosition(kStartFen);
    Play({"e2e4", "e7e5", "g1f3"});
    gameRecord[1].time = 0;
    gameRecord[2].score = -35;
    gameRecord[2].depth = 4;
    gameRecord[2].nodes = 123456;
    gameRecord[2].time = 12;
    gameRecord[3].time = 3;
    TakeCapturedOutput();
    Run(WriteGameListing, "y\n\n");
    EXPECT_EQ(Read("chess.lst"),
              "\n"
              "       score  depth   nodes  time                score  depth   nodes  time\n"
              " e2e4      0      0       0     0          e7e5    -35      4  123456    12\n"
              " g1f3      0      0       0     3         ");
    const std::string shown = TakeCapturedOutput();
    EXPECT_NE(shown.find("\x1b[6;53HList file? (y/n):\x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HList file name:\x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HWriting:chess.lst\x1b[K"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[6;53HList file written\x1b[K"), std::string::npos);
}

TEST_F(GameFileTest, OnlyAnAnswerStartingWithYWritesTheListing) {
    SetPosition(kStartFen);
    const struct {
        const char* answer;
        bool writes;
    } cases[] = {{"y", true},  {"Y", true},   {"yes", true}, {"Yonder", true},
                 {"n", false}, {"no", false}, {"ja", false}, {"xy", false}};
    for (const auto& c : cases) {
        std::filesystem::remove("answer.lst");
        Run(WriteGameListing, std::string(c.answer) + " answer.lst\n");
        EXPECT_EQ(std::filesystem::exists("answer.lst"), c.writes) << c.answer;
    }
    // When the input has ended (the program then leaves and offers the
    // listing) the question is asked all the same and finds no answer.
    std::filesystem::remove("chess.lst");
    inputEnded = 1;
    TakeCapturedOutput();
    Run(WriteGameListing, "");
    EXPECT_EQ(TakeCapturedOutput(), "\x1b[6;53HList file? (y/n):\x1b[K");
    EXPECT_FALSE(std::filesystem::exists("chess.lst"));
    EXPECT_EQ(inputEnded, 1);
}

}  // namespace

// A file may name the sides the other way round from the moves of its
// record: here Black is to move after White's e2e4 and Black's a7a6. Taking
// a7a6 back then leaves White to move right after its own double step, and
// that step gives no en passant right: White's d2 pawn cannot take its own
// pawn on e4 by moving to e3.
TEST_F(GameFileTest, ATakeBackGivesNoEnPassantRightToTheSideThatMadeTheDoubleStep) {
    StartNewGame();
    Play({"e2e4", "a7a6"});
    Run(SaveGameFile, "sides.game\n");
    std::vector<std::string> lines = Lines(Read("sides.game"));
    ASSERT_EQ(lines[0].substr(0, 4), "2 1 ");
    lines[0].replace(0, 3, "1 2");
    Write("sides.game", Join(lines));
    Run(LoadGameFile, "sides.game\n");
    ASSERT_TRUE(LoadDone());

    TakeBackPly();
    ASSERT_EQ(opponent, kWhite);
    EXPECT_EQ(pos.epSquare, kNoSquare);
    Move move = 0;
    EXPECT_EQ(ParseUserMove("d2e3", 0, move), 0);
    EXPECT_EQ(pos.board[Sq("e4")], kPawn);
    EXPECT_EQ(pos.board[Sq("d2")], kPawn);
}

// A pawn that promoted and then stepped back and onto its last rank again
// is no pawn any more: a saved game with that path loads, and taking the
// last step back leaves the marshal a marshal.
TEST_F(GameFileTest, AManThatStoodOnTheLastRankIsNoPawnWhenItStepsThereAgain) {
    SetPosition("10/10/5k4/10/10/10/1P8/5K4 w - - 0 1");
    Play({"b2b4", "f6g6", "b4b5", "g6f6", "b5b6", "f6g6", "b6b7", "g6f6", "b7b8m", "f6g6",
          "b8b7", "g6f6", "b7b8"});
    Run(SaveGameFile, "promotion.game\n");
    StartNewGame();
    Run(LoadGameFile, "promotion.game\n");
    ASSERT_TRUE(LoadDone());
    ASSERT_EQ(pos.gameLength, 13);
    TakeBackPly();
    EXPECT_EQ(pos.board[Sq("b7")], kMarshal);
    EXPECT_EQ(pos.color[Sq("b7")], kWhite);
}
