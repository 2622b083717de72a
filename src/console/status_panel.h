// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's control sequences and the status panel to the right of the
// board. Every field is written in place at a fixed (column, row), 1-based;
// nothing is scrolled.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Where PutMessage writes, and where the answer typed behind "Your move is? "
// starts.
inline constexpr int16_t kMessageColumn = 53;
inline constexpr int16_t kPromptAnswerColumn = 67;

// Control sequences of an ANSI terminal.
void PlaceCursor(int16_t column, int16_t row);
void ClearScreen();  // also homes the cursor
void ClearToLineEnd();
void InverseOn();
void AttributesOff();
// The digits of a number 0..99, for building control sequences.
void WriteDecimal(int16_t n);

// Panel fields.
void ShowRoles();
void ShowSearchDepth(char mark);
void ShowScoreLine(int16_t score);
void PutMessage(const char* text);
void EraseMessage();
// A prompt on the message line with a hint in the row below it (the answer
// an empty line gives); the cursor is left behind the prompt.
void PutPromptWithHint(const char* prompt, const char* hint);
// Writes the message standing on the message line again (after the screen
// was cleared); nothing when it was erased.
void RedrawMessage();
void ShowRootMove(int16_t index, Square from, Square to);
void ShowTitle();
void ShowMoveNumber();
// Writes the move number again as it was last shown.
void RedrawMoveNumber();
void PromptMove();
void ShowNodeStats(int32_t nodes, int32_t rate);
// Shows the score and the line line[1], line[2], ... up to the first 0 when
// the analysis is posted.
void ShowVariation(int16_t score, const Move* line, char mark);
void EraseAnalysis(Side side);
// What a search left on the panel, once the game it spoke of has changed (a
// take-back, another game loaded): the analysis rows, the node line and the
// tree size; the banner stands in the analysis rows again.
void EraseSearchFields();
