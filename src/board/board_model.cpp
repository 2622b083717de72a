// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/board_model.h"

// Rank 1 and rank 8 from a to j: rook, knight, bishop, cardinal, queen, king,
// marshal, bishop, knight, rook.
const int16_t initialBoard[kSquares] = {
    4, 2, 3, 8, 5, 6, 9, 3, 2, 4,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    4, 2, 3, 8, 5, 6, 9, 3, 2, 4,  //
};

// An empty square is 2 (kNeutral) here, because 0 already means White.
const int16_t initialColor[kSquares] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
};

Position pos;
GameRecord* gameRecord = nullptr;
// Static storage starts at 0, which reads as no promotion.
int16_t promotionAtPly[kGameRecordSize];
int16_t capturedIndexAtPly[kGameRecordSize];
MoveNode* moveBuffer = nullptr;
int16_t plyStart[kMaxPly];
