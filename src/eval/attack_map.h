// Both sides' attack maps for a node that the search scores in full, kept
// per ply so that a node can start from its parent's maps.
//
// Every map built here is saved with the board it was built from. A node at
// `ply` whose board differs from the one saved at ply - 1 on at most a few
// squares (one move: two squares, three for en passant, four for a castling)
// takes those maps and changes only what the changed squares change: the
// attacks of the men that left or came, and the lines of the sliders that run
// through those squares. Any other node builds its maps afresh. Either way
// ev.attacks ends with exactly the words that FillAttackMap gives.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Fills ev.attacks[kWhite] and ev.attacks[kBlack] for the position as it
// stands and saves them, with the board, as the maps of `ply` (0..kMaxPly).
void BuildAttackMaps(int16_t ply);

// Forgets every saved map: the next call builds afresh whatever its ply.
void ForgetAttackMaps();

// How the last call of BuildAttackMaps came by its maps.
enum class AttackMapSource : uint8_t { kBuilt, kFromParent };
AttackMapSource LastAttackMapSource();
