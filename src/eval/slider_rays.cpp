#include "eval/slider_rays.h"

#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"

void SliderRays(Square sq, int16_t& value, int16_t& mobility) {
    PieceKind b = pos.board[sq];
    if (b == kCardinal) b = kBishop;
    if (b == kMarshal) b = kRook;
    const Side scored = ev.evalSide;
    const Side other = ev.evalOpponent;
    const int16_t* nearKing = analysis.nearKingTable[scored];
    Square pinned = kNoSquare;  // the first man on the current line, if the walk looks through it
    mobility = 0;
    Square u = nextSquare[b][sq][sq];
    while (u != sq) {
        value = static_cast<int16_t>(value + nearKing[u]);
        if (pos.color[u] == kNeutral) {
            ++mobility;
            if (nextSquare[b][sq][u] == nextRay[b][sq][u]) pinned = kNoSquare;  // end of the line
            u = nextSquare[b][sq][u];
        } else if (pinned == kNoSquare) {
            const PieceKind k = pos.board[u];
            if (k == kPawn || k == kKing) {
                u = nextRay[b][sq][u];
            } else {
                // Look through the man for what stands behind it.
                if (nextSquare[b][sq][u] != nextRay[b][sq][u]) pinned = u;
                u = nextSquare[b][sq][u];
            }
        } else {
            // The second man of the line: an enemy worth more than the slider,
            // or an unguarded one, makes the first man pinned (an enemy) or a
            // discovered attack in waiting (an own man).
            if (pos.color[u] == other && (pos.board[u] > b || ev.attacks[other][u] == 0)) {
                if (pos.color[pinned] == other) {
                    value = static_cast<int16_t>(value + ev.pinBonus);
                    if (ev.attacks[other][pinned] == 0 ||
                        ev.attacks[scored][pinned] > controlWeight[pos.board[pinned]] + 1)
                        ++ev.hangingCount[other];
                } else {
                    value = static_cast<int16_t>(value + ev.xrayBonus);
                }
            }
            pinned = kNoSquare;
            u = nextRay[b][sq][u];
        }
    }
}
