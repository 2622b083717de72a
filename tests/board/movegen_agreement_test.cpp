// SPDX-License-Identifier: GPL-3.0-or-later
// The generators against a plain reference: the same lists, entry by entry
// (from, to, score, reply, flags, in order), on positions reached by random
// play from the test and signature positions, with random ordering
// references, history bytes and list starts, and on men the board editor may
// leave on squares no game reaches.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_tables.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/signature_positions.h"

namespace {

// The reference: every move scored by one rule, every row walked along its
// chain, every entry tested against the end of the buffer.
namespace reference {

// A slow, simple move generator is built here and run side by side with the real one. Both write
// to the global moveBuffer and plyStart, so Generate copies each list out before the next run
// overwrites it. CompareHere first randomizes the killers, preferred moves, history and sometimes
// the last move's target, then runs both generators on the same position, side, ply and start. One
// test moves on from position to position with random legal moves, the other scatters men over set
// boards and rebuilds the position before comparing.
constexpr int16_t kScoreOffset = 20000;

// The move words that earn an ordering bonus in Add. MoveList gathers them once for each list.
struct References {
    Move pv, killer1, killer2, killer3, killer4;
};

// Every entry of the reference lists is written here. When the buffer is full the entry is dropped
// and end stays put, so end cannot pass kMoveBufferSize.
void Put(int& end, Square from, Square to, int16_t score, int16_t flags) {
    if (end >= kMoveBufferSize) return;
    moveBuffer[end] = MoveNode{from, to, score, 0, flags};
    ++end;
}

void Add(int& end, const References& r, Square from, Square to, int16_t flags, Side otherSide) {
    int v = 0;
    const Move word = MakeMoveWord(from, to);
    // Only the first match counts: a move that is both pv and killer1 gets 2000, not 2060.
    if (word == r.pv) {
        v = 2000;
    } else if (word == r.killer1) {
        v = 60;
    } else if (word == r.killer2) {
        v = 50;
    } else if (word == r.killer3) {
        v = 40;
    } else if (word == r.killer4) {
        v = 30;
    }
    // History is kept apart by the colour that moves; the last argument is true when Black is
    // moving.
    v += history[HistoryIndex(from, to, otherSide == kWhite)];
    // What counts is a man on the target square, not the capture flag, so an en passant capture
    // onto an empty square gets no value here. Subtracting the taker's kind number ranks takers of
    // the same man, and a compound man counts with its own number.
    if (pos.color[to] != kNeutral) {
        if (to == pos.lastMoveTo) v += 500;
        v += pieceValue[pos.board[to]] - pos.board[from];
    }
    if (pos.board[from] == kPawn) {
        const int16_t rank = RankOf(to);
        // Either end of the board promotes, whatever the pawn's colour.
        if (rank == 0 || rank == kRanks - 1) {
            flags = static_cast<int16_t>(flags | kPromotionFlag);
            v += 800;
            const int16_t order[6] = {kQueen, kCardinal, kMarshal, kKnight, kRook, kBishop};
            const int16_t less[6] = {0, 50, 100, 200, 250, 300};
            // One entry for each kind, best first. A push with no other bonus scores 800 - 20000 =
            // -19200 for the queen and -19500 for the bishop. With three places left in the
            // buffer, only queen, cardinal and marshal are stored.
            for (int i = 0; i < 6; ++i)
                Put(end, from, to, static_cast<int16_t>(v - less[i] - kScoreOffset),
                    static_cast<int16_t>(flags | order[i]));
            return;
        }
        if (rank == 1 || rank == kRanks - 2) {
            flags = static_cast<int16_t>(flags | kPawnSeventhFlag);
            v += 600;
        }
    }
    Put(end, from, to, static_cast<int16_t>(v - kScoreOffset), flags);
}

void Walk(int& end, const References& r, int row, Square s, Side otherSide) {
    const uint8_t* squares = nextSquare[row][s];
    const uint8_t* jumps = nextRay[row][s];
    int u = squares[s];
    // An empty square leads on along the ray, while an occupied one ends it and nextRay moves to
    // the next ray. For a rook on a1 with an enemy on c1 this gives b1, the capture on c1, then
    // a2. An own man ends the ray in the same way but adds no entry.
    while (u != s) {
        if (pos.color[u] == kNeutral) {
            Add(end, r, s, static_cast<Square>(u), 0, otherSide);
            u = squares[u];
        } else {
            if (pos.color[u] == otherSide) Add(end, r, s, static_cast<Square>(u), kCaptureFlag, otherSide);
            u = jumps[u];
        }
    }
}

// Nothing can block a jump, so the walk takes nextRay whether or not the square is occupied.
void Jumps(int& end, const References& r, int row, Square s, Side otherSide) {
    const uint8_t* jumps = nextRay[row][s];
    for (int u = jumps[s]; u != s; u = jumps[u]) {
        if (pos.color[u] == kNeutral)
            Add(end, r, s, static_cast<Square>(u), 0, otherSide);
        else if (pos.color[u] == otherSide)
            Add(end, r, s, static_cast<Square>(u), kCaptureFlag, otherSide);
    }
}

void From(int& end, const References& r, Square s, Side side, Side otherSide) {
    const PieceKind man = pos.board[s];
    if (man == kPawn) {
        // Pawns move in one direction, so the row depends on the side as well as on the kind.
        const int row = moveClass[side][kPawn];
        const uint8_t* squares = nextSquare[row][s];
        const uint8_t* jumps = nextRay[row][s];
        int u = squares[s];
        // The second push is tried only when the first square is empty. If the row has no second
        // push, u has come back to s, which holds the pawn itself and so fails the neutral test.
        if (pos.color[u] == kNeutral) {
            Add(end, r, s, static_cast<Square>(u), 0, otherSide);
            u = squares[u];
            if (pos.color[u] == kNeutral) Add(end, r, s, static_cast<Square>(u), 0, otherSide);
        }
        u = jumps[s];
        // Two steps are enough for a pawn's captures. On an edge file the second step lands on s,
        // which is not an enemy square.
        for (int i = 0; i < 2; ++i) {
            // The en passant square counts only on the rank this side captures onto, index 5 for
            // White and 2 for Black. Without that test a pawn on d2 could take on e3 after White's
            // own double step from e2 to e4.
            if (pos.color[u] == otherSide)
                Add(end, r, s, static_cast<Square>(u), kCaptureFlag, otherSide);
            else if (u == pos.epSquare && RankOf(pos.epSquare) == (side == kWhite ? 5 : 2))
                Add(end, r, s, static_cast<Square>(u), kCaptureFlag | kEnPassantFlag, otherSide);
            u = jumps[u];
        }
        return;
    }
    if (man == kKnight || man == kKing) {
        Jumps(end, r, man, s, otherSide);
        return;
    }
    // A compound man walks the row of its slider and then the knight's row. Add still reads the
    // man from the board, so the score uses the compound kind.
    const int slider = man == kCardinal ? kBishop : man == kMarshal ? kRook : man;
    Walk(end, r, slider, s, otherSide);
    if (man == kCardinal || man == kMarshal) Jumps(end, r, kKnight, s, otherSide);
}

void MoveList(Side side, int16_t ply) {
    // The end of a list is stored at ply + 1, so the last ply produces nothing and leaves plyStart
    // alone.
    if (ply >= kMaxPly - 1) return;
    const SearchMemory& m = searchMemory;
    // An expected reply replaces the preferred move of the ply. The fourth killer is killer1 from
    // two plies up and is used from ply 3 on; at ply 2 it is zero.
    const References r{m.expectedReply != 0 ? m.expectedReply : m.preferredMove[ply], m.killer1[ply],
                       m.killer2[ply], m.killer3[ply],
                       static_cast<Move>(ply > 2 ? m.killer1[ply - 2] : 0)};
    const Side otherSide = opposite[side];
    int end = plyStart[ply];
    // The piece list is read from its end, so the king at index 0 comes last, followed only by
    // castling.
    for (int i = pos.lastPiece[side]; i >= 0; --i) From(end, r, pos.pieceList[side][i], side, otherSide);
    const Square k = pos.pieceList[side][0];
    // The king must also stand on its start square, because an edited board can have castling open
    // with the king elsewhere. From f1 the two targets are i1 and c1.
    if (pos.castled[side] == 0 && k == kingStart[side]) {
        if (CastleMove(side, k, static_cast<Square>(k + 3), kCastleTest))
            Add(end, r, k, static_cast<Square>(k + 3), kCastleFlag, otherSide);
        if (CastleMove(side, k, static_cast<Square>(k - 3), kCastleTest))
            Add(end, r, k, static_cast<Square>(k - 3), kCastleFlag, otherSide);
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

// Capture scores are the value of the man taken plus the squareValue of its square, less
// takerKind. Unlike Add, this uses no offset, history or killers.
void TakeAll(int& end, int row, Square s, Side otherSide, int16_t takerKind, bool slide) {
    const uint8_t* squares = nextSquare[row][s];
    const uint8_t* jumps = nextRay[row][s];
    int u = slide ? squares[s] : jumps[s];
    while (u != s) {
        if (pos.color[u] == otherSide)
            Put(end, s, static_cast<Square>(u),
                static_cast<int16_t>(pieceValue[pos.board[u]] + pos.squareValue[u] - takerKind),
                kCaptureFlag);
        // A slider goes on along the ray only over empty squares. Without slide each step takes
        // nextRay, as for jumps.
        if (slide && pos.color[u] == kNeutral)
            u = squares[u];
        else
            u = jumps[u];
    }
}

void CaptureList(Side side, int16_t ply) {
    if (ply >= kMaxPly - 1) return;
    const Side otherSide = opposite[side];
    int end = plyStart[ply];
    // The order is the reverse of MoveList: the king's captures come first.
    for (int i = 0; i <= pos.lastPiece[side]; ++i) {
        const Square s = pos.pieceList[side][i];
        const PieceKind man = pos.board[s];
        // A compound man is scored by its slider's number on the lines and by the knight's number
        // on the jumps, not by its own kind as in the full list.
        const int16_t t = man == kCardinal ? kBishop : man == kMarshal ? kRook : man;
        if (sliding[t]) {
            TakeAll(end, t, s, otherSide, t, true);
        } else if (t == kPawn && RankOf(s) == seventhRank[side]) {
            const int row = moveClass[side][kPawn];
            // A pawn about to promote gets queen entries only, at a flat 1100 whatever it takes.
            // Its captures come before its push, and the push is listed although it takes nothing.
            constexpr int16_t kQueenPromotion = kPromotionFlag | kQueen;
            int u = nextRay[row][s][s];
            for (int j = 0; j < 2; ++j) {
                if (pos.color[u] == otherSide)
                    Put(end, s, static_cast<Square>(u), 1100,
                        static_cast<int16_t>(kCaptureFlag | kQueenPromotion));
                u = nextRay[row][s][u];
            }
            u = nextSquare[row][s][s];
            if (pos.color[u] == kNeutral) Put(end, s, static_cast<Square>(u), 1100, kQueenPromotion);
        } else {
            // Other pawns use the capture chain of their side's row. Only enemy men are taken, so
            // en passant does not appear in this list.
            TakeAll(end, moveClass[side][t], s, otherSide, t, false);
        }
        if (man == kCardinal || man == kMarshal) TakeAll(end, kKnight, s, otherSide, kKnight, false);
    }
    plyStart[ply + 1] = static_cast<int16_t>(end);
}

}  // namespace reference

using Generator = void (*)(Side, int16_t);

// The list a generator makes at `ply` from `start`, with the end it stores;
// the buffer past the old end is filled with a pattern first so that a
// stray write shows.
std::vector<MoveNode> Generate(Generator generate, Side side, int16_t ply, int16_t start) {
    for (int i = start; i < kMoveBufferSize; ++i) moveBuffer[i] = MoveNode{-7, -7, -7, -7, -7};
    plyStart[ply] = start;
    if (ply + 1 < kMaxPly) plyStart[ply + 1] = -1;
    generate(side, ply);
    std::vector<MoveNode> list;
    // At the last ply no end is stored, so the list stays empty and the loop below expects the
    // pattern in every entry from start on.
    if (ply < kMaxPly - 1)
        list.assign(moveBuffer + start, moveBuffer + plyStart[ply + 1]);
    for (int i = static_cast<int>(start + list.size()); i < kMoveBufferSize; ++i) {
        const MoveNode& m = moveBuffer[i];
        EXPECT_TRUE(m.from == -7 && m.to == -7 && m.score == -7 && m.reply == -7 && m.flags == -7)
            << "entry " << i << " written past the end of the list";
    }
    return list;
}

std::string Describe(const MoveNode& m) {
    return CoordinateText(m) + " score " + std::to_string(m.score) + " reply " +
           std::to_string(m.reply) + " flags " + std::to_string(m.flags);
}

// Compares both generators of both sides against the reference at a random
// ply and list start; returns the number of entries compared.
size_t CompareHere(std::mt19937& rng, const std::string& where) {
    // The moves of both sides, copied out after each call because the second list overwrites the
    // first. Only their from and to squares are used, so it does not matter that the ordering data
    // is still that of the previous call.
    const std::vector<MoveNode> all = [] {
        std::vector<MoveNode> moves;
        for (const Side side : {kWhite, kBlack}) {
            reference::MoveList(side, 1);
            moves.insert(moves.end(), moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
        }
        return moves;
    }();
    // Ordering references: mostly moves of the list, sometimes words that
    // match nothing, sometimes none.
    const auto pick = [&]() -> Move {
        // One draw in eight gives no move, one in eight a random word, and the rest a move from
        // the list.
        const unsigned r = rng() % 8;
        if (r == 0 || all.empty()) return 0;
        if (r == 1) return static_cast<Move>(rng());
        const MoveNode& m = all[rng() % all.size()];
        return MakeMoveWord(m.from, m.to);
    };
    SearchMemory& memory = searchMemory;
    // All plies are filled because MoveList also reads killer1 from two plies up.
    for (int ply = 0; ply < kMaxPly; ++ply) {
        memory.killer1[ply] = pick();
        memory.killer2[ply] = pick();
        memory.killer3[ply] = pick();
        memory.preferredMove[ply] = pick();
    }
    memory.expectedReply = rng() % 2 ? pick() : 0;
    for (int i = 0; i < 64; ++i) history[rng() % kHistorySize] = static_cast<uint8_t>(rng() % 256);
    // This makes the recapture bonus likely to apply. It is set before the position is copied
    // below, so it does not count as a change.
    if (rng() % 4 == 0 && !all.empty()) pos.lastMoveTo = all[rng() % all.size()].to;

    size_t compared = 0;
    for (const Side side : {kWhite, kBlack}) {
        // The range is 1 to kMaxPly - 1, so the last ply, where both generators must do nothing,
        // is drawn as well.
        const auto ply = static_cast<int16_t>(1 + rng() % (kMaxPly - 1));
        // Mostly room to spare, sometimes a start near or at the end.
        const unsigned r = rng() % 6;
        // A draw of 0 starts at most 59 entries before the end of the buffer, or right at it. A
        // draw of 1 leaves one to three free entries, which can cut a group of promotions short.
        // The others start below 1500.
        const auto start = static_cast<int16_t>(r == 0   ? kMoveBufferSize - rng() % 60
                                                : r == 1 ? kMoveBufferSize - 1 - rng() % 3
                                                         : rng() % 1500);
        const struct {
            Generator fast, plain;
            const char* name;
        } generators[] = {{MoveList, reference::MoveList, "MoveList"},
                          {CaptureList, reference::CaptureList, "CaptureList"}};
        for (const auto& g : generators) {
            const Position before = pos;
            const std::vector<MoveNode> expected = Generate(g.plain, side, ply, start);
            const std::vector<MoveNode> actual = Generate(g.fast, side, ply, start);
            // The copy was taken before both runs, so a change made by either generator shows
            // here.
            EXPECT_EQ(0, std::memcmp(&before, &pos, sizeof pos)) << g.name << " changed the position";
            const std::string context = std::string(g.name) + " side " + std::to_string(side) +
                                        " ply " + std::to_string(ply) + " start " +
                                        std::to_string(start) + " at " + where;
            EXPECT_EQ(actual.size(), expected.size()) << context;
            // Only the common length is compared; a difference in size has already been reported
            // above.
            const size_t n = std::min(actual.size(), expected.size());
            for (size_t i = 0; i < n; ++i) {
                const MoveNode& a = actual[i];
                const MoveNode& e = expected[i];
                const bool same = a.from == e.from && a.to == e.to && a.score == e.score &&
                                  a.reply == e.reply && a.flags == e.flags;
                if (!same) {
                    ADD_FAILURE() << context << ": entry " << i << " is " << Describe(a)
                                  << ", expected " << Describe(e);
                    // One missing or extra entry shifts all that follow, so only the first
                    // difference is reported.
                    break;
                }
            }
            compared += n;
        }
    }
    return compared;
}

// Plays a random legal move; false when there is none.
bool PlayRandomMove(Side side, std::mt19937& rng) {
    // The reference chooses the move, so the course of a game does not depend on the generator
    // under test.
    reference::MoveList(side, 1);
    std::vector<MoveNode> legal;
    for (int i = plyStart[1]; i < plyStart[2]; ++i)
        if (IsLegalMove(side, moveBuffer[i])) legal.push_back(moveBuffer[i]);
    if (legal.empty()) return false;
    MoveNode node = legal[rng() % legal.size()];
    int16_t kind, colour, fromValue, toValue, change;
    // The values filled in by ApplyMove are dropped because the move is never taken back.
    ApplyMove(side, node, kind, colour, fromValue, toValue, change);
    return true;
}

std::vector<std::string> StartingFens() {
    std::vector<std::string> fens(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    for (const char* file : {VARNO_TEST_DATA "/perft.txt", VARNO_TEST_DATA "/perft-extra.txt"}) {
        std::ifstream in(file);
        std::string line;
        // Empty lines and lines starting with # are skipped, and the FEN is the text before the
        // first semicolon, or the whole line if there is none. A file that cannot be opened adds
        // no positions.
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
    }
    return fens;
}

class MoveGenAgreementTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
    // The comparisons leave random killers and history in global state, which must not reach later
    // tests.
    void TearDown() override { ResetProgramState(); }
};

TEST_F(MoveGenAgreementTest, SameListsAsTheReferenceOnPlayedPositions) {
    // A fixed seed repeats the same games on each run, so a failure can be reproduced.
    std::mt19937 rng(20261224);
    const std::vector<std::string> fens = StartingFens();
    ASSERT_GT(fens.size(), 10u);
    size_t entries = 0;
    int positions = 0;
    for (const std::string& fen : fens) {
        for (int game = 0; game < 6; ++game) {
            Side side = SetFen(fen);
            for (int ply = 0; ply < 70; ++ply) {
                entries += CompareHere(rng, fen + " after " + std::to_string(ply) + " plies");
                ++positions;
                // Stops at the first bad position, since the ones after it would mostly repeat the
                // same failure.
                if (::testing::Test::HasFailure()) return;
                if (!PlayRandomMove(side, rng)) break;
                side = opposite[side];
            }
        }
    }
    // These minimums keep the test from passing when games end early or lists come out empty.
    EXPECT_GT(positions, 2000);
    EXPECT_GT(entries, 100000u);
}

// Men the board editor can leave where no game puts them: pawns on the first
// and last ranks and beside them, kings away from their start square with
// castling still open, a crowd of compound men.
TEST_F(MoveGenAgreementTest, SameListsAsTheReferenceOnEditedBoards) {
    std::mt19937 rng(77);
    const char* fens[] = {
        "5k4/10/10/10/10/10/10/5K4 w - - 0 1",
        "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1",
        "1r1q1c1m2/2P1P1P3/10/10/10/10/10/k4K4 w - - 0 1",
        "k8K/10/10/10/10/10/2p1p1p3/1R1Q1C1M2 b - - 0 1",
        "mcmcmkmcmc/10/10/10/10/10/10/MCMCMKMCMC w - - 0 1",
    };
    // No king is among the kinds, so the men added leave each side with the kings of its FEN.
    const PieceKind kinds[] = {kPawn, kKnight, kBishop, kRook, kQueen, kCardinal, kMarshal};
    for (const char* fen : fens) {
        for (int round = 0; round < 40; ++round) {
            SetFen(fen);
            // Drop a few men on random empty squares, pawns included on any rank.
            int men[2] = {pos.lastPiece[kWhite] + 1, pos.lastPiece[kBlack] + 1};
            const int extra = 1 + static_cast<int>(rng() % 6);
            for (int i = 0; i < extra; ++i) {
                const auto sq = static_cast<Square>(rng() % kSquares);
                if (pos.color[sq] != kNeutral) continue;
                const Side side = static_cast<Side>(rng() % 2);
                // Counting the men here keeps each side within the room of its piece list;
                // lastPiece is an index, hence the + 1 above.
                if (men[side] >= kPieceListSize) continue;
                ++men[side];
                pos.board[sq] = kinds[rng() % std::size(kinds)];
                pos.color[sq] = side;
            }
            // In about a third of the rounds castling is opened for both sides wherever the kings
            // stand, which exercises the start square test in MoveList.
            if (rng() % 3 == 0) {
                pos.castled[kWhite] = 0;
                pos.castled[kBlack] = 0;
            }
            // The men were written straight to board and color, so the piece lists the generators
            // read must be rebuilt before comparing.
            RebuildPosition();
            CompareHere(rng, std::string(fen) + " edited, round " + std::to_string(round));
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
