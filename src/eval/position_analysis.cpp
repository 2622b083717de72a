// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/position_analysis.h"

#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/slider_rays.h"

// Turns the root position into per-square values in one call of PrepareEvaluation. Attack maps and
// phase weights come first, then the piece counts and the two latches, because the pass over the
// squares reads them all. That pass starts from fresh copies or blends of the base tables and adds
// the bonuses square by square; the running sums for the slider lines are built last, from the
// finished near-king values. The latches in analysis outlive the call, so a result can also depend
// on positions prepared earlier.
AnalysisState analysis;

// The base tables, rank 1 first, files a to j within a rank.

const int16_t kingEarlyBase[kSquares] = {
    0,   0,   0,   -4,  -10, -10, -4,  0,   0,   0,    // rank 1
    -4,  -4,  -4,  -8,  -12, -12, -8,  -4,  -4,  -4,   // rank 2
    -8,  -12, -16, -20, -20, -20, -20, -16, -12, -8,   // rank 3
    -12, -16, -20, -24, -24, -24, -24, -20, -16, -12,  // rank 4
    -12, -16, -20, -24, -24, -24, -24, -20, -16, -12,  // rank 5
    -8,  -12, -16, -20, -20, -20, -20, -16, -12, -8,   // rank 6
    0,   -4,  -4,  -8,  -12, -12, -8,  -4,  -4,  0,    // rank 7
    0,   0,   0,   -4,  -10, -10, -4,  0,   0,   0,    // rank 8
};

// Rises from 0 in the corners to 36 on e4, f4, e5 and f5. The ranks mirror each other, so both
// colours read it by the plain square.
const int16_t kingLateBase[kSquares] = {
    0,  0,  6,  12, 18, 18, 12, 6,  0,  0,   // rank 1
    0,  6,  12, 18, 24, 24, 18, 12, 6,  0,   // rank 2
    6,  12, 18, 24, 30, 30, 24, 18, 12, 6,   // rank 3
    12, 18, 24, 30, 36, 36, 30, 24, 18, 12,  // rank 4
    12, 18, 24, 30, 36, 36, 30, 24, 18, 12,  // rank 5
    6,  12, 18, 24, 30, 30, 24, 18, 12, 6,   // rank 6
    0,  6,  12, 18, 24, 24, 18, 12, 6,  0,   // rank 7
    0,  0,  6,  12, 18, 18, 12, 6,  0,  0,   // rank 8
};

// Also the same from both sides of the board: 0 in the corners, 32 on the four centre squares.
const int16_t knightBase[kSquares] = {
    0, 0,  4,  8,  10, 10, 8,  4,  0,  0,  // rank 1
    0, 4,  8,  16, 20, 20, 16, 8,  4,  0,  // rank 2
    4, 8,  16, 24, 28, 28, 24, 16, 8,  4,  // rank 3
    5, 10, 20, 28, 32, 32, 28, 20, 10, 5,  // rank 4
    5, 10, 20, 28, 32, 32, 28, 20, 10, 5,  // rank 5
    4, 8,  16, 24, 28, 28, 24, 16, 8,  4,  // rank 6
    0, 4,  8,  16, 20, 20, 16, 8,  4,  0,  // rank 7
    0, 0,  4,  8,  10, 10, 8,  4,  0,  0,  // rank 8
};

// The rim is worth 14, the broad centre 22, and so are c2, h2, c7 and h7.
const int16_t bishopBase[kSquares] = {
    14, 14, 14, 14, 14, 14, 14, 14, 14, 14,  // rank 1
    14, 18, 22, 18, 18, 18, 18, 22, 18, 14,  // rank 2
    14, 18, 18, 22, 22, 22, 22, 18, 18, 14,  // rank 3
    14, 18, 18, 22, 22, 22, 22, 18, 18, 14,  // rank 4
    14, 18, 18, 22, 22, 22, 22, 18, 18, 14,  // rank 5
    14, 18, 18, 22, 22, 22, 22, 18, 18, 14,  // rank 6
    14, 18, 22, 18, 18, 18, 18, 22, 18, 14,  // rank 7
    14, 14, 14, 14, 14, 14, 14, 14, 14, 14,  // rank 8
};

