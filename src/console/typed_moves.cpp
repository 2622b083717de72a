#include "console/typed_moves.h"

#include <cstring>

#include "board/attacks.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "search/driver.h"

ParsedMove parsedMove;

namespace {

constexpr int16_t kParserPly = 2;

bool MatchesAForm(const char* text) {
    return std::strcmp(text, moveText1) == 0 || std::strcmp(text, moveText2) == 0 ||
           std::strcmp(text, moveText3) == 0 || std::strcmp(text, moveText4) == 0;
}

// The game record keeps room above every move for the deepest search path,
// whose entries serve as scratch while the computer thinks.
bool GameRecordHasRoom() {
    return pos.gameLength + 1 + kSearchPathReserve < kGameRecordSize;
}

void Retract(Side side) {
    RetractMove(side, parsedMove.node, parsedMove.capturedKind, parsedMove.capturedSide,
                parsedMove.fromValue, parsedMove.toValue);
}

}  // namespace

int16_t ParseUserMove(const char* text, int16_t mode, Move& moveWord) {
    moveWord = 0;
    if (mode == 2) {
        Retract(opponent);
        return 0;
    }
    // Pawn moves have an empty fourth form: an empty text would match them all.
    if (text[0] == '\0') return 0;

    MoveList(opponent, kParserPly);
    int count = 0;
    for (int i = plyStart[kParserPly]; i < plyStart[kParserPly + 1]; ++i) {
        const MoveNode& node = moveBuffer[i];
        FormatMove(node.from, node.to, node.flags);
        if (MatchesAForm(text)) {
            ++count;
            parsedMove.node = node;
        }
    }
    if (count == 0) return 0;
    if (count > 1) {
        PutMessage("Ambiguous Move!");
        return 0;
    }
    // Once the game is over no side moves again, until a take-back, "new",
    // "get" or "edit" gives a game in progress.
    if (mode == 0 && flags.gameOver) {
        PutMessage("Game over");
        return 0;
    }
    if (!GameRecordHasRoom()) {
        if (mode == 0) PutMessage("Game record full");
        return 0;
    }

    const Square from = parsedMove.node.from;
    const Square to = parsedMove.node.to;
    const int16_t moveFlags = parsedMove.node.flags;
    const bool pawnMoved = pos.board[from] == kPawn;
    // A refused move must not cost the en passant right: the retraction
    // clears the square, so it is put back.
    const Square epSquare = pos.epSquare;
    ApplyMove(opponent, parsedMove.node, parsedMove.capturedKind, parsedMove.capturedSide,
              parsedMove.fromValue, parsedMove.toValue, incrementalScore);
    if (SquareAttacked(pos.pieceList[opponent][0], computer)) {
        Retract(opponent);
        pos.epSquare = epSquare;
        PutMessage("Illegal Move!!");
        return 0;
    }
    if (mode == 1) return 1;

    RefreshBoard(from, to, 0, moveFlags);
    if (pawnMoved || (moveFlags & (kCaptureFlag | kCastleFlag))) {
        pos.lastIrreversible = pos.gameLength;
        ClearRepetitionCounts();
    }
    GameRecord& entry = gameRecord[pos.gameLength];
    entry.score = 0;
    entry.depth = 0;
    entry.nodes = 0;
    CheckClock(1);
    entry.time = static_cast<int16_t>(moveElapsed);
    ChargeMeasuredMove(opponent);
    moveWord = MakeMoveWord(from, to);
    FormatMove(from, to, 0);
    return 1;
}
