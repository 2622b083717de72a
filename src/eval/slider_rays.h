// The ray walk of a bishop or a rook (and of the bishop half of a cardinal
// and the rook half of a marshal): mobility, pins, x-rays and the squares it
// reaches next to the enemy king.
#pragma once

#include <cstdint>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"

// Adds the ray values of the slider on sq to value and returns in mobility
// the number of empty squares its lines reach, looking through one man.
void SliderRays(Square sq, int16_t& value, int16_t& mobility);

// SliderRays for a slider of kScored (ev.evalSide) whose lines are those of
// kLine (kBishop or kRook), both known when the code is compiled.
template <Side kScored, PieceKind kLine>
inline void SliderRaysOf(Square sq, int16_t& value, int16_t& mobility) {
    constexpr Side scored = kScored;
    constexpr Side other = opposite[kScored];
    constexpr PieceKind b = kLine;
    const int16_t* nearKing = analysis.nearKingTable[scored];
    const int16_t* color = pos.color;
    const int16_t* board = pos.board;
    const uint8_t* squares = nextSquare[b][sq];
    const uint8_t* jumps = nextRay[b][sq];
    // The sums stay in registers and go back once: value only ever adds, so
    // wrapping it to 16 bits at the end gives what wrapping every step would.
    int sum = value;
    int reach = 0;
    Square pinned = kNoSquare;  // the first man on the current line, if the walk looks through it
    Square u = squares[sq];
    while (u != sq) {
        sum += nearKing[u];
        if (color[u] == kNeutral) {
            ++reach;
            if (squares[u] == jumps[u]) pinned = kNoSquare;  // end of the line
            u = squares[u];
        } else if (pinned == kNoSquare) {
            const PieceKind k = board[u];
            if (k == kPawn || k == kKing) {
                u = jumps[u];
            } else {
                // Look through the man for what stands behind it.
                if (squares[u] != jumps[u]) pinned = u;
                u = squares[u];
            }
        } else {
            // The second man of the line: an enemy worth more than the slider,
            // or an unguarded one, makes the first man pinned (an enemy) or a
            // discovered attack in waiting (an own man).
            if (color[u] == other && (board[u] > b || ev.attacks[other][u] == 0)) {
                if (color[pinned] == other) {
                    sum += ev.pinBonus;
                    if (ev.attacks[other][pinned] == 0 ||
                        ev.attacks[scored][pinned] > controlWeight[board[pinned]] + 1)
                        ++ev.hangingCount[other];
                } else {
                    sum += ev.xrayBonus;
                }
            }
            pinned = kNoSquare;
            u = jumps[u];
        }
    }
    value = static_cast<int16_t>(sum);
    mobility = static_cast<int16_t>(reach);
}
