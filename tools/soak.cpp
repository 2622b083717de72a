// SPDX-License-Identifier: GPL-3.0-or-later
// varnochess-soak [--games N] [--first-game G] [--seed S] [--max-depth D] [--plies P]
//                 [--seconds T] [--modern] [--verbose]
//
// Self-play soak: the computer plays many games against itself, each from a
// random legal opening of a few plies, at small fixed depths (1 to D, drawn
// per move). After every ply the whole game state is checked; along the way
// plies are taken back and played again, the game is saved and loaded back,
// and the whole record is taken back to the start position. The first fault
// ends the run with its game number and moves, so that
//     varnochess-soak --seed S --first-game G --games 1
// plays that game again. A search that runs longer than a minute counts as a
// fault too (the clock stands still, so only the depth ends a search).
//
// With --modern the modern engine plays one side (White in even games,
// Black in odd ones) against the classic engine: it searches the classic
// position, read from its FEN, under a small node limit, and its move is
// typed into the classic game as the human's would be. Its move must be one
// the classic engine lists, and at every ply both engines must write the same
// FEN and agree on whether the side to move has a legal move.
//
// Prints one line per game (with --verbose) and a summary; exits 0 when no
// fault was found, 1 at the first fault, 2 on a bad command line.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/board_model.h"
#include "board/flags.h"
#include "board/movegen.h"
#include "board/fen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "console/clock.h"
#include "console/game_files.h"
#include "console/players.h"
#include "console/take_back.h"
#include "console/typed_moves.h"
#include "game_session.h"
#include "game_state_check.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "search/driver.h"