// White's view; Black reads it at 79 - sq.
const int16_t pawnBase[kSquares] = {
    0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
    4, 4,  4,  4,  0,  0,  4,  4,  4,  4,  // rank 2
    4, 6,  8,  12, 10, 10, 12, 8,  6,  4,  // rank 3
    4, 6,  8,  12, 16, 16, 12, 8,  6,  4,  // rank 4
    4, 8,  12, 16, 24, 24, 16, 12, 8,  4,  // rank 5
    6, 12, 16, 24, 32, 32, 24, 16, 12, 6,  // rank 6
    6, 12, 16, 24, 32, 32, 24, 16, 12, 6,  // rank 7
    0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
};

namespace {

// A square is rank * 10 + file, both from 0, so the rank 8 squares are the rank 1 squares plus 70.
constexpr Square kB1 = 1, kC1 = 2, kH1 = 7, kI1 = 8;
constexpr Square kB8 = 71, kC8 = 72, kH8 = 77, kI8 = 78;

// Gives null for a pawn or a king, which have no counter here; the caller skips them. A marshal or
// cardinal has its own counter and is not counted as a knight, bishop or rook.
int16_t* CountOf(PieceKind k, Side s) {
    switch (k) {
        case kKnight:
            return &pos.knightCount[s];
        case kBishop:
            return &pos.bishopCount[s];
        case kRook:
            return &pos.rookCount[s];
        case kQueen:
            return &pos.queenCount[s];
        case kMarshal:
            return &pos.marshalCount[s];
        case kCardinal:
            return &pos.cardinalCount[s];
        default:
            return nullptr;
    }
}

// A minor piece of either colour still on one of the home squares.
bool MinorAtHome(Square knightA, Square bishopA, Square bishopB, Square knightB) {
    return pos.board[knightA] == kKnight || pos.board[bishopA] == kBishop ||
           pos.board[bishopB] == kBishop || pos.board[knightB] == kKnight;
}

// Accepts a file just off the board and answers false, so callers can ask for f - 1 and f + 1 on
// the edge files too.
bool HasPawnOnFile(Side s, int f) {
    return f >= 0 && f < kFiles && pos.pawnCount[s][f] > 0;
}

// Where a pawn heads for in the king's pull: two squares ahead, or its
// promotion square from the rank before it. A pawn that the board editor left
// on its last rank heads for its own square.
Square PullTarget(Side s, Square p) {
    const int16_t r = RankOf(p);
    // The cases keep the result on the board: a white pawn on e2 (14) heads for e4 (34), but one
    // on e7 (64) for e8 (74), as 84 would lie past the last square.
    if (s == kWhite) return r == 7 ? p : static_cast<Square>(r == 6 ? p + 10 : p + 20);
    return r == 0 ? p : static_cast<Square>(r == 1 ? p - 10 : p - 20);
}

// No man on the file ahead of the pawn and no enemy pawn covering it.
bool PathFree(Side s, Square p) {
    const int d = s == kWhite ? 10 : -10;
    const int16_t* enemy = ev.attacks[opposite[s]];
    // Starts one square ahead of the pawn. Only pawns, of either colour, block the path; a piece
    // standing there does not.
    for (int u = p + d; u >= 0 && u < kSquares; u += d)
        if (pos.board[u] == kPawn || enemy[u] > kPawnBit) return false;
    return true;
}

}  // namespace

void CopySquareTable(const int16_t* source, int16_t* target) {
    for (int sq = 0; sq < kSquares; ++sq) target[sq] = source[sq];
}

