// SPDX-License-Identifier: GPL-3.0-or-later
#include "fen_fixture.h"

#include <gtest/gtest.h>

#include "board/fen.h"

Side SetFen(const std::string& fen) {
    Side side = kWhite;
    std::string error;
    // ADD_FAILURE does not stop the test, so the caller still gets a side back.
    if (!ReadFen(fen, side, error)) ADD_FAILURE() << "FEN refused: " << error << "\n  " << fen;
    return side;
}
