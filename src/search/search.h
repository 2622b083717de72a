// SPDX-License-Identifier: GPL-3.0-or-later
// The alpha-beta search: a negamax search over the pseudo-legal moves, made
// and retracted in place on the one board, that turns into a capture search
// below the nominal depth. It scores repetitions, stalemates and the
// fifty-move rule as draws with a contempt value, teaches the move ordering
// (killers, history, preferred moves) as it goes, and, at the root, moves new
// best moves to the front of the root list and adjusts the time budget.
//
// When flags.timeUp is set every node gives up at once and hands back the
// score its move had before this search of it, so the root list keeps the
// scores of the last completed iteration wherever the interrupted one did
// not finish a move.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Fixed points of the score scale (from the side to move).
constexpr int16_t kRootMateScore = 9998;    // the side to move at the root mates at once
constexpr int16_t kRootMatedScore = -9999;  // the side to move at the root has no legal move
constexpr int16_t kNoScore = -12000;        // start of best at a node with depth left
// The value a probe puts into beta on an exact hit is kExactHitBeta, set by
// the table and the file alike (trans_table.h).

// Settings, changed by commands at the prompt and reset by a new game.
extern int16_t contempt;       // the computer's score for a draw (0 at a new game)
extern int16_t mateThreshold;  // scores at or beyond +- this are final (9000 at a new game)

// Per-ply search state, indexed by ply 0..29.
extern Move principalLine[kMaxPly];        // the best line of the root search, from entry 1
extern int16_t captureAtPly[kMaxPly];      // capture bit of the move made at that ply
extern int16_t pawnSeventhAtPly[kMaxPly];  // pawn-to-seventh bit of the move made at that ply
// The score the move made at that ply had just before it was searched; entry
// 0 is the last completed root score.
extern int16_t moveScoreAtPly[kMaxPly];
// The positional change of the last move made, from the mover's point of
// view; the next node's cheap estimate takes it into account.
extern int16_t incrementalScore;

// Searches the node at `ply` (1 = the root, whose list must be ready in
// moveBuffer from plyStart[1]) with `depth` plies of full width left (0 or
// less: capture search) inside alpha..beta. Writes the best line into
// line[ply], line[ply + 1], ... ended by 0, and the earlier occurrences of the
// position into `repetitions` (0 when not tested). The result may lie outside
// the window.
int16_t SearchNode(Side side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta, Move* line,
                   int16_t& repetitions);

// Swaps the first entry of moveBuffer[first..last] with the highest score
// into place `first`.
void PickBest(int16_t first, int16_t last);

// How many times the current position occurred before on the game and search
// path since the last irreversible move.
int16_t CountRepetitions();

// The extension of the time budget that the root grants before searching a
// root move other than the first: the worse the best score so far against
// the running average, the more time. `previousScore` is the move's score
// from the previous iteration (its ordering score in the first one).
int32_t RootBudgetExtension(int16_t best, int16_t alpha, int16_t previousScore, int16_t average,
                            int16_t margin, int32_t budget);

// Highest move-list index at which a node still generates moves: a deeper
// list could run past the end of moveBuffer, so such a node keeps its static
// score instead.
constexpr int kLastListStart = kMoveBufferSize - 400;
