// SPDX-License-Identifier: GPL-3.0-or-later
// The modern position: FEN in and out as the classic reader and writer do it,
// keys, castling rights, the null move, repetitions and material draws.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "program_state.h"
#include "search/signature_positions.h"

namespace {

using engine::Position;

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

// What the classic reader makes of `fen`: accepted or not, its reason, and
// the FEN its writer gives back.
struct ClassicVerdict {
    bool accepted;
    std::string error;
    std::string fen;
};

ClassicVerdict Classic(const std::string& fen) {
    ResetProgramState();
    Side side = kWhite;
    ClassicVerdict v{};
    v.accepted = ReadFen(fen, side, v.error);
    if (v.accepted) v.fen = WriteFen(side);
    return v;
}

void ExpectSameVerdict(const std::string& fen) {
    const ClassicVerdict classic = Classic(fen);
    Position pos;
    const std::string startFen = pos.Fen();
    std::string error;
    const bool accepted = pos.SetFen(fen, &error);
    ASSERT_EQ(accepted, classic.accepted) << "'" << fen << "': modern says '" << error << "', classic '"
                                          << classic.error << "'";
    if (accepted) {
        EXPECT_EQ(pos.Fen(), classic.fen) << fen;
        EXPECT_EQ(pos.Key(), pos.KeyFromScratch()) << fen;
    } else {
        EXPECT_EQ(error, classic.error) << fen;
        EXPECT_EQ(pos.Fen(), startFen) << "a refused FEN changed the position: " << fen;
    }
}

class PositionTest : public ::testing::Test {
  protected:
    void TearDown() override { ResetProgramState(); }
};

TEST_F(PositionTest, WritesTheClassicFenOfEveryDataPosition) {
    for (const std::string& fen : DataFens()) ExpectSameVerdict(fen);
    // Counters, partial rights and en passant squares of both sides.
    for (const char* fen : {"rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq e3 3 17",
                            "r4k3r/10/10/10/10/10/10/R4K3R w Qk - 12",
                            "r4k3r/10/10/10/10/10/10/R4K3R b qK - 0 1",
                            "5k4/10/10/pP8/10/10/10/5K4 w - a6 0 1", "4k5/10/10/10/3PpP4/10/10/4K5 b - f3 99 100"})
        ExpectSameVerdict(fen);
}

// Every kind of refusal the classic reader has, with its reason word for word.
TEST_F(PositionTest, RefusesWhatTheClassicReaderRefuses) {
    const char* const fens[] = {
        "",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1 x",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBN w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNRR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR/10 w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/010/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/0/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/11/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/5x4/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR x KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQ1MBNR w kq - 0 1",
        "rnbcq1mbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQ - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCKKMBNR w kq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "rnbcqkmbnr/pppppppppp/10/10/10/PPPPPPPPPP/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
        "5k4/10/10/10/10/10/10/4QK4 w - - 0 1",
        "4Rk4/10/10/10/10/10/10/5K4 w - - 0 1",
        "5k4/10/10/10/10/10/10/P4K4 w - - 0 1",
        "5k3P/10/10/10/10/10/10/5K4 b - - 0 1",
        "r4k3r/10/10/10/10/10/10/R4K3R w KQkqX - 0 1",
        "r4k3r/10/10/10/10/10/10/R4K3R w KK - 0 1",
        "r4k3r/10/10/10/10/10/10/R4K4 w KQkq - 0 1",
        "r4k3r/10/10/10/10/10/10/1R3K3R w KQkq - 0 1",
        "r4k3r/10/10/10/10/10/10/R3K4R w Q - 0 1",
        "1r3k3r/10/10/10/10/10/10/R4K3R w q - 0 1",
        "r4k3r/10/10/10/10/10/10/R4K3R w KQkq e9 0 1",
        "r4k3r/10/10/10/10/10/10/R4K3R w KQkq k3 0 1",
        "r4k3r/10/10/10/10/10/10/R4K3R w KQkq e6 0 1",
        "5k4/10/10/10/4P5/10/10/5K4 w - e3 0 1",
        "5k4/10/10/10/4P5/10/10/5K4 b - e4 0 1",
        "5k4/10/10/10/4P5/4N5/10/5K4 b - e3 0 1",
        "5k4/10/10/10/4P5/10/4N5/5K4 b - e3 0 1",
        "5k4/10/10/10/4P5/10/10/5K4 b - e3 x 1",
        "5k4/10/10/10/4P5/10/10/5K4 b - e3 0 1234567",
        "5k4/10/10/10/4P5/10/10/5K4 b - e3 -1 1",
        "5k4/10/10/10/4P5/10/10/5K4 b - e3 0 1",
    };
    for (const char* fen : fens) ExpectSameVerdict(fen);
}

// Random damage to good FENs: a letter, a digit, a blank or a slash put in,
// dropped or swapped. The two readers must agree on every result.
TEST_F(PositionTest, AgreesWithTheClassicReaderOnDamagedFens) {
    const std::vector<std::string> fens = DataFens();
    const std::string alphabet = "pnbrqkcmPNBRQKCMx0123456789/ -wabej";
    std::mt19937 rng(4242);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string fen = fens[rng() % fens.size()];
        const int edits = rng() % 3 == 0 ? 2 : 1;
        for (int e = 0; e < edits && !fen.empty(); ++e) {
            const size_t at = rng() % fen.size();
            switch (rng() % 5) {
                case 0:
                    fen[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    fen.erase(at, 1);
                    break;
                case 2:
                    fen.insert(fen.begin() + static_cast<long>(at), alphabet[rng() % alphabet.size()]);
                    break;
                default:
                    // A man becomes another: mostly still a position, now and
                    // then one with a side in check or a right without its rook.
                    if (std::isalpha(static_cast<unsigned char>(fen[at])) && at < fen.find(' '))
                        fen[at] = "pnbrqkcmPNBRQKCM"[rng() % 16];
                    break;
            }
        }
        ExpectSameVerdict(fen);
        if (::testing::Test::HasFailure()) return;
        if (Classic(fen).accepted) ++accepted;
    }
    // Both outcomes must have been seen often for the agreement to say much.
    EXPECT_GT(accepted, 500);
    EXPECT_LT(accepted, 2500);
}

engine::Move Parse(const Position& pos, const char* text) {
    const engine::Move m = engine::ParseMove(pos, text);
    EXPECT_NE(m, engine::kNoMove) << text << " at " << pos.Fen();
    return m;
}

void Play(Position& pos, std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        const engine::Move m = Parse(pos, text);
        if (m == engine::kNoMove) return;
        pos.DoMove(m);
    }
}