namespace {

struct Options {
    long games = 50;
    long firstGame = 0;
    unsigned long seed = 1;
    int maxDepth = 3;
    int plies = 160;
    long seconds = 0;  // 0: no time limit
    bool verbose = false;
    bool modern = false;  // the modern engine plays one side
};

// The moves of the game being played, for the report of a fault; kept in a
// fixed buffer so that the watchdog can write it from its signal handler.
char movesText[6 * kGameRecordSize + 64];
std::size_t movesLength = 0;
char gameLine[96];

void NoteMove(const char* text) {
    const std::size_t n = std::strlen(text);
    if (movesLength + n + 2 >= sizeof movesText) return;
    std::memcpy(movesText + movesLength, text, n);
    movesLength += n;
    movesText[movesLength++] = ' ';
    movesText[movesLength] = '\0';
}

void DropLastMoves(int count) {
    while (count-- > 0 && movesLength > 0) {
        --movesLength;  // the blank after the last move
        while (movesLength > 0 && movesText[movesLength - 1] != ' ') --movesLength;
        movesText[movesLength] = '\0';
    }
}

void WriteAll(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(2, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

extern "C" void SearchTooLong(int) {
    WriteAll("varnochess-soak: a search ran longer than a minute\n");
    WriteAll(gameLine);
    WriteAll("moves: ");
    WriteAll(movesText);
    WriteAll("\n");
    _exit(1);
}

[[noreturn]] void Fault(const char* what, const std::string& faults) {
    EndGameSession();
    std::fprintf(stderr, "varnochess-soak: %s\n%s%smoves: %s\n", what, faults.c_str(), gameLine,
                 movesText);
    std::exit(1);
}

// The board of a position at some ply, to hold a take-back against.
struct PlyState {
    int16_t board[kSquares];
    int16_t color[kSquares];
    int16_t moveCount[kSquares];
    int16_t epSquare;
    uint32_t positionKey;
    Side toMove;
};

PlyState Capture(Side toMove) {
    PlyState s;
    std::memcpy(s.board, pos.board, sizeof s.board);
    std::memcpy(s.color, pos.color, sizeof s.color);
    std::memcpy(s.moveCount, pos.moveCount, sizeof s.moveCount);
    s.epSquare = pos.epSquare;
    s.positionKey = pos.positionKey;
    s.toMove = toMove;
    return s;
}

std::string Differences(const PlyState& expected) {
    std::string d;
    if (std::memcmp(expected.board, pos.board, sizeof pos.board) != 0 ||
        std::memcmp(expected.color, pos.color, sizeof pos.color) != 0) {
        d += "the board differs\n";
    }
    if (std::memcmp(expected.moveCount, pos.moveCount, sizeof pos.moveCount) != 0) {
        d += "the move counters differ\n";
    }
    if (expected.epSquare != pos.epSquare) {
        d += "epSquare is " + std::to_string(pos.epSquare) + ", was " +
             std::to_string(expected.epSquare) + "\n";
    }
    if (expected.positionKey != pos.positionKey) d += "the hash key differs\n";
    return d;
}

void Check(const char* where, Side toMove) {
    const std::string faults = CheckPosition(toMove);
    if (!faults.empty()) Fault(where, faults);
}

// Plays a random legal move for `side` through the parser of typed moves,
// as the human would type it. False when the side has no legal move.
bool PlayRandomMove(Side side, std::mt19937& random) {
    computer = opposite[side];
    opponent = side;
    MoveList(side, 2);
    std::vector<MoveNode> moves(moveBuffer + plyStart[2], moveBuffer + plyStart[3]);
    std::shuffle(moves.begin(), moves.end(), random);
    for (const MoveNode& m : moves) {
        FormatMove(m.from, m.to, m.flags);
        char text[8];
        std::snprintf(text, sizeof text, "%s", moveText1);
        const int16_t before = pos.gameLength;
        Move played = 0;
        if (ParseUserMove(text, 0, played) == 1) {
            if (pos.gameLength != before + 1) Fault("a typed move was not recorded", "");
            NoteMove(text);
            return true;
        }
    }
    return false;
}

// The computer's move for `side`; false when it played none.
bool PlayComputerMove(Side side, int depth) {
    computer = side;
    opponent = opposite[side];
    depthLimit = static_cast<int16_t>(depth);
    iterationDepth = 0;
    const int16_t before = pos.gameLength;
    alarm(60);
    ChooseComputerMove(side, 1);
    alarm(0);
    DiscardScreenOutput();
    if (pos.gameLength == before) return false;
    if (pos.gameLength != before + 1) Fault("the computer's move was recorded wrongly", "");
    FormatMove(static_cast<Square>(gameRecord[pos.gameLength].move >> 8),
               static_cast<Square>(gameRecord[pos.gameLength].move & 0xFF), 0);
    NoteMove(moveText1);
    return true;
}

// The classic position as the modern engine reads it. Its FEN must be
// accepted and written back alike, and both engines must agree on whether
// `side` has a legal move.
engine::Position ModernCopy(Side side, const char* where) {
    const std::string fen = WriteFen(side);
    engine::Position board;
    std::string error;
    if (!board.SetFen(fen, &error)) Fault(where, "the modern engine refuses " + fen + ": " + error + "\n");
    if (board.Fen() != fen) Fault(where, "the modern engine writes " + board.Fen() + " for " + fen + "\n");
    engine::MoveList legal;
    engine::GenerateLegal(board, legal);
    // IsLegalMove puts the en passant square back; counting the moves would
    // clear it and so change the game.
    plyStart[1] = 0;
    MoveList(side, 1);
    bool classicMoves = false;
    for (int i = plyStart[1]; i < plyStart[2] && !classicMoves; ++i) classicMoves = IsLegalMove(side, moveBuffer[i]);
    if ((legal.size > 0) != classicMoves) {
        Fault(where, std::string(classicMoves ? "only the classic" : "only the modern") +
                         " engine has a legal move in " + fen + "\n");
    }
    return board;
}

// One engine for the run, with a small table: cleared for every game.
engine::Engine& ModernEngine() {
    static engine::Engine* e = [] {
        auto* made = new engine::Engine;
        made->SetHashMegabytes(1);
        made->SetThreads(1);
        return made;
    }();
    return *e;
}

// The modern engine's move for `side`, typed into the classic game; false
// when it has none (and so neither has the classic engine).
bool PlayModernMove(Side side, int depth) {
    const engine::Position board = ModernCopy(side, "before the modern engine's move");
    engine::SearchLimits limits;
    limits.depth = 2 * depth;
    limits.nodes = 3000;
    engine::SearchListener quiet;
    alarm(60);
    const engine::SearchResult result = ModernEngine().Search(board, limits, quiet);
    alarm(0);
    if (result.best == engine::kNoMove) {
        engine::MoveList legal;
        engine::GenerateLegal(board, legal);
        if (legal.size > 0) Fault("the modern engine returned no move", WriteFen(side) + "\n");
        return false;
    }
    const std::string wanted = engine::MoveText(result.best);
    computer = opposite[side];
    opponent = side;
    plyStart[1] = 0;
    MoveList(side, 1);
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        const MoveNode m = moveBuffer[i];
        if (CoordinateText(m) != wanted || !IsLegalMove(side, m)) continue;
        FormatMove(m.from, m.to, m.flags);
        char text[8];
        std::snprintf(text, sizeof text, "%s", moveText1);
        const int16_t before = pos.gameLength;
        Move played = 0;
        if (ParseUserMove(text, 0, played) != 1) {
            Fault("the modern engine's move was refused when typed", wanted + " in " + WriteFen(side) + "\n");
        }
        DiscardScreenOutput();
        if (pos.gameLength != before + 1) Fault("a typed move was not recorded", "");
        NoteMove(text);
        // The game now waits for the other side, as after the computer's
        // move: a saved game holds that the side to move is the human's.
        computer = side;
        opponent = opposite[side];
        return true;
    }
    Fault("the modern engine played a move the classic engine does not have",
          wanted + " in " + WriteFen(side) + "\n");
}

// Saves the game, loads it back and holds the result against the game as
// it was.
void SaveAndLoad(Side toMove) {
    const PlyState before = Capture(toMove);
    const int16_t length = pos.gameLength;
    if (!WriteGameFile("soak.000")) Fault("the game could not be saved", "");
    static GameFileImage image;
    if (!ReadGameFile("soak.000", image)) Fault("a saved game does not load", "");
    InstallGameImage(image);
    DiscardScreenOutput();
    // A loaded game has no en passant square to carry: the file does not
    // hold one.
    PlyState expected = before;
    expected.epSquare = pos.epSquare;
    std::string d = Differences(expected);
    if (pos.gameLength != length) d += "the game length differs\n";
    if (!d.empty()) Fault("a game saved and loaded back differs", d);
    Check("after loading the saved game", toMove);
}

struct Totals {
    long games = 0;
    long plies = 0;
    long takeBacks = 0;
    long saves = 0;
    long decided = 0;  // mate, stalemate or draw found by the computer
    long modernPlies = 0;  // of the computer plies, those the modern engine played
};

void PlayGame(const Options& o, long game, Totals& totals) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(o.seed * 1000003u + game));
    std::snprintf(gameLine, sizeof gameLine, "game %ld (--seed %lu --first-game %ld --games 1)\n",
                  game, o.seed, game);
    movesLength = 0;
    movesText[0] = '\0';
    StartFreshGame("");
    flags.bothSides = 1;  // a repeated position ends the game as in a computer match
    int16_t startBoard[kSquares];
    int16_t startColor[kSquares];
    std::memcpy(startBoard, pos.board, sizeof startBoard);
    std::memcpy(startColor, pos.color, sizeof startColor);

