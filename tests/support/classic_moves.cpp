// SPDX-License-Identifier: GPL-3.0-or-later
#include "classic_moves.h"

#include <algorithm>

#include "board/perft.h"
#include "random_play.h"

std::vector<std::string> ClassicLegalMoves(Side side) {
    std::vector<std::string> texts;
    for (const MoveNode& node : MovesOf(side))
        if (IsLegalMove(side, node)) texts.push_back(CoordinateText(node));
    // Sorting drops the generator's order, so lists can be compared directly.
    std::sort(texts.begin(), texts.end());
    return texts;
}

bool PlayClassicMove(Side side, const std::string& text) {
    // MovesOf returns a copy, so the loop does not read the shared move buffer.
    for (MoveNode node : MovesOf(side)) {
        if (CoordinateText(node) != text || !IsLegalMove(side, node)) continue;
        MoveUndo undo{};
        // The undo record is dropped, as the move stays played.
        MakeMove(side, node, undo);
        return true;
    }
    return false;
}
