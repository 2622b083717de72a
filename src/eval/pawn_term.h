// The positional term of a pawn: its square value, structure penalties, the
// bonus of a pawn with no enemy pawn on its file, and the attacked test.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_terms.h"
#include "eval/position_analysis.h"

extern const int16_t isolatedPawn[kFiles];
extern const int16_t backwardPawn[16];
extern const int16_t passedNoPieces[8];
extern const int16_t passedClear[8];
extern const int16_t passedHindered[8];
extern const int16_t passedBlocked[8];

// The pawn of ev.evalSide on sq, in a position with sideToMove to move.
int16_t PawnTerm(Square sq, Side sideToMove);

// PawnTerm with ev.evalSide known to be kOwn when the code is compiled, for
// the full score's loop over a side's men. With kPadded the own pawns per
// file are read from paddedFiles, pawnCount[kOwn] with a zero on each side
// (file f at f + 1), which spares the tests for the edge files.
template <Side kOwn, bool kPadded = false>
inline int16_t PawnTermOf(Square sq, Side sideToMove, const int16_t* paddedFiles = nullptr);

// Fills paddedFiles[0..kFiles + 1] for PawnTermOf from pawnCount[side].
inline void PadPawnFiles(Side side, int16_t* paddedFiles) {
    paddedFiles[0] = paddedFiles[kFiles + 1] = 0;
    for (int f = 0; f < kFiles; ++f) paddedFiles[f + 1] = pos.pawnCount[side][f];
}

namespace pawn_term_detail {

// A centre pawn on its home square with its path blocked locks in the
// pieces behind it: e2 with e3 occupied, f2 with f3 (and e7/e6, f7/f6).
template <Side kOwn>
inline bool HomeBlocked(Square sq) {
    // One unsigned compare for both home squares, then the square ahead.
    if constexpr (kOwn == kWhite) {
        return static_cast<unsigned>(sq - 14) < 2 && pos.color[sq + 10] != kNeutral;
    } else {
        return static_cast<unsigned>(sq - 64) < 2 && pos.color[sq - 10] != kNeutral;
    }
}

}  // namespace pawn_term_detail

template <Side kOwn, bool kPadded>
inline int16_t PawnTermOf(Square sq, Side sideToMove, const int16_t* paddedFiles) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    constexpr bool white = own == kWhite;
    constexpr int16_t d = white ? 10 : -10;
    const int16_t f = squareCoordinates.file[sq];
    const int16_t r = squareCoordinates.rank[sq];
    const int16_t a1 = static_cast<int16_t>(ev.attacks[own][sq] & kAttackRankMask);
    const int16_t a2 = static_cast<int16_t>(ev.attacks[other][sq] & kAttackRankMask);

    int16_t v = analysis.pawnTable[own][sq];
    if (pawn_term_detail::HomeBlocked<kOwn>(sq)) v = static_cast<int16_t>(v + ev.pawnHomeBlocked);

    if constexpr (kPadded) {
        if (paddedFiles[f] == 0 && paddedFiles[f + 2] == 0)
            v = static_cast<int16_t>(v + isolatedPawn[f]);
        else if (paddedFiles[f + 1] > 1)
            v = static_cast<int16_t>(v + ev.pawnDoubled);
    } else {
        const bool noLeft = f == 0 || pos.pawnCount[own][f - 1] == 0;
        const bool noRight = f == kFiles - 1 || pos.pawnCount[own][f + 1] == 0;
        if (noLeft && noRight)
            v = static_cast<int16_t>(v + isolatedPawn[f]);
        else if (pos.pawnCount[own][f] > 1)
            v = static_cast<int16_t>(v + ev.pawnDoubled);
    }

    // A pawn that the board editor left on its last rank has no square ahead.
    const Square ahead = static_cast<Square>(sq + d);
    const bool aheadOnBoard = ahead >= 0 && ahead < kSquares;
    const bool aheadCovered = aheadOnBoard && ev.attacks[own][ahead] >= kPawnBit;
    if (a1 < kPawnBit && !aheadCovered) {
        int count = ev.attacks[other][sq] & kAttackCountMask;
        if (count > 15) count = 15;
        v = static_cast<int16_t>(v + backwardPawn[count]);
        if (pos.pawnCount[other][f] == 0) v = static_cast<int16_t>(v + ev.pawnWeakOpen);
        if (aheadOnBoard && pos.color[ahead] != kNeutral)
            v = static_cast<int16_t>(v + ev.pawnWeakBlocked);
    }

    if (pos.pawnCount[other][f] == 0) {
        // The rule of the square against the enemy king; the side to move
        // gains or loses a tempo.
        const Square k = pos.pieceList[other][0];
        const int16_t kr = squareCoordinates.rank[k];
        bool kingInSquare;
        if constexpr (white) {
            const int rr = sideToMove == kBlack ? r - 1 : r;
            kingInSquare = kr >= rr && distance[sq][k] < 8 - rr;
        } else {
            const int rr = sideToMove == kWhite ? r + 1 : r;
            kingInSquare = kr <= rr && distance[sq][k] < rr + 1;
        }

        enum {
            kClear,
            kHindered,
            kBlocked
        } state = (a2 != 0 && sideToMove == other) ? kHindered : kClear;
        for (int u = sq + d; u >= 0 && u < kSquares; u += d) {
            const int16_t enemy = ev.attacks[other][u];
            if (enemy >= kPawnBit) {
                state = kBlocked;
                break;
            }
            if (enemy != 0 || pos.color[u] != kNeutral) state = kHindered;
        }

        const int16_t a = white ? r : static_cast<int16_t>(7 - r);
        if (state == kBlocked)
            v = static_cast<int16_t>(v + passedBlocked[a] * ev.phase / 10);
        else if (kingInSquare || state == kHindered)
            v = static_cast<int16_t>(v + passedHindered[a] * ev.phase / 10);
        else if (ev.pieceMaterial[other] > 0)
            v = static_cast<int16_t>(v + passedClear[a] * ev.phase / 10);
        else
            v = static_cast<int16_t>(v + passedNoPieces[a]);
    }

    if (a2 > 0) {
        // Taken by a pawn that something else backs up, or simply undefended.
        if (a1 == 0 || a2 > kPawnBit + 1) {
            v = static_cast<int16_t>(v + ev.pieceHanging);
            ++ev.hangingCount[own];
            if (HasNoSafeMove(sq)) ++ev.hangingCount[own];
        } else if (a2 > a1) {
            v = static_cast<int16_t>(v + ev.pieceAttacked);
        }
    }
    return v;
}
