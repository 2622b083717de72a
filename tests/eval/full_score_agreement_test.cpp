// SPDX-License-Identifier: GPL-3.0-or-later
// The full score runs each man's term through code compiled for the man's
// side and kind. These tests hold it, on many positions reached by play from
// the search's signature positions, against the terms called one by one and
// the slider walk against a plain step-by-step walk of the lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/move_tables.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "eval/evaluate.h"
#include "eval/king_term.h"
#include "eval/pawn_term.h"
#include "eval/piece_terms.h"
#include "eval/position_analysis.h"
#include "eval/slider_rays.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/signature_positions.h"

namespace {

// The term of the man on sq for ev.evalSide, one term function at a time.
int16_t TermOneByOne(Square sq, Side sideToMove) {
    switch (pos.board[sq]) {
        case kPawn:
            return PawnTerm(sq, sideToMove);
        case kKnight:
            return KnightTerm(sq);
        case kBishop:
            return BishopTerm(sq);
        case kRook:
            return RookTerm(sq);
        case kQueen:
            return QueenTerm(sq);
        case kKing:
            return KingTerm(sq);
        case kCardinal:
            return static_cast<int16_t>(BishopTerm(sq) + KnightTerm(sq));
        case kMarshal:
            return static_cast<int16_t>(RookTerm(sq) + KnightTerm(sq));
        default:
            return 0;
    }
}

struct RayReading {
    int value = 0;
    int mobility = 0;
    int hanging = 0;  // pinned enemy men found hanging
};

// The slider's lines walked square by square with file and rank steps:
// every square up to and including the man the line ends at adds its
// near-king value, every empty one counts for mobility; a pawn or a king as
// the first man ends the line, any other man is looked through to the next.
RayReading PlainRayWalk(Square sq, Side scored) {
    const Side other = opposite[scored];
    const PieceKind k = pos.board[sq];
    const bool diagonal = k == kBishop || k == kCardinal;
    const PieceKind lineKind = diagonal ? kBishop : kRook;
    const int rookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int bishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    RayReading r;
    for (const auto& step : diagonal ? bishopSteps : rookSteps) {
        Square first = kNoSquare;
        int f = FileOf(sq) + step[0];
        int rank = RankOf(sq) + step[1];
        for (; f >= 0 && f < kFiles && rank >= 0 && rank < kRanks; f += step[0], rank += step[1]) {
            const Square u = static_cast<Square>(rank * kFiles + f);
            r.value += analysis.nearKingTable[scored][u];
            if (pos.color[u] == kNeutral) {
                ++r.mobility;
                continue;
            }
            if (first == kNoSquare) {
                if (pos.board[u] == kPawn || pos.board[u] == kKing) break;
                first = u;
                continue;
            }
            if (pos.color[u] == other && (pos.board[u] > lineKind || ev.attacks[other][u] == 0)) {
                if (pos.color[first] == other) {
                    r.value += ev.pinBonus;
                    if (ev.attacks[other][first] == 0 ||
                        ev.attacks[scored][first] > controlWeight[pos.board[first]] + 1)
                        ++r.hanging;
                } else {
                    r.value += ev.xrayBonus;
                }
            }
            break;
        }
    }
    return r;
}

// Positions along a few games from every signature position, the moves
// chosen by a fixed pseudo-random sequence among the legal ones. Calls
// visit(sideToMove) at each, with the root analysis of the game's start.
template <class Visit>
void ForPlayedPositions(Visit visit) {
    uint32_t random = 12345;
    for (const char* fen : kSignaturePositions) {
        for (int game = 0; game < 4; ++game) {
            ResetProgramState();
            Side side = SetFen(fen);
            ev.phase = -1;
            PrepareEvaluation();
            for (int ply = 0; ply < 40; ++ply) {
                FillAttackMap(kWhite, ev.attacks[kWhite]);
                FillAttackMap(kBlack, ev.attacks[kBlack]);
                visit(side);
                if (::testing::Test::HasFatalFailure()) return;

                plyStart[1] = 0;
                MoveList(side, 1);
                const int count = plyStart[2] - plyStart[1];
                if (count == 0) break;
                random = random * 1103515245u + 12345u;
                const int start = static_cast<int>((random >> 16) % static_cast<uint32_t>(count));
                bool moved = false;
                MoveUndo undo{};
                for (int i = 0; i < count && !moved; ++i) {
                    MoveNode node = moveBuffer[plyStart[1] + (start + i) % count];
                    moved = MakeLegalMove(side, node, undo);
                }
                if (!moved) break;
                side = opposite[side];
            }
        }
    }
}

// The full score's terms against the terms one by one in a position; the
// number of men compared.
int CompareStoredTerms(Side side) {
    int16_t score = 0;
    FullScore(side, score);
    const int16_t hanging[2] = {ev.hangingCount[kWhite], ev.hangingCount[kBlack]};
    int16_t stored[kSquares];
    for (int sq = 0; sq < kSquares; ++sq) stored[sq] = pos.squareValue[sq];
    ev.hangingCount[kWhite] = ev.hangingCount[kBlack] = 0;
    int men = 0;
    for (Side s = kWhite; s <= kBlack; ++s) {
        ev.evalSide = s;
        ev.evalOpponent = opposite[s];
        for (int i = 0; i <= pos.lastPiece[s]; ++i) {
            const Square sq = pos.pieceList[s][i];
            EXPECT_EQ(stored[sq], TermOneByOne(sq, side)) << "man on square " << sq << " of side " << s;
            ++men;
        }
    }
    EXPECT_EQ(hanging[kWhite], ev.hangingCount[kWhite]);
    EXPECT_EQ(hanging[kBlack], ev.hangingCount[kBlack]);
    return men;
}

TEST(FullScoreAgreementTest, StoredTermsAndHangingCountsMatchTheTermsOneByOne) {
    int positions = 0;
    ForPlayedPositions([&](Side side) {
        ++positions;
        SCOPED_TRACE("position " + std::to_string(positions));
        CompareStoredTerms(side);
    });
    EXPECT_GT(positions, 500);
}

// The full score adds the blocked home pawn's term after its loop: pawns on
// e2, f2, e7 and f7, blocked or not, by a man of either side or by nothing,
// next to pawns and other men on the squares around them.
TEST(FullScoreAgreementTest, BlockedHomePawnsKeepTheirTermsInTheFullScore) {
    const char* const fens[] = {
        "9k/10/10/10/10/4p5/4P5/K9 w - - 0 1",
        "9k/10/10/10/10/5n4/4PP4/K9 w - - 0 1",
        "9k/10/10/10/10/4NB4/4PP4/K9 b - - 0 1",
        "9k/3pp5/4P5/10/10/10/10/K9 b - - 0 1",
        "9k/4pp4/4q1n3/10/10/10/10/K9 w - - 0 1",
        "4k5/4pp4/4pP4/10/10/4Pp4/4PP4/4K5 w - - 0 1",
        "rnbqkbnr2/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQKBNR2 w - - 0 1",
        "r1bqkb1r2/ppp2ppppp/4pn4/3p6/3P6/4PN4/PPP2PPPPP/R1BQKB1R2 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        ResetProgramState();
        const Side side = SetFen(fen);
        ev.phase = -1;
        PrepareEvaluation();
        FillAttackMap(kWhite, ev.attacks[kWhite]);
        FillAttackMap(kBlack, ev.attacks[kBlack]);
        EXPECT_GT(CompareStoredTerms(side), 2);
    }
}

// The structure terms by file that the full score reads for its pawns,
// against the rule: isolated with no own pawn on a neighbouring file, else
// doubled with more than one on the file.
TEST(FullScoreAgreementTest, PawnFileTermsFollowTheFileRule) {
    int files = 0;
    ForPlayedPositions([&](Side) {
        SetPhaseWeights();
        for (Side s = kWhite; s <= kBlack; ++s) {
            alignas(16) int16_t terms[kFiles + 6];
            PawnFileTerms(s, terms);
            const int16_t* counts = pos.pawnCount[s];
            for (int f = 0; f < kFiles; ++f) {
                const bool alone = (f == 0 || counts[f - 1] == 0) && (f == kFiles - 1 || counts[f + 1] == 0);
                const int16_t expected = alone ? isolatedPawn[f] : counts[f] > 1 ? ev.pawnDoubled : int16_t{0};
                ASSERT_EQ(terms[f], expected) << "file " << f << " of side " << s;
                if (counts[f] > 0) ++files;
            }
        }
    });
    EXPECT_GT(files, 5000);
}

// Every bishop, rook, cardinal and marshal of both sides in the positions
// reached by play, with the phase weights set and ev.evalSide its side; the
// number of them.
template <typename Visit>
int ForPlayedSliders(Visit visit) {
    int sliders = 0;
    ForPlayedPositions([&](Side) {
        SetPhaseWeights();
        for (Side s = kWhite; s <= kBlack; ++s) {
            ev.evalSide = s;
            ev.evalOpponent = opposite[s];
            for (int i = 0; i <= pos.lastPiece[s]; ++i) {
                const Square sq = pos.pieceList[s][i];
                const PieceKind k = pos.board[sq];
                if (k != kBishop && k != kRook && k != kCardinal && k != kMarshal) continue;
                ++sliders;
                visit(s, sq);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    });
    return sliders;
}

TEST(FullScoreAgreementTest, SliderWalkMatchesAPlainWalkOfTheLines) {
    const int sliders = ForPlayedSliders([&](Side s, Square sq) {
        const RayReading expected = PlainRayWalk(sq, s);
        ev.hangingCount[opposite[s]] = 0;
        int16_t value = 0, mobility = 0;
        SliderRays(sq, value, mobility);
        ASSERT_EQ(value, expected.value) << "slider on square " << sq;
        ASSERT_EQ(mobility, expected.mobility) << "slider on square " << sq;
        ASSERT_EQ(ev.hangingCount[opposite[s]], expected.hanging) << "slider on square " << sq;
    });
    EXPECT_GT(sliders, 5000);
}

// The walk along the line lists, picked at run time like SliderRays.
void SliderLines(Square sq, int16_t& value, int16_t& mobility) {
    PrepareLineWalks();
    const PieceKind k = pos.board[sq];
    const bool diagonal = k == kBishop || k == kCardinal;
    if (ev.evalSide == kWhite) {
        if (diagonal)
            SliderLinesOf<kWhite, kBishop>(sq, value, mobility);
        else
            SliderLinesOf<kWhite, kRook>(sq, value, mobility);
    } else {
        if (diagonal)
            SliderLinesOf<kBlack, kBishop>(sq, value, mobility);
        else
            SliderLinesOf<kBlack, kRook>(sq, value, mobility);
    }
}

TEST(FullScoreAgreementTest, LineListsHoldTheRaysOfTheMoveTables) {
    ResetProgramState();
    for (int straight = 0; straight < 2; ++straight) {
        const PieceKind b = straight ? kRook : kBishop;
        for (Square sq = 0; sq < kSquares; ++sq) {
            // The rays of the move tables, one list per ray, in chain order.
            std::vector<std::vector<int>> rays;
            std::vector<int> ray;
            for (Square u = nextSquare[b][sq][sq]; u != sq;) {
                ray.push_back(u);
                const Square next = nextSquare[b][sq][u];
                if (next == nextRay[b][sq][u]) {
                    rays.push_back(ray);
                    ray.clear();
                }
                u = next;
            }
            const SliderLineSet& set = sliderLines[straight][sq];
            // The walks end at the span and take at least one line as given.
            EXPECT_GE(set.count, 1);
            EXPECT_EQ(set.span, set.count * sizeof(SliderLine));
            std::vector<std::vector<int>> lines;
            for (int l = 0; l < set.count; ++l) {
                std::vector<int> line;
                for (int i = 0; set.line[l].square[i] != kLineEnd; ++i) line.push_back(set.line[l].square[i]);
                lines.push_back(line);
            }
            std::sort(rays.begin(), rays.end());
            std::sort(lines.begin(), lines.end());
            EXPECT_EQ(lines, rays) << (straight ? "rook" : "bishop") << " lines of square " << sq;
        }
    }
}

TEST(FullScoreAgreementTest, LineListWalkMatchesTheStepWalk) {
    const int sliders = ForPlayedSliders([&](Side, Square sq) {
        // Start from a value and counts that are not zero: the walks add to them.
        ev.hangingCount[kWhite] = 1;
        ev.hangingCount[kBlack] = 2;
        int16_t value = 37, mobility = 0;
        SliderRays(sq, value, mobility);
        const int16_t hanging[2] = {ev.hangingCount[kWhite], ev.hangingCount[kBlack]};
        ev.hangingCount[kWhite] = 1;
        ev.hangingCount[kBlack] = 2;
        int16_t listValue = 37, listMobility = 0;
        SliderLines(sq, listValue, listMobility);
        ASSERT_EQ(listValue, value) << "slider on square " << sq;
        ASSERT_EQ(listMobility, mobility) << "slider on square " << sq;
        ASSERT_EQ(ev.hangingCount[kWhite], hanging[kWhite]) << "slider on square " << sq;
        ASSERT_EQ(ev.hangingCount[kBlack], hanging[kBlack]) << "slider on square " << sq;
        // The walk leaves the copy of the board as it was: the next slider
        // of the same full score reads it.
        for (Square u = 0; u < kSquares; ++u) {
            const PieceKind k = pos.board[u];
            const int expected = k == kPawn || k == kKing ? slider_rays_detail::kWalkStop : k;
            ASSERT_EQ(lineWalkKinds[u], expected) << "after the slider on square " << sq;
        }
        ASSERT_EQ(lineWalkKinds[kLineEnd], slider_rays_detail::kLineWalkEnd);
    });
    EXPECT_GT(sliders, 5000);
}

}  // namespace