TEST_F(PositionTest, MoveTextNamesEveryKindOfMove) {
    Position pos;
    ASSERT_TRUE(pos.SetFen("r4k3r/1P8/10/10/10/10/10/R4K3R w KQkq - 0 1"));
    EXPECT_EQ(engine::MoveText(Parse(pos, "f1i1")), "f1i1");
    EXPECT_EQ(engine::KindOf(Parse(pos, "f1i1")), engine::kCastling);
    EXPECT_EQ(engine::KindOf(Parse(pos, "f1c1")), engine::kCastling);
    for (const char* promotion : {"b7b8q", "b7b8c", "b7b8m", "b7b8r", "b7b8b", "b7b8n", "b7a8c"}) {
        const engine::Move m = Parse(pos, promotion);
        EXPECT_EQ(engine::MoveText(m), promotion);
        EXPECT_EQ(engine::KindOf(m), engine::kPromotion);
    }
    // No promotion without its letter, none to a king or a pawn.
    EXPECT_EQ(engine::ParseMove(pos, "b7b8"), engine::kNoMove);
    EXPECT_EQ(engine::ParseMove(pos, "b7b8k"), engine::kNoMove);
    EXPECT_EQ(engine::ParseMove(pos, "b7b8p"), engine::kNoMove);
    EXPECT_EQ(engine::ParseMove(pos, "f1g3"), engine::kNoMove);
    EXPECT_EQ(engine::ParseMove(pos, ""), engine::kNoMove);
    ASSERT_TRUE(pos.SetFen("5k4/10/10/2PpP5/10/10/10/5K4 w - d6 0 1"));
    EXPECT_EQ(engine::KindOf(Parse(pos, "c5d6")), engine::kEnPassant);
    EXPECT_EQ(engine::KindOf(Parse(pos, "e5d6")), engine::kEnPassant);
}

// The castling rights go with the king's or rook's first move and with a
// rook taken on its square; castling moves the rook beside the king.
TEST_F(PositionTest, CastlingRightsAndTheRooksPlace) {
    Position pos;
    ASSERT_TRUE(pos.SetFen("r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1"));
    Play(pos, {"j1j8"});
    EXPECT_EQ(pos.Fen(), "r4k3R/10/10/10/10/10/10/R4K4 b Qq - 0 1");
    Play(pos, {"f8e7", "a1b1", "a8a1"});
    EXPECT_EQ(pos.Fen(), "9R/4k5/10/10/10/10/10/rR3K4 w - - 0 1");
    EXPECT_EQ(pos.Key(), pos.KeyFromScratch());

    ASSERT_TRUE(pos.SetFen("r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1"));
    Play(pos, {"f1i1", "f8c8"});
    EXPECT_EQ(pos.Fen(), "2kr5r/10/10/10/10/10/10/R6RK1 w - - 0 1");
    pos.UndoMove();
    pos.UndoMove();
    EXPECT_EQ(pos.Fen(), "r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1");
    // A rook that leaves and comes back has lost its right all the same.
    Play(pos, {"a1a2", "a8a7", "a2a1", "a7a8"});
    EXPECT_EQ(pos.Fen(), "r4k3r/10/10/10/10/10/10/R4K3R w Kk - 0 1");
}

