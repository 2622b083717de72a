// Moves typed by the human. A text is accepted when it equals one of the
// four forms (coordinate, short, with the from-rank, with the from-file) of
// exactly one move of the human's side.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// The move the parser matched last, with what making it returned, so that a
// move made in mode 1 can be taken back in mode 2.
struct ParsedMove {
    MoveNode node;
    int16_t capturedKind;
    int16_t capturedSide;
    int16_t fromValue;
    int16_t toValue;
};

extern ParsedMove parsedMove;

// Room the game record must keep above a typed move for a whole search path.
inline constexpr int kSearchPathReserve = kMaxPly;

// Mode 0: match, play, redraw and record the human's move, charging the
// human's clock. Mode 1: match and make the move only. Mode 2: take back the
// move of the last mode 1 call (text ignored, result 0).
// Returns 1 when a move was played; moveWord gets its Move word, or 0.
// "Ambiguous Move!" and "Illegal Move!!" go to the message line, and in mode
// 0 "Game over" once the game has ended; a text that matches no move returns
// 0 quietly.
int16_t ParseUserMove(const char* text, int16_t mode, Move& moveWord);
