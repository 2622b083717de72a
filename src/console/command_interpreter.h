// The human's turn: the prompt, typed moves and the command words.
#pragma once

// Runs the human's turn. Returns once a legal move has been played or a
// command has ended the turn or asked to quit (flags.quit).
void AwaitCommand();