// Transpositions meet on one key; the en passant file counts only where a
// pawn can take there.
TEST_F(PositionTest, KeysOfTranspositionsAndOfEnPassantSquares) {
    Position a;
    Position b;
    Play(a, {"b1c3", "b8c6", "i1h3", "i8h6"});
    Play(b, {"i1h3", "i8h6", "b1c3", "b8c6"});
    EXPECT_EQ(a.Key(), b.Key());
    EXPECT_EQ(a.Fen(), b.Fen());

    // e2e4 with no black pawn beside e4: the same key as the position
    // without an en passant square, though the FEN shows it.
    Position pushed;
    Play(pushed, {"e2e4"});
    Position plain;
    ASSERT_TRUE(plain.SetFen("rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq - 0 1"));
    EXPECT_EQ(pushed.Fen(), "rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq e3 0 1");
    EXPECT_EQ(pushed.Key(), plain.Key());

    // With a pawn ready to take, the square makes the position another one.
    Position ready;
    ASSERT_TRUE(ready.SetFen("5k4/10/10/10/3p6/10/4P5/5K4 w - - 0 1"));
    Play(ready, {"e2e4"});
    Position without;
    ASSERT_TRUE(without.SetFen("5k4/10/10/10/3pP5/10/10/5K4 b - - 0 1"));
    EXPECT_NE(ready.Key(), without.Key());
    EXPECT_EQ(ready.Key(), ready.KeyFromScratch());
    // Only pawns enter the pawn key.
    EXPECT_EQ(ready.PawnKey(), without.PawnKey());
    Play(ready, {"f8g8"});
    Play(without, {"f8g8"});
    EXPECT_EQ(ready.Key(), without.Key());
}

// The counters are read from the FEN (though written as "0 1"), and the
// halfmove clock starts again at every capture and pawn move.
TEST_F(PositionTest, MoveCountersFollowTheGame) {
    Position pos;
    ASSERT_TRUE(pos.SetFen("rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq e3 3 17"));
    EXPECT_EQ(pos.HalfmoveClock(), 3);
    EXPECT_EQ(pos.FullmoveNumber(), 17);
    Play(pos, {"b8c6"});
    EXPECT_EQ(pos.HalfmoveClock(), 4);
    EXPECT_EQ(pos.FullmoveNumber(), 18);
    Play(pos, {"b1c3", "c6d4"});
    EXPECT_EQ(pos.HalfmoveClock(), 6);
    Play(pos, {"c3d5", "e7e6"});
    EXPECT_EQ(pos.HalfmoveClock(), 0);
    Play(pos, {"d5e7", "d4e2"});
    EXPECT_EQ(pos.HalfmoveClock(), 2);
    Play(pos, {"e7c8"});
    EXPECT_EQ(pos.HalfmoveClock(), 0);
    EXPECT_EQ(pos.FullmoveNumber(), 21);
    while (pos.HistoryLength() > 0) pos.UndoMove();
    EXPECT_EQ(pos.HalfmoveClock(), 3);
    EXPECT_EQ(pos.FullmoveNumber(), 17);
    ASSERT_TRUE(pos.SetFen("5k4/10/10/10/10/10/10/5K4 w - -"));
    EXPECT_EQ(pos.HalfmoveClock(), 0);
    EXPECT_EQ(pos.FullmoveNumber(), 1);
}

TEST_F(PositionTest, NullMovePassesTheTurnAndComesBack) {
    Position pos;
    Play(pos, {"e2e4", "d7d5"});
    const std::string fen = pos.Fen();
    const uint64_t key = pos.Key();
    pos.DoNullMove();
    EXPECT_EQ(pos.SideToMove(), engine::kBlack);
    EXPECT_EQ(pos.EnPassantSquare(), engine::kNoSquare);
    EXPECT_EQ(pos.LastMove(), engine::kNullMove);
    EXPECT_EQ(pos.Key(), pos.KeyFromScratch());
    EXPECT_NE(pos.Key(), key);
    pos.UndoNullMove();
    EXPECT_EQ(pos.Fen(), fen);
    EXPECT_EQ(pos.Key(), key);
    EXPECT_EQ(pos.EnPassantSquare(), engine::MakeSquare(3, 5));
}

