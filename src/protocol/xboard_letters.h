// SPDX-License-Identifier: GPL-3.0-or-later
// The letters at the protocol's boundary. XBoard writes the cardinal as A
// (its archbishop) and the marshal as C (its chancellor); this program writes
// them C and M. Every FEN and every move that crosses the boundary is
// translated here, both ways; nothing inside the program sees XBoard's
// letters.
#pragma once

#include <string>

#include "board/board_model.h"

// A FEN in XBoard's letters made into one in this program's letters: the
// placement field letter by letter (a letter that XBoard's FEN cannot hold
// for this game becomes one this program refuses), and castling rights given
// by rook files (A and J for the outermost rooks) made into K Q k q. The other
// fields are left as they are.
std::string FenFromXboard(const std::string& fen);
// The other way: the placement field of this program's FEN in XBoard's letters.
std::string FenToXboard(const std::string& fen);

// The promotion suffix of a kind in XBoard's letters ('q', 'r', 'b', 'n',
// 'a', 'c'), and back (0 for a letter that names no kind a pawn becomes;
// either case is read).
char PromotionLetterToXboard(PieceKind kind);
PieceKind PromotionKindFromXboard(char letter);

// A move in coordinate form for XBoard: "g1f3", castling as the king's move
// ("f1i1"), a promotion with its suffix in XBoard's letters ("e7e8a").
// `promotion` is the kind promoted to, or 0.
std::string MoveToXboard(Square from, Square to, PieceKind promotion);
// Reads a move in that form. False when the text is no such move: two squares
// of this board and at most one promotion letter.
bool ReadXboardMove(const std::string& text, Square& from, Square& to, PieceKind& promotion);
