// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/bare_king.h"

#include "board/move_tables.h"

// Rank 1 first. High in the centre: the bare king's entry is subtracted.
const int16_t bareKingTable[kSquares] = {
    0,  0,  8,  16, 24, 24, 16, 8,  0,  0,   // rank 1
    0,  8,  32, 40, 48, 48, 40, 32, 8,  0,   // rank 2
    8,  16, 40, 56, 80, 80, 56, 40, 16, 8,   // rank 3
    16, 24, 48, 80, 72, 72, 80, 48, 24, 16,  // rank 4
    16, 24, 48, 80, 72, 72, 80, 48, 24, 16,  // rank 5
    0,  16, 40, 56, 80, 80, 56, 40, 16, 0,   // rank 6
    0,  8,  32, 40, 48, 48, 40, 32, 8,  0,   // rank 7
    0,  0,  8,  16, 24, 24, 16, 8,  0,  0,   // rank 8
};

// Rank 1 first. High in the corners a1 and j8, of a1's colour.
const int16_t bishopKnightMate[kSquares] = {
    99, 99, 90, 80, 70, 60, 50, 40, 40, 40,  // rank 1
    99, 90, 80, 60, 50, 40, 30, 20, 40, 40,  // rank 2
    90, 80, 60, 40, 30, 20, 10, 30, 50, 60,  // rank 3
    80, 70, 50, 30, 10, 0,  20, 40, 60, 60,  // rank 4
    70, 60, 40, 20, 0,  10, 30, 50, 70, 70,  // rank 5
    60, 50, 30, 10, 20, 30, 40, 60, 80, 90,  // rank 6
    50, 40, 20, 30, 40, 50, 60, 80, 90, 99,  // rank 7
    50, 40, 40, 50, 60, 70, 80, 90, 99, 99,  // rank 8
};

void BareKingScore(Side side, const int16_t pieceMaterial[2], int16_t& score) {
    const Side winner = pos.material[kWhite] > pos.material[kBlack] ? kWhite : kBlack;
    const Side loser = opposite[winner];
    const Square wk = pos.pieceList[winner][0];
    const Square lk = pos.pieceList[loser][0];
    const int16_t pieces = pieceMaterial[winner];
    int16_t s = 0;
    if (pos.pawnMaterial[winner] > 0) {
        for (int i = 1; i <= pos.lastPiece[winner]; ++i)
            s = static_cast<int16_t>(
                s + PawnRaceScore(side, winner, loser, wk, lk, pos.pieceList[winner][i]));
    } else if (pieces == 705) {
        s = BishopKnightMateScore(winner, pieces, wk, lk);
    } else if (pieces > 355) {
        s = static_cast<int16_t>(pieces + 500 - bareKingTable[lk] - 2 * distance[wk][lk]);
    }
    score = side == winner ? s : static_cast<int16_t>(-s);
}

int16_t PawnRaceScore(Side side, Side winner, Side loser, Square winnerKing, Square loserKing,
                      Square p) {
    const int16_t r = RankOf(p);
    const int16_t base = pos.lastPiece[winner] == 1 ? 50 : 120;
    const int16_t loserRank = RankOf(loserKing);
    int16_t s;
    Square t;
    // The rule of the square: a bare king outside it cannot catch the pawn.
    if (winner == kWhite) {
        const int rr = side == loser ? r - 1 : r;
        if (loserRank < rr || distance[p][loserKing] >= 8 - rr)
            s = static_cast<int16_t>(50 * r + 500);
        else
            s = static_cast<int16_t>(base + 10 * r);
        t = static_cast<Square>(r < 6 ? p + 20 : p + 10);
    } else {
        const int rr = side == loser ? r + 1 : r;
        if (loserRank > rr || distance[p][loserKing] >= rr + 1)
            s = static_cast<int16_t>(50 * (7 - r) + 500);
        else
            s = static_cast<int16_t>(base + 10 * (7 - r));
        t = static_cast<Square>(r > 1 ? p - 20 : p - 10);
    }
    // A pawn that the board editor left on its last rank is its own target.
    if (t < 0 || t >= kSquares) t = p;
    return static_cast<int16_t>(s + 8 * (taxicab[loserKing][t] - taxicab[winnerKing][t]));
}

int16_t BishopKnightMateScore(Side winner, int16_t winnerPieces, Square winnerKing,
                              Square loserKing) {
    // The last bishop on the board decides the pair of corners; with none (a
    // cardinal alone) the table is read as it stands.
    bool mirror = false;
    for (Square sq = 0; sq < kSquares; ++sq)
        if (pos.board[sq] == kBishop) mirror = (RankOf(sq) % 2) != (FileOf(sq) % 2);

    int16_t s = static_cast<int16_t>(winnerPieces - 300);
    const Square corner =
        mirror ? static_cast<Square>(RankOf(loserKing) * 10 + 9 - FileOf(loserKing)) : loserKing;
    s = static_cast<int16_t>(s + bishopKnightMate[corner]);
    s = static_cast<int16_t>(s - taxicab[winnerKing][loserKing]);
    for (int i = 1; i <= pos.lastPiece[winner]; ++i)
        s = static_cast<int16_t>(s - distance[pos.pieceList[winner][i]][loserKing]);
    return s;
}
