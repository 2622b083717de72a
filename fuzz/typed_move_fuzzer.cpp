// SPDX-License-Identifier: GPL-3.0-or-later
// The parser of typed moves, at several positions. The first byte of the
// input picks the position, the rest is words typed one after the other, for
// the two sides in turn as in force mode. For every word:
// - making it only (as thinking on the human's time does) and taking it back
//   leaves the position exactly as it was, piece-list order included;
// - a word refused leaves the position exactly as it was;
// - a word played gives a sound game, with the side that played it out of
//   check, and the record takes back to the start position.
#include <cstring>
#include <string>

#include "board/fen.h"
#include "console/players.h"
#include "console/typed_moves.h"
#include "fuzz_support.h"
#include "game_session.h"
#include "game_state_check.h"

namespace {

const char* const kPositions[] = {
    // The start.
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
    // Both sides may castle either way; Black to move.
    "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R b KQkq - 0 1",
    // En passant on f6, and promotions both ways.
    "5k4/1P8/10/4pP4/10/10/1p8/5K4 w - e6 0 1",
    // A king next to the enemy king's guards, captures by the king.
    "10/10/10/4k5/2P1r5/4K5/10/10 w - - 0 1",
    // Many men able to reach the same squares: ambiguous short forms.
    "4k5/10/10/2N3N3/10/2N3N3/M2M6/R4K3R w KQ - 0 1",
    // In check: only a few moves are legal.
    "4k5/10/10/10/10/10/4q5/4K5 w - - 0 1",
    // Cardinals and marshals of both sides in the middle.
    "r4k3r/pp2pp2pp/2m5C1/10/3M2c3/10/PP2PP2PP/R4K3R w KQkq - 0 1",
};
constexpr int kPositionCount = sizeof kPositions / sizeof kPositions[0];

void CheckWord(const std::string& word, const int16_t* startBoard, const int16_t* startColor) {
    const Position before = pos;
    Move move = 0;
    if (ParseUserMove(word.c_str(), 1, move) == 1) {
        RequireSound("a move made by the parser", CheckPosition(computer));
        ParseUserMove(word.c_str(), 2, move);
        // Taking back clears the en passant square; the caller puts it back.
        RequireSound("a move made and taken back by the parser",
                     ComparePositions(before, pos, false));
        pos.epSquare = before.epSquare;
    } else {
        RequireSound("a word the parser did not make", ComparePositions(before, pos, true));
    }

    const int16_t length = pos.gameLength;
    if (ParseUserMove(word.c_str(), 0, move) == 1) {
        if (pos.gameLength != length + 1) Fault("a typed move was not recorded", word);
        RequireSound("after a typed move", CheckGameState(computer, startBoard, startColor));
        std::swap(computer, opponent);
    } else {
        RequireSound("a typed word refused", ComparePositions(before, pos, true));
    }
    DiscardScreenOutput();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > 400) return 0;
    StartFreshGame("");
    Side side = kWhite;
    std::string error;
    if (!ReadFen(kPositions[data[0] % kPositionCount], side, error)) {
        Fault("a position of the target is refused", error);
    }
    opponent = side;
    computer = opposite[side];
    firstMover = side;
    int16_t startBoard[kSquares];
    int16_t startColor[kSquares];
    std::memcpy(startBoard, pos.board, sizeof startBoard);
    std::memcpy(startColor, pos.color, sizeof startColor);

    // Words as the keyboard gives them: separated by blanks and line ends,
    // at most 79 characters.
    std::string word;
    for (std::size_t i = 1; i <= size; ++i) {
        const char c = i < size ? static_cast<char>(data[i]) : ' ';
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!word.empty() && word.size() <= 79) CheckWord(word, startBoard, startColor);
            word.clear();
        } else if (c != '\0') {
            word += c;
        }
    }
    return 0;
}
