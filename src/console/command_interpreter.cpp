// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/command_interpreter.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/flags.h"
#include "board/notation.h"
#include "console/announce.h"
#include "console/board_display.h"
#include "console/board_editor.h"
#include "console/clock.h"
#include "console/computer_move.h"
#include "console/game_files.h"
#include "console/input_end.h"
#include "console/levels.h"
#include "console/new_game.h"
#include "console/pgn.h"
#include "console/players.h"
#include "console/screen_redraw.h"
#include "console/status_panel.h"
#include "console/take_back.h"
#include "console/typed_moves.h"
#include "eval/evaluate.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "search/driver.h"

namespace {

// The state of one human turn.
struct CommandState {
    char word[kMaxWordLength + 1];  // the word just read
    int16_t done;                   // a move was played or a command handed the turn over
};
CommandState command;

void Toggle(int16_t& sw) {
    sw = sw == 0 ? 1 : 0;
}

// The board drawn afresh, and the panel's fields that the board's refresh
// leaves out, so the move number and the clocks are back at once.
void WholeScreen() {
    ClearScreen();
    RefreshBoard(0, 0, 1, 0);
    RedrawPanel();
    RedrawAnnouncement();
}

// After a take-back: the human is to move for the side the roles now give,
// and the computer's move and verdict of the moves taken back are gone.
void ShowTakenBack() {
    sideToMove = GameSideToMove();
    EraseAnnouncement();
    EraseSearchFields();
    RedrawPanel();
}

// Reads the answer to a settings prompt. Only a number within the
// setting's range changes it; a number out of range is read and refused,
// anything else stays unread for the next command word. The answer is not
// left standing on the message line.
void AskNumber(const char* prompt, int16_t& setting, int16_t low, int16_t high,
               int16_t (*convert)(int16_t)) {
    PutMessage(prompt);
    long answer = 0;
    TakeEchoedLineLength();
    const InputStatus status = ReadNumber(&answer);
    RedrawBoardAfterLongEcho(static_cast<int16_t>(kMessageColumn + std::strlen(prompt)));
    EraseMessage();
    if (status == InputStatus::kOk) {
        if (answer >= low && answer <= high) setting = convert(static_cast<int16_t>(answer));
    } else if (status == InputStatus::kEndOfInput) {
        NoteEndOfInput();
    }
}

int16_t AsTyped(int16_t n) {
    return n;
}

int16_t MateThresholdFor(int16_t moves) {
    return static_cast<int16_t>(10000 - 2 * moves);
}

// The computer takes a side; the main loop lets it move at once when that
// side is to move.
void GiveComputer(Side side) {
    computer = side;
    opponent = opposite[side];
    command.done = 1;
    flags.force = 0;
    iterationDepth = 0;
    ShowRoles();
}

void CommandBoard() {
    WholeScreen();
}
void CommandQuit() {
    flags.quit = 1;
}
void CommandPost() {
    Toggle(flags.post);
}
void CommandEdit() {
    BoardEditor();
}
// The computer takes the side to move; force mode stays as it is.
void CommandGo() {
    const int16_t force = flags.force;
    GiveComputer(GameSideToMove());
    flags.force = force;
}
void CommandHelp() {
    ShowCommandSummary();
}
void CommandForce() {
    Toggle(flags.force);
}
void CommandUndo() {
    if (pos.gameLength > 0) {
        TakeBackPly();
        ShowTakenBack();
    }
}
// The new game's move number is shown at once: the turn goes on, and
// "undo" with nothing to take back would leave its row blank.
void CommandNew() {
    StartNewGame();
    sideToMove = GameSideToMove();
    RedrawPanel();
}
void CommandList() {
    WriteGameListing();
}
void CommandLevel() {
    ChooseLevel();
}
void CommandHash() {
    Toggle(flags.hash);
}
void CommandBeep() {
    Toggle(flags.beep);
}
void CommandHint() {
    ShowHint();
}
void CommandBoth() {
    Toggle(flags.bothSides);
    iterationDepth = 0;
    // The computer plays the human's side at once, if that side is to move
    // in a game still going on; its time starts now, not at the last move.
    if (!flags.gameOver && GameSideToMove() == opponent) {
        StartComputersTime();
        PlayComputerMove(opponent);
    }
    command.done = 1;
}
void CommandReverse() {
    Toggle(flags.reverse);
    WholeScreen();
}
void CommandSwitch() {
    computer = opposite[computer];
    opponent = opposite[opponent];
    flags.force = 0;
    iterationDepth = 0;
    command.done = 1;
    ShowRoles();
}
void CommandWhite() {
    GiveComputer(kWhite);
}
void CommandBlack() {
    GiveComputer(kBlack);
}
void CommandRemove() {
    if (pos.gameLength > 1) {
        TakeBackPly();
        TakeBackPly();
        ShowTakenBack();
    }
}
void CommandGet() {
    LoadGameFile();
    RedrawPanel();
}
void CommandSave() {
    SaveGameFile();
}
void CommandPgn() {
    SaveGamePgn();
}
void CommandRandom() {
    ev.randomSpread = 6;
}
void CommandEasy() {
    Toggle(flags.easy);
}
void CommandCoords() {
    Toggle(showCoordinates);
    RefreshBoard(0, 0, 1, 0);
    RedrawPanel();
}
void CommandTest() {
    PutMessage("Testing MoveList Speed");
    TimeMoveList();
    PutMessage("Testing CaptureList Speed");
    TimeCaptureList();
}
void CommandReverseVideo() {
    Toggle(reverseVideo);
    RefreshBoard(0, 0, 1, 0);
    RedrawPanel();
}

struct Command {
    const char* word;
    void (*run)();
};

constexpr Command commands[] = {
    {"bd", CommandBoard},      {"quit", CommandQuit},       {"exit", CommandQuit},
    {"post", CommandPost},     {"edit", CommandEdit},       {"go", CommandGo},
    {"help", CommandHelp},     {"force", CommandForce},     {"undo", CommandUndo},
    {"new", CommandNew},       {"list", CommandList},       {"level", CommandLevel},
    {"hash", CommandHash},     {"beep", CommandBeep},       {"Awindow", AskAwindow},
    {"Bwindow", AskBwindow},   {"hint", CommandHint},       {"problem", AskMateSearch},
    {"both", CommandBoth},     {"reverse", CommandReverse}, {"switch", CommandSwitch},
    {"white", CommandWhite},   {"black", CommandBlack},     {"remove", CommandRemove},
    {"get", CommandGet},       {"save", CommandSave},       {"depth", AskDepthLimit},
    {"random", CommandRandom}, {"easy", CommandEasy},       {"contempt", AskContempt},
    {"xwndw", AskXwndw},       {"coords", CommandCoords},   {"test", CommandTest},
    {"p", ShowBoardValues},    {"debug", ShowPieceValues},  {"rv", CommandReverseVideo},
    {"pgn", CommandPgn},
};

// Plays the predicted reply, searches the position after it until a key is
// pressed or the search ends by itself, and takes the reply back. What the
// search found is kept for the turn if the human then plays that reply.
void ThinkOnHumansTime() {
    StartMoveTimer();
    FormatMove(static_cast<Square>(hintMove >> 8), static_cast<Square>(hintMove & 0xFF), 0);
    std::strcpy(command.word, moveText1);
    const int16_t savedEpSquare = pos.epSquare;
    Move move = 0;
    if (ParseUserMove(command.word, 1, move)) {
        PromptMove();
        ChooseComputerMove(computer, 2);
        ParseUserMove(moveText1, 2, move);
        if (iterationDepth > 0) --iterationDepth;
    }
    ponderCredit = SecondsBetween(moveStart, ClockSeconds());
    pos.epSquare = savedEpSquare;
}

// True when a command word matched (and was carried out).
bool CarryOutCommands(const char* word) {
    bool matched = false;
    for (const Command& c : commands) {
        if (std::strcmp(word, c.word) == 0) {
            c.run();
            matched = true;
        }
    }
    return matched;
}

bool IsCastlingWord(const char* word) {
    char bare[kMaxWordLength + 1];
    std::snprintf(bare, sizeof bare, "%s", word);
    std::size_t length = std::strlen(bare);
    while (length > 0 && (bare[length - 1] == '+' || bare[length - 1] == '#')) bare[--length] = '\0';
    for (const char* form : {"o-o", "O-O", "o-o-o", "O-O-O", "0-0", "0-0-0"}) {
        if (std::strcmp(bare, form) == 0) return true;
    }
    return false;
}

// A word that is no move of the human's side and no command says so on the
// message line, cut to the panel's width: a castling not allowed now, a move
// that is not legal here, or a word the program does not know.
void ShowUnknownWord(const char* word) {
    char text[64];
    if (word[0] == '0' && IsCastlingWord(word)) {
        std::snprintf(text, sizeof text, "Castling is written O-O");
    } else if (IsCastlingWord(word)) {
        std::snprintf(text, sizeof text, "Castling not possible now");
    } else if (LooksLikeAMove(word)) {
        std::snprintf(text, sizeof text, "Not a legal move: %.9s", word);
    } else {
        std::snprintf(text, sizeof text, "Unknown command: %.10s", word);
    }
    PutMessage(text);
}

}  // namespace