    std::vector<PlyState> states;  // states[ply]: the position after that ply
    Side toMove = kWhite;
    states.push_back(Capture(toMove));

    const int openingPlies = std::uniform_int_distribution<int>(1, 10)(random);
    for (int i = 0; i < openingPlies; ++i) {
        if (!PlayRandomMove(toMove, random)) break;
        DiscardScreenOutput();
        toMove = opposite[toMove];
        Check("after an opening move", toMove);
        states.push_back(Capture(toMove));
    }

    std::uniform_int_distribution<int> depthOf(1, o.maxDepth);
    std::uniform_int_distribution<int> percent(0, 99);
    // With --modern the modern engine plays this side; the classic engine the other.
    const Side modernSide = game % 2 == 0 ? kWhite : kBlack;
    if (o.modern) ModernEngine().NewGame();
    while (!flags.gameOver && pos.gameLength < o.plies) {
        if (o.modern && toMove == modernSide) {
            if (!PlayModernMove(toMove, depthOf(random))) break;
            ++totals.modernPlies;
        } else if (!PlayComputerMove(toMove, depthOf(random))) {
            break;
        }
        toMove = opposite[toMove];
        ++totals.plies;
        Check("after the computer's move", toMove);
        if (o.modern) ModernCopy(toMove, "after the computer's move");
        states.push_back(Capture(toMove));

        const int roll = percent(random);
        if (roll < 10 && pos.gameLength >= 2) {
            // Take back one or two plies: each must give the position that
            // stood at that ply, en passant right included.
            const int count = roll < 5 ? 1 : 2;
            for (int k = 0; k < count; ++k) {
                TakeBackPly();
                DiscardScreenOutput();
                states.pop_back();
                toMove = opposite[toMove];
                DropLastMoves(1);
                const std::string d = Differences(states.back());
                if (!d.empty()) Fault("a take-back did not give the earlier position", d);
                Check("after a take-back", toMove);
            }
            ++totals.takeBacks;
            flags.bothSides = 1;
        } else if (roll < 15) {
            SaveAndLoad(toMove);
            ++totals.saves;
            flags.bothSides = 1;
        } else if (roll < 18) {
            const std::string faults = CheckTakeBackToStart(startBoard, startColor);
            if (!faults.empty()) Fault("the record does not take back to the start", faults);
        }
    }
    if (flags.gameOver) ++totals.decided;
    const std::string faults = CheckGameState(toMove, startBoard, startColor);
    if (!faults.empty()) Fault("at the end of the game", faults);
    ++totals.games;
    if (o.verbose) {
        std::printf("game %ld: %d plies%s\n", game, pos.gameLength,
                    flags.gameOver ? ", decided" : "");
    }
}

