// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's position and move generator against the classic
// engine, ply by ply along seeded random games: the same legal moves, the same
// FEN text, keys that equal a computation from scratch, and a take-back that
// restores everything. Along the way the pseudo-legal generators, the
// legality test, the move validator and the check test are held against the
// legal list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/fen.h"
#include "classic_moves.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "fen_fixture.h"
#include "program_state.h"
#include "search/signature_positions.h"

namespace {

using engine::Move;
using engine::MoveList;

std::vector<std::string> DataFens() {
    std::vector<std::string> fens(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    for (const char* file : {VARNO_TEST_DATA "/perft.txt", VARNO_TEST_DATA "/perft-extra.txt"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
    }
    return fens;
}

// Positions that stress the rare rules: pins against en passant (on a rank
// and a diagonal), a double step answered by two pawns, castling with the
// king's way or only the rook's way attacked, promotions by push and capture
// for both sides, checks by the compound men, double checks.
const char* const kStressFens[] = {
    "10/10/10/K2pP4q/10/10/10/7k2 w - d6 0 1",
    "5k4/10/10/2PpP5/10/10/10/5K4 w - d6 0 1",
    "4k5/10/10/10/3PpP4/10/10/4K5 b - f3 0 1",
    "6kb2/10/10/3pP5/10/10/1K8/10 w - d6 0 1",
    "r4k3r/10/10/10/10/10/1c8/R4K3R w KQkq - 0 1",
    "r4k3r/1P8/10/10/10/10/8p1/R4K3R b KQkq - 0 1",
    "r4k3r/pppppppppp/10/10/10/7c2/PPPPPP1PPP/R4K3R w KQkq - 0 1",
    "1r1q1c1m2/2P1P1P3/10/10/10/10/10/k4K4 w - - 0 1",
    "k8K/10/10/10/10/10/2p1p1p3/1R1Q1C1M2 b - - 0 1",
    "4k5/10/10/4M5/10/10/10/4K5 b - - 0 1",
    "4k5/10/3C6/10/10/10/10/4K5 b - - 0 1",
    "4k5/10/10/10/10/1m8/10/r4K3R w K - 0 1",
    "2m3r2k/1P1P1P4/10/10/10/10/1p1p1p4/2M3R2K w - - 0 1",
    "4k5/10/3N6/10/10/10/10/4R1K3 b - - 0 1",
};

std::vector<std::string> ModernLegalTexts(const engine::Position& pos) {
    MoveList list;
    engine::GenerateLegal(pos, list);
    std::vector<std::string> texts;
    for (const auto& e : list) texts.push_back(engine::MoveText(e.move));
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::set<Move> MovesOf(void (*generate)(const engine::Position&, MoveList&), const engine::Position& pos) {
    MoveList list;
    generate(pos, list);
    std::set<Move> moves;
    for (const auto& e : list) EXPECT_TRUE(moves.insert(e.move).second) << "generated twice: " << engine::MoveText(e.move);
    return moves;
}

std::string Join(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + ' ';
    return all;
}

// Everything the modern position answers about itself, held against its own
// legal list and a fresh set-up from its FEN.
void CheckModernConsistency(engine::Position& pos, const std::vector<Move>& elsewhere, const std::string& where) {
    EXPECT_EQ(pos.Key(), pos.KeyFromScratch()) << where;
    EXPECT_EQ(pos.PawnKey(), pos.PawnKeyFromScratch()) << where;
    engine::Position fresh;
    ASSERT_TRUE(fresh.SetFen(pos.Fen())) << where;
    EXPECT_EQ(fresh.Key(), pos.Key()) << where;
    EXPECT_EQ(fresh.Checkers(), pos.Checkers()) << where;
    EXPECT_EQ(fresh.Pinned(pos.SideToMove()), pos.Pinned(pos.SideToMove())) << where;

    const std::set<Move> legal = MovesOf(engine::GenerateLegal, pos);
    const std::set<Move> pseudo = MovesOf(engine::GeneratePseudoLegal, pos);
    const std::set<Move> captures = MovesOf(engine::GenerateCaptures, pos);
    const std::set<Move> quiets = MovesOf(engine::GenerateQuiets, pos);
    // Captures and quiets split the pseudo-legal moves between them.
    std::set<Move> both = captures;
    for (Move m : quiets) EXPECT_TRUE(both.insert(m).second) << where << ": in both lists " << engine::MoveText(m);
    EXPECT_EQ(both, pseudo) << where;

    std::set<Move> filtered;
    for (Move m : pseudo) {
        const std::string text = engine::MoveText(m);
        EXPECT_TRUE(pos.IsPseudoLegal(m)) << where << ": " << text;
        const bool promotion = engine::KindOf(m) == engine::kPromotion;
        EXPECT_EQ(captures.count(m) == 1, pos.IsCapture(m) || promotion) << where << ": " << text;
        EXPECT_EQ(pos.IsCapture(m), pos.CapturedType(m) != engine::kNoType) << where << ": " << text;
        if (pos.IsLegal(m)) filtered.insert(m);
    }
    EXPECT_EQ(filtered, legal) << where;

    for (Move m : legal) {
        const bool givesCheck = pos.GivesCheck(m);
        const std::string fen = pos.Fen();
        const uint64_t key = pos.Key();
        pos.DoMove(m);
        EXPECT_EQ(givesCheck, pos.InCheck()) << where << ": " << engine::MoveText(m);
        EXPECT_EQ(pos.LastMove(), m);
        pos.UndoMove();
        EXPECT_EQ(pos.Fen(), fen) << where << ": " << engine::MoveText(m);
        EXPECT_EQ(pos.Key(), key) << where << ": " << engine::MoveText(m);
    }
    // Moves of other positions (and a few words of no position) are valid
    // here exactly when the generator gives them.
    for (Move m : elsewhere)
        EXPECT_EQ(pos.IsPseudoLegal(m), pseudo.count(m) == 1) << where << ": " << engine::MoveText(m) << " kind "
                                                              << engine::KindOf(m);
}

class ClassicAgreementTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ClassicAgreementTest, RandomGamesGiveTheSameMovesFensAndKeys) {
    std::vector<std::string> fens = DataFens();
    fens.insert(fens.end(), std::begin(kStressFens), std::end(kStressFens));
    std::mt19937 rng(20270103);
    int positions = 0;
    // How often the walk met the rare rules, so that it cannot quietly stop
    // testing them.
    int enPassant = 0, castling = 0, promotions = 0, checks = 0, doubleChecks = 0;
    std::vector<Move> elsewhere;
    for (const std::string& fen : fens) {
        for (int game = 0; game < 4; ++game) {
            ResetProgramState();
            Side side = SetFen(fen);
            engine::Position pos;
            std::string error;
            ASSERT_TRUE(pos.SetFen(fen, &error)) << error << ": " << fen;
            const std::string startFen = pos.Fen();
            const uint64_t startKey = pos.Key();
            int played = 0;
            for (int ply = 0; ply < 60; ++ply) {
                const std::string where = fen + " game " + std::to_string(game) + " ply " + std::to_string(ply) +
                                          " at " + pos.Fen();
                ASSERT_EQ(pos.Fen(), WriteFen(side)) << where;
                const std::vector<std::string> modern = ModernLegalTexts(pos);
                const std::vector<std::string> classic = ClassicLegalMoves(side);
                ASSERT_EQ(Join(modern), Join(classic)) << where;
                CheckModernConsistency(pos, elsewhere, where);
                if (::testing::Test::HasFailure()) return;
                ++positions;

                MoveList list;
                engine::GenerateLegal(pos, list);
                if (list.size == 0) break;
                for (const auto& e : list) {
                    enPassant += engine::KindOf(e.move) == engine::kEnPassant;
                    castling += engine::KindOf(e.move) == engine::kCastling;
                    promotions += engine::KindOf(e.move) == engine::kPromotion;
                }
                checks += pos.InCheck();
                doubleChecks += engine::MoreThanOne(pos.Checkers());
                for (const auto& e : list)
                    if (rng() % 4 == 0) elsewhere.push_back(e.move);
                if (elsewhere.size() > 300) elsewhere.erase(elsewhere.begin(), elsewhere.begin() + 100);
                elsewhere.push_back(static_cast<Move>(rng() & 0xFFFFF));
                const Move m = list.entries[rng() % list.size].move;
                ASSERT_TRUE(PlayClassicMove(side, engine::MoveText(m))) << where;
                pos.DoMove(m);
                side = opposite[side];
                ++played;
            }
            ASSERT_EQ(pos.HistoryLength(), played);
            for (int i = 0; i < played; ++i) pos.UndoMove();
            EXPECT_EQ(pos.Fen(), startFen) << fen;
            EXPECT_EQ(pos.Key(), startKey) << fen;
            EXPECT_EQ(pos.HistoryLength(), 0);
        }
    }
    // The walk must have seen a few thousand positions to mean anything.
    EXPECT_GT(positions, 4000);
    EXPECT_GT(enPassant, 20);
    EXPECT_GT(castling, 100);
    EXPECT_GT(promotions, 1000);
    EXPECT_GT(checks, 200);
    EXPECT_GT(doubleChecks, 0);
}

}  // namespace