void PlayMatchMove() {
    if (GameSideToMove() == opponent) PlayComputerMove(opponent);
    if (flags.force && GameSideToMove() == computer) {
        computer = opponent;
        opponent = opposite[computer];
    }
}

void AwaitCommand() {
    flags.quit = 0;
    command.done = 0;
    sideToMove = opponent;
    ShowMoveNumber();
    ponderCredit = 0;
    if (inputEnded) {
        // Nothing more can be typed: leave as "quit" does.
        flags.quit = 1;
        return;
    }

    // Keys already typed (the one that stopped the computer's move) begin
    // the human's word at once: no thinking to wait for first. Only the
    // classic search thinks on the human's time.
    if (consoleSearch == ConsoleSearch::kClassic && hintMove != 0 && !flags.easy &&
        !KeysTypedAhead())
        ThinkOnHumansTime();

    while (!command.done && !flags.quit) {
        PromptMove();
        TakeEchoedLineLength();
        const InputStatus status = ReadWord(command.word, sizeof command.word);
        RedrawBoardAfterLongEcho(kPromptAnswerColumn);
        if (status == InputStatus::kEndOfInput) {
            NoteEndOfInput();
            break;
        }
        // A word too long for the buffer is neither a move nor a command.
        if (status == InputStatus::kTooLong) {
            PutMessage("Unknown command: too long");
            continue;
        }
        if (status != InputStatus::kOk || command.word[0] == '\0') continue;
        // What the last word left on the message line ("try ...", "Save
        // done.") no longer applies once the next one is typed.
        EraseMessage();
        sideToMove = opponent;
        Move move = 0;
        command.done = ParseUserMove(command.word, 0, move);
        if (command.done && move != hintMove) {
            iterationDepth = 0;
            ponderCredit = 0;
        }
        const bool commandRan = CarryOutCommands(command.word);
        if (!command.done && !commandRan && TypedWordFitNoMove()) ShowUnknownWord(command.word);
    }

    EraseMessage();
    StartComputersTime();
    // In force mode the human enters the moves of the side to move, however
    // the turn ended.
    if (flags.force) {
        opponent = GameSideToMove();
        computer = opposite[opponent];
    }
}