// The phase has to lie between 0 and 10. The division drops the fraction towards zero: on e1 the
// king has -10 early and 18 late, so phase 3 gives (-70 + 54) / 10 = -1.
void BlendSquareTables(const int16_t* early, const int16_t* late, int16_t* target) {
    for (int sq = 0; sq < kSquares; ++sq)
        target[sq] = static_cast<int16_t>((early[sq] * (10 - ev.phase) + late[sq] * ev.phase) / 10);
}

void PrepareEvaluation() {
    // The outpost and free-path tests below read pawn cover from these maps, so both sides are
    // filled before anything else.
    FillAttackMap(kWhite, ev.attacks[kWhite]);
    FillAttackMap(kBlack, ev.attacks[kBlack]);
    SetPhaseWeights();

    // The counts are rebuilt from the piece lists on each call; without this reset they would add
    // up from one root to the next.
    for (Side s = kWhite; s <= kBlack; ++s) {
        pos.knightCount[s] = pos.bishopCount[s] = pos.rookCount[s] = 0;
        pos.queenCount[s] = pos.marshalCount[s] = pos.cardinalCount[s] = 0;
    }
    for (Side s = kWhite; s <= kBlack; ++s) {
        // lastPiece is the index of the last entry, not a count, and entry 0 is the king.
        for (int i = pos.lastPiece[s]; i >= 0; --i) {
            int16_t* count = CountOf(pos.board[pos.pieceList[s][i]], s);
            if (count) ++*count;
        }
    }

    // The home squares are looked at only while the latch is 0, so a knight that later returns to
    // b1 does not undo it.
    if (analysis.minorsDeveloped[kWhite] == 0 && !MinorAtHome(kB1, kC1, kH1, kI1))
        analysis.minorsDeveloped[kWhite] = 1;
    if (analysis.minorsDeveloped[kBlack] == 0 && !MinorAtHome(kB8, kC8, kH8, kI8))
        analysis.minorsDeveloped[kBlack] = 1;

    const Square wk = pos.pieceList[kWhite][0];
    const Square bk = pos.pieceList[kBlack][0];
    const int16_t kw = FileOf(wk);
    const int16_t kb = FileOf(bk);
    // One king has to be on files a to d and the other on g to j; a king on e or f sets nothing.
    // Kings on c and i do, while the phase is below 5.
    if (analysis.opposedWings == 0 && ev.phase < 5 && ((kw < 4 && kb > 5) || (kw > 5 && kb < 4)))
        analysis.opposedWings = 1;

    // The pass below adds to these tables in place, so they must start afresh or the bonuses of
    // earlier roots would pile up. The pawn and near-king tables are assigned outright and need no
    // reset.
    for (Side s = kWhite; s <= kBlack; ++s) {
        CopySquareTable(knightBase, analysis.knightTable[s]);
        CopySquareTable(bishopBase, analysis.bishopTable[s]);
        BlendSquareTables(kingEarlyBase, kingLateBase, analysis.kingTable[s]);
    }

    // A cardinal counts towards both pairs and a marshal towards the knights, so a bishop and a
    // cardinal make a bishop pair. The colour of the bishops' squares plays no part.
    const bool whiteBishopPair = pos.bishopCount[kWhite] + pos.cardinalCount[kWhite] >= 2;
    const bool blackBishopPair = pos.bishopCount[kBlack] + pos.cardinalCount[kBlack] >= 2;
    const bool whiteKnightPair =
        pos.knightCount[kWhite] + pos.cardinalCount[kWhite] + pos.marshalCount[kWhite] >= 2;
    const bool blackKnightPair =
        pos.knightCount[kBlack] + pos.cardinalCount[kBlack] + pos.marshalCount[kBlack] >= 2;

    int16_t* pawnW = analysis.pawnTable[kWhite];
    int16_t* pawnB = analysis.pawnTable[kBlack];
    int16_t* knightW = analysis.knightTable[kWhite];
    int16_t* knightB = analysis.knightTable[kBlack];
    int16_t* bishopW = analysis.bishopTable[kWhite];
    int16_t* bishopB = analysis.bishopTable[kBlack];

    for (Square sq = 0; sq < kSquares; ++sq) {
        const int16_t f = FileOf(sq);
        const int16_t r = RankOf(sq);

        // Outpost squares: no enemy pawn can ever attack the file ahead.
        bool whiteSafe = true;
        // Begins at sq itself. A black pawn on d5 covers e4, which spoils e4 and also e1 to e3 for
        // White, while e5 and beyond are judged on their own.
        for (int u = sq; u < kSquares; u += 10)
            if (ev.attacks[kBlack][u] > kPawnBit) whiteSafe = false;
        bool blackSafe = true;
        for (int u = sq; u >= 0; u -= 10)
            if (ev.attacks[kWhite][u] > kPawnBit) blackSafe = false;

        // Judged for the file of the square whether or not a pawn stands there, since the table
        // must answer for a pawn that arrives during the search.
        const bool whiteIsolated = !HasPawnOnFile(kWhite, f - 1) && !HasPawnOnFile(kWhite, f + 1);
        const bool blackIsolated = !HasPawnOnFile(kBlack, f - 1) && !HasPawnOnFile(kBlack, f + 1);
        const int16_t wf = whiteIsolated ? ev.pawnIsolatedFactor : ev.pawnAdvanceFactor;
        const int16_t bf = blackIsolated ? ev.pawnIsolatedFactor : ev.pawnAdvanceFactor;
        // The factors are in tenths: with a factor of 12, e4 gives 16 * 12 / 10 = 19 before the
        // phase bonus.
        pawnW[sq] = static_cast<int16_t>(pawnBase[sq] * wf / 10 + ev.pawnPhaseBonus);
        // 79 - sq also swaps the files: Black's e5 (44) reads f4 (35). That does no harm because
        // each rank of pawnBase reads the same from both ends.
        pawnB[sq] = static_cast<int16_t>(pawnBase[79 - sq] * bf / 10 + ev.pawnPhaseBonus);

        // Shelter: near the king once it has moved, else on the wings where
        // it would castle.
        if (pos.moveCount[kingStart[kWhite]] != 0) {
            // Pawns on the d and e files earn no shelter, however near the king.
            if (f != 3 && f != 4 && distance[sq][wk] < 3)
                pawnW[sq] = static_cast<int16_t>(pawnW[sq] + ev.pawnShelter);
        } else if (r < 3 && (f < 2 || f > 5)) {
            // Half the bonus, on files a, b and g to j of White's first three ranks; Black's case
            // below mirrors the ranks.
            pawnW[sq] = static_cast<int16_t>(pawnW[sq] + ev.pawnShelter / 2);
        }
        if (pos.moveCount[kingStart[kBlack]] != 0) {
            if (f != 3 && f != 4 && distance[sq][bk] < 3)
                pawnB[sq] = static_cast<int16_t>(pawnB[sq] + ev.pawnShelter);
        } else if (r > 4 && (f < 2 || f > 5)) {
            pawnB[sq] = static_cast<int16_t>(pawnB[sq] + ev.pawnShelter / 2);
        }

        // With the kings on opposite wings, pawns on the far wing storm.
        if (analysis.opposedWings == 1) {
            // This is a charge for staying back rather than a bonus: -18 on rank 2, -3 on rank 7,
            // so each step forward gains 3. Black's -3 * r gives the same steps from the other
            // side.
            if ((kw < 4 && f > 4) || (kw > 3 && f < 3))
                pawnW[sq] = static_cast<int16_t>(pawnW[sq] + 3 * r - 21);
            if ((kb < 4 && f > 4) || (kb > 3 && f < 3))
                pawnB[sq] = static_cast<int16_t>(pawnB[sq] - 3 * r);
        }

        // Both sides get the same sum, and it can turn negative: 2 steps from one king and 6 from
        // the other give 3 - 1 = 2.
        const int16_t nearKings =
            static_cast<int16_t>((5 - distance[sq][bk]) + (5 - distance[sq][wk]));
        knightW[sq] = static_cast<int16_t>(knightW[sq] + nearKings);
        knightB[sq] = static_cast<int16_t>(knightB[sq] + nearKings);

        bishopW[sq] = static_cast<int16_t>(bishopW[sq] + ev.bishopPhaseBonus);
        bishopB[sq] = static_cast<int16_t>(bishopB[sq] + ev.bishopPhaseBonus);

        // Added once for each enemy man within two steps, pawns and king included, so a knight
        // amid three men gets the bonus three times.
        for (int i = 0; i <= pos.lastPiece[kBlack]; ++i)
            if (distance[sq][pos.pieceList[kBlack][i]] < 3)
                knightW[sq] = static_cast<int16_t>(knightW[sq] + ev.knightNearEnemy);
        for (int i = 0; i <= pos.lastPiece[kWhite]; ++i)
            if (distance[sq][pos.pieceList[kWhite][i]] < 3)
                knightB[sq] = static_cast<int16_t>(knightB[sq] + ev.knightNearEnemy);

        if (whiteSafe) knightW[sq] = static_cast<int16_t>(knightW[sq] + ev.knightOutpost);
        if (blackSafe) knightB[sq] = static_cast<int16_t>(knightB[sq] + ev.knightOutpost);
        if (whiteSafe) bishopW[sq] = static_cast<int16_t>(bishopW[sq] + ev.bishopOutpost);
        if (blackSafe) bishopB[sq] = static_cast<int16_t>(bishopB[sq] + ev.bishopOutpost);

        // The bonus goes on the whole table, so each bishop collects it: a pair gains 16 in all.
        if (whiteBishopPair) bishopW[sq] = static_cast<int16_t>(bishopW[sq] + 8);
        if (blackBishopPair) bishopB[sq] = static_cast<int16_t>(bishopB[sq] + 8);
        if (whiteKnightPair) knightW[sq] = static_cast<int16_t>(knightW[sq] + 5);
        if (blackKnightPair) knightB[sq] = static_cast<int16_t>(knightB[sq] + 5);

        // The king's own square is at distance 0 and gets nothing. Writing the zeros also clears
        // what an earlier root left around the old king square.
        analysis.nearKingTable[kWhite][sq] = distance[sq][bk] == 1 ? ev.nearKingWeight : int16_t{0};
        analysis.nearKingTable[kBlack][sq] = distance[sq][wk] == 1 ? ev.nearKingWeight : int16_t{0};

        // Late in the game the kings head for the pawns, above all for the
        // free ones.
        int sum = 0;
        // Pawns of both sides pull both kings alike.
        for (Side s = kWhite; s <= kBlack; ++s) {
            for (int i = 0; i <= pos.lastPiece[s]; ++i) {
                const Square p = pos.pieceList[s][i];
                if (pos.board[p] != kPawn) continue;
                const int16_t d = taxicab[sq][PullTarget(s, p)];
                // A free pawn weighs five times as much: 4 steps away it adds 20 instead of 4.
                sum += PathFree(s, p) ? d * 5 : d;
            }
        }
        if (sum != 0) {
            // Subtracting the weighted distance leaves squares nearer the pawns with more. A sum
            // of 24 at a latePhase of 5 takes off 12.
            const int16_t t = static_cast<int16_t>(sum * ev.latePhase / 10);
            analysis.kingTable[kWhite][sq] =
                static_cast<int16_t>(analysis.kingTable[kWhite][sq] - t);
            analysis.kingTable[kBlack][sq] =
                static_cast<int16_t>(analysis.kingTable[kBlack][sq] - t);
        }
    }
    // Has to follow the loop, as a line's sum reads near-king values of squares all over the
    // board. Without it SliderLinesOf would no longer agree with SliderRaysOf.
    BuildNearKingLineSums();
}