TEST_F(PositionTest, RepetitionsCountOnlyWithinTheReversibleStretch) {
    Position pos;
    EXPECT_FALSE(pos.RepeatedAtLeast(1));
    Play(pos, {"b1c3", "b8c6", "c3b1", "c6b8"});
    EXPECT_TRUE(pos.RepeatedAtLeast(1));
    EXPECT_FALSE(pos.RepeatedAtLeast(2));
    EXPECT_TRUE(pos.RepeatedWithin(4));
    EXPECT_FALSE(pos.RepeatedWithin(3));
    Play(pos, {"b1c3", "b8c6", "c3b1", "c6b8"});
    EXPECT_TRUE(pos.RepeatedAtLeast(2));
    EXPECT_FALSE(pos.RepeatedAtLeast(3));

    // A pawn move ends the stretch: what came before it no longer counts.
    Play(pos, {"e2e3", "e7e6", "b1c3", "b8c6", "c3b1", "c6b8"});
    EXPECT_TRUE(pos.RepeatedAtLeast(1));
    EXPECT_FALSE(pos.RepeatedAtLeast(2));

    // Nor does anything behind a null move: the start position comes back,
    // but its first time lies behind the passes.
    Position nulls;
    Play(nulls, {"b1c3"});
    nulls.DoNullMove();
    Play(nulls, {"c3b1", "b8c6"});
    nulls.DoNullMove();
    Play(nulls, {"c6b8"});
    EXPECT_EQ(nulls.Fen(), Position().Fen());
    EXPECT_FALSE(nulls.RepeatedAtLeast(1));
    EXPECT_FALSE(nulls.RepeatedWithin(8));
    Play(nulls, {"b1c3", "b8c6", "c3b1", "c6b8"});
    EXPECT_TRUE(nulls.RepeatedWithin(4));
    EXPECT_FALSE(nulls.RepeatedAtLeast(2));
}

TEST_F(PositionTest, InsufficientMaterialMeansNoMateForEitherSide) {
    const struct {
        const char* fen;
        bool insufficient;
    } cases[] = {
        {"5k4/10/10/10/10/10/10/5K4 w - - 0 1", true},
        {"5k4/10/10/10/10/10/10/4NK4 w - - 0 1", true},
        {"5k4/3b6/10/10/10/10/10/5K4 b - - 0 1", true},
        {"5k4/3b6/10/10/10/10/10/4NK4 w - - 0 1", false},
        {"5k4/10/10/10/10/10/10/3NNK4 w - - 0 1", false},
        {"5k4/10/10/10/10/10/3P6/5K4 w - - 0 1", false},
        {"5k4/10/10/10/10/10/10/4CK4 w - - 0 1", false},
        {"5k4/10/10/10/10/10/10/4MK4 w - - 0 1", false},
        {"5k4/10/10/10/10/10/10/4RK4 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.fen)) << c.fen;
        EXPECT_EQ(pos.InsufficientMaterial(), c.insufficient) << c.fen;
    }
}

// Words that are no move of the position: from an empty or foreign square,
// through a man, a pawn's capture onto nothing, a promotion off the last
// rank, castling without its right or through an attacked square.
TEST_F(PositionTest, MoveValidatorRefusesWhatTheGeneratorWouldNotGive) {
    Position pos;
    ASSERT_TRUE(pos.SetFen("r4k3r/1P8/10/10/10/8q1/4P5/R4K3R w KQkq - 0 1"));
    using engine::MakeMove;
    const struct {
        engine::Move move;
        bool valid;
    } cases[] = {
        {MakeMove(14, 24), true},                                    // e2e3
        {MakeMove(14, 34), true},                                    // e2e4
        {MakeMove(14, 25), false},                                   // e2f3: nothing to take
        {MakeMove(44, 54), false},                                   // e5e6: no man there
        {MakeMove(28, 18), false},                                   // black's queen
        {MakeMove(0, 70), true},                                     // a1a8 takes
        {MakeMove(0, 80 - 1), false},                                // a1j8: not a rook's line
        {MakeMove(61, 71, engine::kPromotion, engine::kCardinal), true},
        {MakeMove(61, 71), false},                                   // a promotion needs its kind
        {MakeMove(61, 71, engine::kPromotion, engine::kKing), false},
        {MakeMove(14, 24, engine::kPromotion, engine::kQueen), false},
        {MakeMove(5, 2, engine::kCastling), true},
        {MakeMove(5, 8, engine::kCastling), false},                  // i1 is attacked by the queen
        {MakeMove(5, 8), false},                                     // as a plain king move
        {MakeMove(14, 24, engine::kEnPassant), false},
        {engine::kNullMove, false},
        {engine::kNoMove, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pos.IsPseudoLegal(c.move), c.valid) << engine::MoveText(c.move);
}

}  // namespace
