// SPDX-License-Identifier: GPL-3.0-or-later
// The node evaluation: the score the search gets for every position, from
// the side to move's point of view. A node is either estimated cheaply
// (material now, the parent's positional score and the last move's change) or
// scored in full by adding up the term of every man; the full path also
// rebuilds the attack map that the terms read. This header owns the
// evaluation's shared state: the attack map, the phase and its weights, the
// per-ply positional scores and the scorer's current side.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Bits of an attack entry: the count of attacks in the low byte, the OR of
// the attackers' controlWeight above it. Bit 15 is never set.
constexpr int16_t kAttackCountMask = 0x00FF;
constexpr int16_t kPawnBit = 0x4000;
constexpr int16_t kKnightBit = 0x2000;
constexpr int16_t kBishopBit = 0x1000;
constexpr int16_t kMinorBit = 0x0800;
constexpr int16_t kRookBit = 0x0400;
constexpr int16_t kQueenBit = 0x0200;
constexpr int16_t kKingBit = 0x0100;
// Masking with this keeps the pawn, minor, rook, queen and king bits and the
// count, so a knight and a bishop look alike.
constexpr int16_t kAttackRankMask = 0x4FFF;

constexpr int16_t kBareKingMaterial = 1200;  // material of a side that has only its king

constexpr int16_t kParentUnknown = 0;
constexpr int16_t kParentInCheck = 1;
constexpr int16_t kParentNotInCheck = 2;  // material of a side that has only its king

struct EvalState {
    int16_t attacks[2][kSquares];      // per side and square, rebuilt by FillAttackMap
    int16_t pieceMaterial[2];          // material less pawns and king, set by SetPhaseWeights
    int16_t hangingCount[2];           // hanging men found by the current full score
    int16_t positionalScore[kMaxPly];  // score less the material balance, per ply
    int16_t checkingPiece[kMaxPly];    // list index of the man that gave check, per ply
    // What the search vouches for about the parent of the node at each ply:
    // kParentUnknown, or that it was searched (so the king of the side now to
    // move was not attacked before the last move) and whether its side to move
    // was in check. EvaluateNode reads the entry of its ply; the search hands
    // the same to its children's evaluation directly and leaves these alone.
    int16_t parentCheck[kMaxPly + 1];
    int16_t evalSide;                  // side whose men the terms are scoring
    int16_t evalOpponent;
    int16_t randomSpread;  // range of the random addend, 0 for none
    int16_t xwndw;         // margin around the window for full scores just past the depth

    // Game stage and the weights that follow it; recomputed when phase changes.
    int16_t phase;      // 0 opening .. 10 ending; -1 forces a recomputation
    int16_t latePhase;  // 0 .. 10, how far into the ending the pawn pull of the kings is
    int16_t knightNearEnemy;
    int16_t knightOutpost;
    int16_t bishopOutpost;
    int16_t nearKingWeight;
    int16_t pawnAdvanceFactor;
    int16_t pawnIsolatedFactor;
    int16_t pawnShelter;
    int16_t pawnPhaseBonus;
    int16_t bishopPhaseBonus;
    int16_t pawnHomeBlocked;
    int16_t pawnDoubled;
    int16_t pawnWeakOpen;
    int16_t pawnWeakBlocked;
    int16_t rookPhaseBonus;
    int16_t rookNoOwnPawn;
    int16_t rookNoEnemyPawn;
    int16_t xrayBonus;
    int16_t pinBonus;
    int16_t pieceAttacked;
    int16_t pieceHanging;
    int16_t severalHanging;
    int16_t kingNoOwnPawn;
    int16_t kingNoEnemyPawn;
    int16_t kingSafetyWeight;
    int16_t kingCastledBonus;
    int16_t kingMovedPenalty;
};

extern EvalState ev;

// The nominal depth of the running iteration. The search driver owns and sets
// it; it is defined here because the evaluation, which sits below the search,
// decides by it which nodes get the full score.
extern int16_t iterationDepth;

// Scores the node for `side` at `ply` (1 = a child of the root) inside the
// window alpha..beta; incrementalScore is the positional change the last move
// made for the mover. Returns 10001 - ply when `side` can take the enemy king,
// else a score inside BoundStaticScore's range.
// bareKingFlag is set when one side has only its king and the other lacks
// either pawns or pieces; inCheck when `side` is in check.
int16_t EvaluateNode(Side side, int16_t ply, int16_t alpha, int16_t beta, int16_t incrementalScore,
                     int16_t& bareKingFlag, int16_t& inCheck);

// Above this a static score is squeezed: whatever the material, a static
// score stays below 9000, where the search reads a score as a king that can
// be taken (and beyond which lie the mate scores).
constexpr int16_t kStaticScoreKnee = 8000;

// `score` with everything beyond +-kStaticScoreKnee squeezed 32 to 1, so that
// it keeps its order but never goes beyond +-8774.
inline int16_t BoundStaticScore(int16_t score) {
    if (score > kStaticScoreKnee)
        return static_cast<int16_t>(kStaticScoreKnee + (score - kStaticScoreKnee) / 32);
    if (score < -kStaticScoreKnee)
        return static_cast<int16_t>(-kStaticScoreKnee + (score + kStaticScoreKnee) / 32);
    return score;
}

// The full score of the position for `side`. Reads both rows of the attack
// map, which the caller fills first; refreshes squareValue of every man and
// recounts hangingCount.
void FullScore(Side side, int16_t& score);

// Clears `row` and fills it with the attacks of `side`'s men.
void FillAttackMap(Side side, int16_t* row);
// Both sides' rows at once, the board read once for the two: the same words
// as FillAttackMap(kWhite, whiteRow) and FillAttackMap(kBlack, blackRow).
void FillAttackMaps(int16_t* whiteRow, int16_t* blackRow);

// Recomputes pieceMaterial and, when the phase has changed, the phase,
// latePhase and every weight.
void SetPhaseWeights();
