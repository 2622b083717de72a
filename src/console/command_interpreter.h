// SPDX-License-Identifier: GPL-3.0-or-later
// The human's turn: the prompt, typed moves, the command words and the
// settings they change.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

// Runs the human's turn: thinks on the human's time when allowed, then reads
// words until one is a legal move or a command that hands the move over, or
// the human quits (flags.quit). Every word is offered to the move parser
// first, then compared with the command words.
void AwaitCommand();

// A move of a computer match ("both"): the computer moves for the human's
// side when that side is to move. In force mode the computer does not
// answer, so the human's side becomes the side to move, as after a move
// typed in force mode, and the match goes on move by move.
void PlayMatchMove();

// The command summary with the current settings; waits for a key.
void ShowCommandSummary();

// The settings prompts. Each reads one number behind its prompt; an answer
// that is not a number leaves the setting as it was and is read as the next
// word.
void AskAwindow();
void AskBwindow();
void AskMateSearch();
void AskDepthLimit();
void AskContempt();
void AskXwndw();
