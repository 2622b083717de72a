// SPDX-License-Identifier: GPL-3.0-or-later
// What the search remembers between nodes and searches and the move
// generators read to order their lists: the history table, the killer and
// preferred moves per ply, the expected reply, and the repetition counters
// that making and retracting moves keep.
#pragma once

#include <cstdint>

#include "board/board_model.h"

constexpr int kHistorySize = 8192;
constexpr int kRepetitionSlots = 256;  // indexed by the low 8 bits of positionKey

extern uint8_t* history;  // [kHistorySize], one byte per move key

struct SearchMemory {
    // Per side to move and key byte: positions left by a reversible move
    // (neither capture, pawn move nor castling) on the game and the current
    // search path since the last irreversible move.
    int16_t repetitionCount[2][kRepetitionSlots];
    Move killer1[kMaxPly];
    Move killer2[kMaxPly];
    Move killer3[kMaxPly];
    Move preferredMove[kMaxPly];  // put first by the generator when there is no expected reply
    Move expectedReply;           // put first by the next MoveList; 0 when none
};

extern SearchMemory searchMemory;

// History index of a move: from and to packed, with 0x1000 for a Black mover.
constexpr int HistoryIndex(Square from, Square to, bool blackMoves) {
    return ((from << 6) | to) | (blackMoves ? 0x1000 : 0);
}

void ClearRepetitionCounts();
