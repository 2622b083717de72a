// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/piece_terms.h"

// Indexed by the number of empty squares the lines reach.
const int16_t bishopMobility[16] = {-2, 0, 2, 4, 6, 8, 10, 12, 13, 14, 15, 16, 16, 16, 16, 16};
// A rook has at most 9 other squares on its rank and 7 on its file, so the index runs from 0 to
// 16. From 9 squares on the value stays at 14.
const int16_t rookMobility[17] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 14, 14, 14, 14, 14, 14, 14};

void ApplyAttackedTest(Square sq, int16_t ownBit, int16_t& value) {
    if (ev.evalSide == kWhite)
        ApplyAttackedTestOf<kWhite>(sq, ownBit, value);
    else
        ApplyAttackedTestOf<kBlack>(sq, ownBit, value);
}

int16_t KnightTerm(Square sq) {
    return ev.evalSide == kWhite ? KnightTermOf<kWhite>(sq) : KnightTermOf<kBlack>(sq);
}

// Takes the step walk, the default of kLines, as RookTerm does, so neither needs PrepareLineWalks
// to have run.
int16_t BishopTerm(Square sq) {
    return ev.evalSide == kWhite ? BishopTermOf<kWhite>(sq) : BishopTermOf<kBlack>(sq);
}

int16_t RookTerm(Square sq) {
    return ev.evalSide == kWhite ? RookTermOf<kWhite>(sq) : RookTermOf<kBlack>(sq);
}

int16_t QueenTerm(Square sq) {
    return ev.evalSide == kWhite ? QueenTermOf<kWhite>(sq) : QueenTermOf<kBlack>(sq);
}

int16_t HasNoSafeMove(Square sq) {
    return ev.evalSide == kWhite ? HasNoSafeMoveOf<kWhite>(sq) : HasNoSafeMoveOf<kBlack>(sq);
}

template <Side kOwn>
int16_t HasNoSafeMoveOf(Square sq) {
    constexpr Side own = kOwn;
    constexpr Side other = opposite[kOwn];
    const PieceKind k = pos.board[sq];
    const int16_t c = moveClass[own][k];
    const int16_t* ownRow = ev.attacks[own];
    const int16_t* enemy = ev.attacks[other];
    if (k == kPawn) {
        // A push that the own side holds at least as well, or a capture.
        const Square t = nextSquare[c][sq][sq];
        if (pos.color[t] == kNeutral) {
            // The cheaper an attacker, the higher its bit, so comparing whole entries weighs the
            // cheapest attacker of each side first.
            if (ownRow[t] >= enemy[t]) return 0;
            // An enemy pawn covering the first square rules out the second step as well.
            if (enemy[t] < kPawnBit) {
                const Square t2 = nextSquare[c][sq][t];
                if (pos.color[t2] == kNeutral && ownRow[t2] >= enemy[t2]) return 0;
            }
        }
        const Square c1 = nextRay[c][sq][sq];
        if (c1 != sq) {
            if (pos.color[c1] == other) return 0;
            const Square c2 = nextRay[c][sq][c1];
            if (c2 != sq && pos.color[c2] == other) return 0;
        }
        return 1;
    }
    // The tables hand back sq itself when no square is left, which ends the walk.
    Square u = nextSquare[c][sq][sq];
    while (u != sq) {
        if (pos.color[u] != own) {
            if (enemy[u] == 0) return 0;      // a square the opponent does not reach
            if (pos.board[u] >= k) return 0;  // a capture of an equal or higher kind number
        }
        // An empty square lets the line run on; a man of either side blocks it, so nextRay goes on
        // to the next line.
        u = pos.color[u] == kNeutral ? nextSquare[c][sq][u] : nextRay[c][sq][u];
    }
    return 1;
}

// The header declares both versions extern, so they have to be instantiated here for the inline
// terms to link.
template int16_t HasNoSafeMoveOf<kWhite>(Square sq);
template int16_t HasNoSafeMoveOf<kBlack>(Square sq);
