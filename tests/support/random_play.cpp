// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_play.h"

#include <algorithm>

#include "board/movegen.h"
#include "board/perft.h"

std::vector<MoveNode> MovesOf(Side side) {
    // MoveList writes the moves of ply 1 from this index on and leaves their end in plyStart[2],
    // so the earlier contents are overwritten.
    plyStart[1] = 0;
    MoveList(side, 1);
    return std::vector<MoveNode>(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
}

// The list is taken by value, so shuffling leaves the caller's own untouched.
bool MakeRandomLegalMove(Side side, std::vector<MoveNode> moves, std::mt19937& random) {
    std::shuffle(moves.begin(), moves.end(), random);
    for (MoveNode& node : moves) {
        if (pos.board[node.to] == kKing) continue;
        MoveUndo undo{};
        if (MakeLegalMove(side, node, undo)) return true;
    }
    return false;
}

bool MakeRandomLegalMove(Side side, std::mt19937& random) {
    return MakeRandomLegalMove(side, MovesOf(side), random);
}
