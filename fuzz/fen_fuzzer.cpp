// SPDX-License-Identifier: GPL-3.0-or-later
// The FEN reader. A refused text must leave the position exactly as it was;
// an accepted one must give a sound game, be written out as a FEN that reads
// back to the same position, and survive a small-depth search and the move
// it plays, which must then take back to the position read.
#include <cstring>
#include <string>

#include "board/fen.h"
#include "console/players.h"
#include "fuzz_support.h"
#include "game_session.h"
#include "game_state_check.h"
#include "search/driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 200) return 0;
    const std::string fen(reinterpret_cast<const char*>(data), size);
    StartFreshGame("");
    const Position before = pos;
    Side side = kWhite;
    std::string error;
    if (!ReadFen(fen, side, error)) {
        RequireSound("a refused FEN changed the position", ComparePositions(before, pos, true));
        return 0;
    }
    RequireSound("after reading the FEN", CheckGameState(side));

    const Position read = pos;
    const std::string written = WriteFen(side);
    Side sideAgain = kWhite;
    if (!ReadFen(written, sideAgain, error)) {
        Fault("the FEN written for an accepted position is refused", written + ": " + error);
    }
    RequireSound("the FEN written reads back to another position",
                 ComparePositions(read, pos, true));
    if (sideAgain != side || WriteFen(sideAgain) != written) {
        Fault("the FEN written reads back to another side or text", written);
    }

    int16_t startBoard[kSquares];
    int16_t startColor[kSquares];
    std::memcpy(startBoard, pos.board, sizeof startBoard);
    std::memcpy(startColor, pos.color, sizeof startColor);
    computer = side;
    opponent = opposite[side];
    firstMover = side;
    depthLimit = 2;
    iterationDepth = 0;
    ChooseComputerMove(side, 1);
    DiscardScreenOutput();
    const Side toMove = pos.gameLength == 1 ? opposite[side] : side;
    RequireSound("after the computer's move", CheckGameState(toMove, startBoard, startColor));
    return 0;
}
