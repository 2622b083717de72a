#include "console/new_game.h"

#include "board/board_model.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "frame/flags.h"

void StartNewGame() {
    flags.bothSides = flags.reverse = flags.quit = flags.post = flags.gameOver = flags.force = 0;
    flags.beep = flags.easy = flags.hash = 1;
    pos.gameLength = 0;
    pos.lastIrreversible = 1;
    pos.castled[kWhite] = pos.castled[kBlack] = 0;
    opponent = kWhite;
    computer = kBlack;
    for (int i = 0; i < kMoveBufferSize; ++i) moveBuffer[i].from = moveBuffer[i].to = 0;
    for (int sq = 0; sq < kSquares; ++sq) {
        pos.board[sq] = initialBoard[sq];
        pos.color[sq] = initialColor[sq];
        pos.moveCount[sq] = 0;
    }
    pos.epSquare = kNoSquare;
    ClearScreen();
    ShowTitle();
    ShowRoles();
}