int Usage() {
    std::fprintf(stderr,
                 "Usage: varnochess-soak [--games N] [--first-game G] [--seed S] [--max-depth D]\n"
                 "                       [--plies P] [--seconds T] [--modern] [--verbose]\n");
    return 2;
}

bool NumberArgument(int argc, char** argv, int& i, long low, long high, long& value) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    value = std::strtol(argv[++i], &end, 10);
    return *argv[i] != '\0' && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        long v = 0;
        const std::string a = argv[i];
        if (a == "--games" && NumberArgument(argc, argv, i, 1, 100000000, v)) {
            o.games = v;
        } else if (a == "--first-game" && NumberArgument(argc, argv, i, 0, 100000000, v)) {
            o.firstGame = v;
        } else if (a == "--seed" && NumberArgument(argc, argv, i, 0, 2000000000, v)) {
            o.seed = static_cast<unsigned long>(v);
        } else if (a == "--max-depth" && NumberArgument(argc, argv, i, 1, 6, v)) {
            o.maxDepth = static_cast<int>(v);
        } else if (a == "--plies" && NumberArgument(argc, argv, i, 1, 460, v)) {
            o.plies = static_cast<int>(v);
        } else if (a == "--seconds" && NumberArgument(argc, argv, i, 0, 100000000, v)) {
            o.seconds = v;
        } else if (a == "--modern") {
            o.modern = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return Usage();
        }
    }
    std::signal(SIGALRM, SearchTooLong);
    // The save and load round trips write a game file: in a folder of their own.
    char folder[] = "/tmp/varnochess-soak.XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
        std::perror("varnochess-soak: temporary folder");
        return 1;
    }

    Totals totals;
    const std::time_t start = std::time(nullptr);
    for (long g = o.firstGame; g < o.firstGame + o.games; ++g) {
        if (o.seconds > 0 && std::time(nullptr) - start >= o.seconds) break;
        PlayGame(o, g, totals);
    }
    EndGameSession();
    std::remove("soak.000");
    if (chdir("/") == 0) rmdir(folder);
    std::printf("%ld games, %ld computer plies (%ld by the modern engine), %ld take-backs, "
                "%ld save and load round trips, %ld games decided, no fault found\n",
                totals.games, totals.plies, totals.modernPlies, totals.takeBacks, totals.saves,
                totals.decided);
    return 0;
}
