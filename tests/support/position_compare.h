// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two states of the position field by field.
#pragma once

#include "board/board_model.h"

enum class ListOrder { kExact, kAsSets };

// Adds a test failure for every field of `actual` that differs from
// `expected`. With kAsSets the piece lists only need to hold the same squares
// (king first) and pieceIndex is checked against the list it belongs to.
// lastMoveFrom, lastMoveTo and the game history fields are not compared.
void ExpectSamePosition(const Position& expected, const Position& actual, ListOrder order,
                        bool compareEpSquare = true);