namespace {

void DrawCommandSummary() {
    static const char* const lines[] = {
        "CHESS command summary",
        "g1f3     move from g1 to f3      quit      Exit Chess",
        "Nf3      move knight to f3       beep      on/off",
        "o-o      castle king side        easy      on/off",
        "o-o-o    castle queen side       hash      on/off",
        "bd       redraw board            reverse   board display",
        "list     game to chess.lst       test      test speed ",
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
    ClearScreen();
    for (const char* line : lines) {
        ConsoleWrite(line);
        ConsoleChar('\n');
    }
    PlaceCursor(10, 21);
    ConsolePrintf("Computer: %s", sideName[computer]);
    PlaceCursor(10, 22);
    ConsolePrintf("Opponent: %s", sideName[opponent]);
    PlaceCursor(10, 23);
    ConsolePrintf("Level: %ld", static_cast<long>(level));
    PlaceCursor(10, 24);
    ConsolePrintf("Easy mode: %s", flags.easy ? "ON" : "OFF");
    PlaceCursor(40, 21);
    ConsolePrintf("Depth: %d", depthLimit);
    PlaceCursor(40, 22);
    ConsolePrintf("Random: %s", ev.randomSpread != 0 ? "ON" : "OFF");
    PlaceCursor(40, 23);
    ConsolePrintf("Transposition table: %s", flags.hash ? "ON" : "OFF");
}

}  // namespace

void ShowCommandSummary() {
    DrawCommandSummary();
    SetViewPainter(DrawCommandSummary);
    WaitKey();
    SetViewPainter(nullptr);
    WholeScreen();
}

// The ranges of the settings. The windows and xwndw are margins added to
// scores of at most 10000 either way; contempt is the score of a draw and
// stays below the mate band; a mate in 1 to 500 moves keeps the mate
// threshold between 9000 and 9998; the depth runs from one ply to the
// deepest iteration the search makes.
constexpr int16_t kLargestWindow = 9999;
constexpr int16_t kLargestContempt = 8999;
constexpr int16_t kLongestMateSearch = 500;

void AskAwindow() {
    AskNumber("Awindow= ", Awindow, 0, kLargestWindow, AsTyped);
}
void AskBwindow() {
    AskNumber("Bwindow= ", Bwindow, 0, kLargestWindow, AsTyped);
}
void AskMateSearch() {
    AskNumber("Enter moves Cmptr should mate in: ", mateThreshold, 1, kLongestMateSearch,
              MateThresholdFor);
}
void AskDepthLimit() {
    AskNumber("depth= ", depthLimit, 1, kMaxIterationDepth, AsTyped);
}
void AskContempt() {
    AskNumber("contempt= ", contempt, -kLargestContempt, kLargestContempt, AsTyped);
}
void AskXwndw() {
    AskNumber("xwndw= ", ev.xwndw, 0, INT16_MAX, AsTyped);
}
