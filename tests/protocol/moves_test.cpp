// SPDX-License-Identifier: GPL-3.0-or-later
// Moves across the boundary: promotions to the compound men in XBoard's
// letters, castling as the king's move, set-up positions, take-backs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "protocol_fixture.h"

namespace {

using ProtocolMoves = ProtocolTest;

// White's pawn on e7 promotes; the new man then shows what it is by a move
// only a rook or only a bishop can make.
struct PromotionCase {
    const char* promotion;
    const char* nextMove;
    bool legal;
};

class ProtocolPromotions : public ProtocolTest,
                           public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(ProtocolPromotions, SuffixNamesTheCompoundMan) {
    const PromotionCase& c = GetParam();
    Exchange({"new", "force", "setboard 10/4P5/k9/10/10/10/10/9K w - - 0 1"});
    ASSERT_TRUE(Accepts(c.promotion));
    ASSERT_TRUE(Accepts("a6a5"));
    EXPECT_EQ(Accepts(c.nextMove), c.legal) << c.promotion << " then " << c.nextMove;
}

INSTANTIATE_TEST_SUITE_P(Promotions, ProtocolPromotions,
                         ::testing::Values(PromotionCase{"e7e8c", "e8e2", true},    // marshal: rook
                                           PromotionCase{"e7e8c", "e8h5", false},   // not a bishop
                                           PromotionCase{"e7e8a", "e8h5", true},    // cardinal: bishop
                                           PromotionCase{"e7e8a", "e8e2", false},   // not a rook
                                           PromotionCase{"e7e8q", "e8h5", true},
                                           PromotionCase{"e7e8n", "e8d6", true}));

// Black's king on i7 is boxed in by its own men; from g8 only a man that
// jumps as a knight gives check, and then it is mate.
constexpr const char* kKnightMate = "7nnb/6Ppkp/7ppp/10/10/10/10/K9 w - - 0 1";

TEST_F(ProtocolMoves, PromotionWithoutSuffixIsIllegal) {
    Exchange({"new", "force", std::string("setboard ") + kKnightMate});
    const std::vector<std::string> lines = Exchange({"usermove g7g8"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Illegal move: g7g8");
}

TEST_F(ProtocolMoves, CompoundPromotionsMateAndTheQueensDoesNot) {
    for (const char* move : {"g7g8a", "g7g8c", "g7g8q"}) {
        Exchange({"new", "force", std::string("setboard ") + kKnightMate});
        const std::vector<std::string> lines = Exchange({std::string("usermove ") + move});
        const bool mates = std::string(move) != "g7g8q";
        if (mates) {
            ASSERT_EQ(lines.size(), 1u) << move;
            EXPECT_EQ(lines[0], "1-0 {White mates}") << move;
        } else {
            EXPECT_TRUE(lines.empty()) << move;
        }
    }
}

TEST_F(ProtocolMoves, ProgramPromotesToACompoundManWhenThatMates) {
    Exchange({"new", "force", std::string("setboard ") + kKnightMate, "sd 3"});
    ASSERT_TRUE(engine.Send("go"));
    const auto move = engine.WaitForPrefix("move ");
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(*move == "move g7g8a" || *move == "move g7g8c") << *move;
    EXPECT_EQ(engine.WaitForLine([](const std::string&) { return true; }), "1-0 {White mates}");
}

// The moves of a thinking line, after its four numbers.
std::vector<std::string> LineMoves(const std::string& line) {
    std::vector<std::string> moves;
    std::size_t at = 0;
    for (int blank = 0; blank < 4 && at != std::string::npos; ++blank) {
        at = line.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    while (at != std::string::npos && at < line.size()) {
        const std::size_t end = line.find(' ', at);
        moves.push_back(line.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    return moves;
}

// Every pawn move of a thinking line that reaches the last rank carries its
// letter: the pawns are followed from the squares they start on.
void ExpectPromotionLetters(const std::string& line, std::set<std::string> pawns) {
    for (const std::string& move : LineMoves(line)) {
        const std::string from = move.substr(0, 2);
        const std::string to = move.substr(2, 2);
        if (pawns.erase(from) == 0) {
            pawns.erase(to);
            continue;
        }
        if (to[1] == '8' || to[1] == '1') {
            EXPECT_EQ(move.size(), 5u) << move << " in " << line;
        } else {
            pawns.insert(to);
        }
    }
}

// White's pawn on e7 and Black's on b2 both promote within the lines of a
// short search; the line that ends the last iteration starts with the move
// played, letter and all.
TEST_F(ProtocolMoves, ThinkingLinesWritePromotionsWithTheirLetters) {
    Exchange({"new", "force", "setboard 10/4P5/10/9k/10/10/1p8/9K w - - 0 1", "post", "sd 4"});
    ASSERT_TRUE(engine.Send("go"));
    const auto move = engine.WaitForPrefix("move ");
    ASSERT_TRUE(move.has_value());
    std::string last;
    int bothPromote = 0;
    for (const std::string& line : engine.Lines()) {
        if (!IsThinkingLine(line)) continue;
        ExpectPromotionLetters(line, {"e7", "b2"});
        if (line.find("e7e8") != std::string::npos && line.find("b2b1") != std::string::npos)
            ++bothPromote;
        last = line;
    }
    EXPECT_GT(bothPromote, 0);
    ASSERT_FALSE(LineMoves(last).empty());
    EXPECT_EQ(LineMoves(last)[0], move->substr(5));
}

// White can only promote: every root move an analysis reports in "stat01"
// is a promotion, and is written with its letter, as is every line.
TEST_F(ProtocolMoves, AnalysisStatusWritesTheRootPromotionWithItsLetter) {
    Exchange(
        {"new", "force", "setboard 10/4P5/10/7k2/10/p2n6/P2n6/K9 w - - 0 1", "post", "analyze"});
    ASSERT_TRUE(engine.WaitForLine([](const std::string& l) { return IsThinkingLine(l); }));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.Send("."));
        const auto status = engine.WaitForPrefix("stat01: ");
        ASSERT_TRUE(status.has_value());
        const std::string root = status->substr(status->rfind(' ') + 1);
        EXPECT_EQ(root.rfind("e7e8", 0), 0u) << *status;
        EXPECT_EQ(root.size(), 5u) << *status;
        engine.WaitForPrefix("never", 100);
    }
    Exchange({"exit"});
    for (const std::string& line : engine.Lines()) {
        if (!IsThinkingLine(line)) continue;
        ASSERT_FALSE(LineMoves(line).empty()) << line;
        EXPECT_EQ(LineMoves(line)[0].size(), 5u) << line;
    }
}

// Castling is the king's move of three files; the rook comes to the king's
// other side.
struct CastlingCase {
    const char* castling;
    const char* rookMove;  // only legal from the rook's new square
};

class ProtocolCastling : public ProtocolTest, public ::testing::WithParamInterface<CastlingCase> {};

TEST_P(ProtocolCastling, KingMoveCastlesAndMovesTheRook) {
    const CastlingCase& c = GetParam();
    Exchange({"new", "force", "setboard r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1"});
    ASSERT_TRUE(Accepts(c.castling));
    ASSERT_TRUE(Accepts("a8b8"));
    EXPECT_TRUE(Accepts(c.rookMove)) << c.castling;
}

INSTANTIATE_TEST_SUITE_P(Castling, ProtocolCastling,
                         ::testing::Values(CastlingCase{"f1i1", "h1h7"},
                                           CastlingCase{"f1c1", "d1d7"}));

TEST_F(ProtocolMoves, CastlingWithoutTheRightIsIllegal) {
    Exchange({"new", "force", "setboard r4k3r/10/10/10/10/10/10/R4K3R w kq - 0 1"});
    EXPECT_FALSE(Accepts("f1i1"));
    EXPECT_FALSE(Accepts("f1c1"));
    // Rights named by the rooks' files, as XBoard may write them.
    Exchange({"setboard r4k3r/10/10/10/10/10/10/R4K3R w Jj - 0 1"});
    EXPECT_FALSE(Accepts("f1c1"));
    EXPECT_TRUE(Accepts("f1i1"));
}

TEST_F(ProtocolMoves, SetboardSetsTheSideAndThePosition) {
    Exchange({"new", "force", "setboard 4k5/10/10/10/10/10/4P5/4K5 b - - 0 1"});
    EXPECT_FALSE(Accepts("e2e4"));  // Black is to move
    EXPECT_TRUE(Accepts("e8e7"));
    EXPECT_TRUE(Accepts("e2e4"));
}

TEST_F(ProtocolMoves, UndoAndRemoveTakeMovesBack) {
    StartForced();
    ASSERT_TRUE(Accepts("e2e4"));
    ASSERT_TRUE(Accepts("e7e5"));
    ASSERT_TRUE(Accepts("d1f3"));  // the cardinal's knight jump
    Exchange({"undo"});
    EXPECT_FALSE(Accepts("e7e5"));  // White to move again, e5 is taken
    EXPECT_TRUE(Accepts("d1f3"));
    Exchange({"remove"});
    EXPECT_TRUE(Accepts("e7e5"));  // Black's move is to be played again
    Exchange({"remove", "remove"});
    EXPECT_TRUE(Accepts("e2e3"));  // back at the start
    const std::vector<std::string> lines = Exchange({"undo", "undo"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error (command not legal now): undo");
}

// A move that ends the game, whichever side plays it, is followed by the
// result; until then no move brings one.
struct GameEndCase {
    const char* setup;  // "setboard ..."
    std::vector<const char*> moves;
    const char* result;
};

class ProtocolGameEnd : public ProtocolTest, public ::testing::WithParamInterface<GameEndCase> {};

TEST_P(ProtocolGameEnd, ResultFollowsTheMoveThatEndsTheGame) {
    const GameEndCase& c = GetParam();
    Exchange({"new", "force", c.setup});
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        const std::vector<std::string> lines = Exchange({std::string("usermove ") + c.moves[i]});
        if (i + 1 < c.moves.size()) {
            EXPECT_TRUE(lines.empty()) << c.moves[i];
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.moves[i];
            EXPECT_EQ(lines[0], c.result);
        }
    }
    // The game is over: asked to play on, the program repeats the verdict
    // and plays no move.
    const std::vector<std::string> lines = Exchange({"go"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.result);
}

INSTANTIATE_TEST_SUITE_P(
    GameEnds, ProtocolGameEnd,
    ::testing::Values(
        GameEndCase{"setboard 5k4/10/5K4/10/10/10/10/R9 w - - 0 1", {"a1a8"}, "1-0 {White mates}"},
        GameEndCase{"setboard r9/10/10/10/10/5k4/10/5K4 b - - 0 1", {"a8a1"}, "0-1 {Black mates}"},
        GameEndCase{"setboard k9/10/10/10/10/10/10/1Q7K w - - 0 1", {"b1b6"},
                    "1/2-1/2 {Stalemate}"},
        // After e7e5 the knights go out and back twice: the position after
        // e7e5 comes a third time with the last move.
        GameEndCase{"setboard rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1",
                    {"e2e4", "e7e5", "b1c3", "b8c6", "c3b1", "c6b8", "b1c3", "b8c6", "c3b1",
                     "c6b8"},
                    "1/2-1/2 {Draw by repetition}"}));

// Fifty moves of each side without a capture or a pawn move: White's rook
// snakes over files a to h of ranks 2 to 7 and then its king walks along the
// first rank, so no position comes twice, while Black's king steps between
// j8 and i8. The result comes with Black's fiftieth move, not before.
TEST_F(ProtocolMoves, FiftyMoveRuleEndsTheGameAtTheHundredthPly) {
    std::vector<std::string> white;
    for (int rank = 2; rank <= 7; ++rank) {
        for (int i = 0; i < 8; ++i) {
            const char file = static_cast<char>(rank % 2 == 0 ? 'a' + i : 'h' - i);
            white.push_back(std::string(1, file) + static_cast<char>('0' + rank));
        }
    }
    std::vector<std::string> moves;
    for (std::size_t i = 1; i < white.size(); ++i) moves.push_back(white[i - 1] + white[i]);
    for (char file = 'j'; file > 'a' && moves.size() < 50; --file)
        moves.push_back(std::string(1, file) + "1" + static_cast<char>(file - 1) + "1");
    ASSERT_EQ(moves.size(), 50u);

    Exchange({"new", "force", "setboard 9k/10/10/10/10/10/R9/9K w - - 0 1"});
    for (int ply = 0; ply < 100; ++ply) {
        const std::string move = ply % 2 == 0 ? moves[ply / 2] : (ply % 4 == 1 ? "j8i8" : "i8j8");
        const std::vector<std::string> lines = Exchange({"usermove " + move});
        if (ply < 99) {
            ASSERT_TRUE(lines.empty()) << "ply " << ply + 1 << " " << move << ": " << lines[0];
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "1/2-1/2 {50 move rule}");
        }
    }
}

TEST_F(ProtocolMoves, BareMovesAreTakenAsUserMoves) {
    StartForced();
    EXPECT_TRUE(Exchange({"e2e4"}).empty());
    EXPECT_FALSE(Accepts("e2e4"));
    EXPECT_TRUE(Accepts("e7e5"));
}

}  // namespace
