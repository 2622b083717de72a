// SPDX-License-Identifier: GPL-3.0-or-later
// Moves typed by the human. A text is accepted when it equals one of the
// four forms (coordinate, short, with the from-rank, with the from-file) of
// exactly one move of the human's side, or when it names exactly one move in
// standard algebraic notation: "Nxd5", "exd5", "Qa8+", "Qa8#", "e8=M",
// "e8Q", "Ng1f3", "O-O", with the program's letters (C cardinal, M marshal)
// or XBoard's (A cardinal, C marshal). A "C" that names a move either way is
// ambiguous.
#pragma once

#include <cstddef>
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

// Whether the text of the last ParseUserMove call fitted no move at all (and
// so no message was written for it).
bool TypedWordFitNoMove();

// Room for a typed move in any of its forms.
inline constexpr std::size_t kTypedFormSize = 16;

// A text in standard algebraic notation rewritten as the program's own
// forms compare it: the check, mate and comment marks and the capture mark
// dropped, "=Q" and "Q" after the square as the promotion letter "q", the
// man's and the promotion's letters read as the program's (xboardLetters
// false) or XBoard's. False when the text holds nothing that reading could
// name, or (for XBoard's letters) nothing that reads differently there.
bool ReadStandardNotation(const char* text, bool xboardLetters, char* form, std::size_t size);

// Whether a text has the shape of a move (a man's letter, squares, files, a
// promotion, or a castling), legal or not.
bool LooksLikeAMove(const char* text);
