// SPDX-License-Identifier: GPL-3.0-or-later
// The game-file loader. A refused file must leave the game as it was; an
// accepted one must give a sound game that takes back to its start, that
// the computer can play on from for both sides, that takes those moves back
// again, and that saves to a file which loads back to the same game.
#include <cstring>

#include "board/flags.h"
#include "console/game_files.h"
#include "console/players.h"
#include "console/take_back.h"
#include "fuzz_support.h"
#include "game_session.h"
#include "game_state_check.h"
#include "search/driver.h"

namespace {

GameFileImage image;
GameFileImage saved;

// A computer move for `side` at a small depth; true when one was played.
bool PlayOn(Side side) {
    if (flags.gameOver) return false;
    const int16_t before = pos.gameLength;
    depthLimit = 2;
    iterationDepth = 0;
    ChooseComputerMove(side, 1);
    DiscardScreenOutput();
    if (pos.gameLength == before) return false;
    if (pos.gameLength != before + 1) Fault("the computer's move was recorded wrongly", "");
    RequireSound("after the computer's move", CheckGameState(opposite[side]));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 20000) return 0;
    StartFreshGame("");
    EmptyScratchFolder();
    WriteScratchFile(kDefaultGameFile, data, size);
    const Position before = pos;
    if (!ReadGameFile(kDefaultGameFile, image)) {
        RequireSound("a refused game file changed the game", ComparePositions(before, pos, true));
        return 0;
    }
    InstallGameImage(image);
    DiscardScreenOutput();
    RequireSound("after loading the game", CheckGameState(GameSideToMove()));

    // The computer plays on for the side to move, then for the other.
    int played = 0;
    if (PlayOn(GameSideToMove())) {
        ++played;
        if (PlayOn(GameSideToMove())) ++played;
    }
    for (int i = 0; i < played; ++i) {
        TakeBackPly();
        DiscardScreenOutput();
        RequireSound("after taking the computer's move back", CheckPosition(GameSideToMove()));
    }
    if (pos.gameLength != image.gameLength) Fault("the take-backs left another game length", "");
    if (std::memcmp(pos.board, image.board, sizeof pos.board) != 0 ||
        std::memcmp(pos.color, image.color, sizeof pos.color) != 0) {
        Fault("taking the computer's moves back did not give the loaded board", "");
    }

    if (!WriteGameFile("again.000")) Fault("the loaded game could not be saved", "");
    if (!ReadGameFile("again.000", saved)) Fault("a game the program saved does not load", "");
    std::string d;
    if (std::memcmp(saved.board, pos.board, sizeof pos.board) != 0) d += "board\n";
    if (std::memcmp(saved.color, pos.color, sizeof pos.color) != 0) d += "color\n";
    if (std::memcmp(saved.moveCount, pos.moveCount, sizeof pos.moveCount) != 0) d += "moveCount\n";
    if (saved.gameLength != pos.gameLength) d += "gameLength\n";
    if (saved.computer != computer || saved.opponent != opponent) d += "sides\n";
    for (int ply = 1; ply <= saved.gameLength && ply < kGameRecordSize; ++ply) {
        if (saved.record[ply].move != gameRecord[ply].move ||
            saved.record[ply].capturedKind != gameRecord[ply].capturedKind ||
            saved.record[ply].capturedSide != gameRecord[ply].capturedSide) {
            d += "record entry " + std::to_string(ply) + "\n";
            break;
        }
    }
    RequireSound("the saved game loads back to another game", d);
    return 0;
}
