// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/see.h"

#include "engine/bitboard.h"

namespace engine {

namespace {

// The kinds from the least valuable up: the order in which men join an
// exchange.
constexpr PieceType kCheapestFirst[] = {kPawn,     kKnight,  kBishop, kRook,
                                        kCardinal, kMarshal, kQueen,  kKing};

}  // namespace

bool SeeAtLeast(const Position& pos, Move m, int threshold) {
    if (KindOf(m) == kCastling) return 0 >= threshold;
    const Square from = FromSquare(m);
    const Square to = ToSquare(m);
    Bitboard occupied = pos.Occupied() & ~SquareSet(from);

    // `balance` is a running margin over the threshold, seen by turns from
    // each side: a side whose next capture cannot keep it up stops there.
    int gained = kSeeValue[pos.CapturedType(m)];
    int onSquare = kSeeValue[TypeOf(pos.PieceOn(from))];
    if (KindOf(m) == kEnPassant) {
        occupied &= ~SquareSet(pos.SideToMove() == kWhite ? to - kFiles : to + kFiles);
    } else if (KindOf(m) == kPromotion) {
        gained += kSeeValue[PromotionType(m)] - kSeeValue[kPawn];
        onSquare = kSeeValue[PromotionType(m)];
    }
    int balance = gained - threshold;
    // Short of the threshold even if nothing recaptures.
    if (balance < 0) return false;
    balance = onSquare - balance;
    // Past the threshold even if the man that moved is lost.
    if (balance <= 0) return true;

    Color side = pos.SideToMove();
    Bitboard attackers = pos.AttackersTo(to, occupied);
    // 1 while the side that made the move comes out at the threshold or
    // above, given the captures so far.
    int result = 1;
    for (;;) {
        side = ~side;
        attackers &= occupied;
        const Bitboard mine = attackers & pos.Pieces(side);
        if (!mine) break;
        result ^= 1;
        PieceType kind = kKing;
        Bitboard those = 0;
        for (PieceType t : kCheapestFirst) {
            those = mine & pos.Pieces(t);
            if (those) {
                kind = t;
                break;
            }
        }
        // The king may take only where nothing takes it back.
        if (kind == kKing) return (attackers & pos.Pieces(~side)) ? !result : result;
        balance = kSeeValue[kind] - balance;
        if (balance < result) break;
        occupied &= ~SquareSet(LowestSquare(those));
        // Sliders that stood behind the man just gone now see the square.
        attackers = pos.AttackersTo(to, occupied);
    }
    return result != 0;
}

int SeeValue(const Position& pos, Move m) {
    // The largest threshold that SeeAtLeast grants.
    int low = -30000;
    int high = 30000;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (SeeAtLeast(pos, m, middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

}  // namespace engine
