// A small table of full scores already computed since the root analysis.
// The search meets the same position again and again (by transposition, and
// in every iteration of the deepening); a repeat is answered from the table
// instead of rebuilding both attack maps and adding up every man's term.
//
// An answer from the table leaves behind exactly what the full score would
// have: the score, the check flag, both hanging counts, squareValue of every
// man, both attack rows, the phase and its weights. A slot is used only when
// the whole position that the full score reads matches it, square by square:
// the men, the side to move, material and per-kind counts, castling and
// king-moved flags and the kings' squares, and the generation of the root
// tables it was computed with. The table is never used while the score has a
// random addend.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Off makes every full score be computed afresh (and nothing stored).
extern bool evalCacheEnabled;

// Counts of the lookups answered and not answered, for benchmarks and tests.
extern uint64_t evalCacheHits;
extern uint64_t evalCacheMisses;

// Forgets every stored score. Called whenever the root tables are rebuilt,
// since every term reads them.
void NewEvalCacheGeneration();

// Tries to answer the full score of the current position for `side`: on a
// match fills score, inCheck and the state above and returns true. On false
// the caller computes the full score and then calls StoreFullScore with the
// same side and the position unchanged.
bool LookUpFullScore(Side side, int16_t& score, int16_t& inCheck);

// Records the full score just computed for the position that the last
// LookUpFullScore missed. Does nothing when that lookup was skipped.
void StoreFullScore(Side side, int16_t score, int16_t inCheck);
