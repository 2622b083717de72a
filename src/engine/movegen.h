// SPDX-License-Identifier: GPL-3.0-or-later
// Move generation for the modern engine. The generators give pseudo-legal
// moves (the mover's king may be left attacked: Position::IsLegal tells);
// GenerateLegal filters them. Promotions come in all six kinds; castling is
// the king's move of three squares.
#pragma once

#include <cstdint>
#include <string>

#include "engine/position.h"
#include "engine/types.h"

namespace engine {

// Room for every move of any position a game can reach.
constexpr int kMaxMoves = 512;

struct ScoredMove {
    Move move;
    int32_t score;
};

struct MoveList {
    ScoredMove entries[kMaxMoves];
    int size = 0;

    void Add(Move m) { entries[size++] = {m, 0}; }
    const ScoredMove* begin() const { return entries; }
    const ScoredMove* end() const { return entries + size; }
    bool Contains(Move m) const;
};

// Captures (en passant included) and every promotion.
void GenerateCaptures(const Position& pos, MoveList& list);
// The other moves: quiet moves and castling, no promotion.
void GenerateQuiets(const Position& pos, MoveList& list);
// Both of the above.
void GeneratePseudoLegal(const Position& pos, MoveList& list);
// The legal moves only.
void GenerateLegal(const Position& pos, MoveList& list);

// Legal move sequences of `depth` plies (perft); the position comes back as
// it was.
uint64_t Perft(Position& pos, int depth);

// A move in coordinate form in this program's letters: "g1f3", "f1i1" for
// castling, "e7e8c" for a promotion to the cardinal.
std::string MoveText(Move m);
// The legal move of `pos` that `text` names in that form; kNoMove if none.
Move ParseMove(const Position& pos, const std::string& text);

}  // namespace engine
