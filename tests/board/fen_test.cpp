// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/fen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fen_fixture.h"
#include "position_compare.h"
#include "program_state.h"

namespace {

// Checks the FEN reader and writer through the global position, which is why each test starts by
// resetting the program state. Positions from the perft files must survive a read and a write,
// castling rights must turn into move counters, and leftovers of an earlier position must be
// wiped. The parameterized cases feed malformed or impossible strings and expect a refusal that
// leaves position and side as they were.
class FenTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
};

// Keeps the text before the first semicolon of each line, or the whole line if there is none, and
// skips empty lines and # comments. A file that cannot be opened gives an empty list, not an
// error.
std::vector<std::string> PerftFileFens(const char* name) {
    std::vector<std::string> fens;
    std::ifstream in(std::string(VARNO_TEST_DATA) + "/" + name);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
    return fens;
}

// The first four fields: the halfmove clock and move number are not kept.
std::string FourFields(const std::string& fen) {
    std::istringstream in(fen);
    std::string field;
    std::string result;
    for (int i = 0; i < 4 && in >> field; ++i) result += (i ? " " : "") + field;
    return result;
}

TEST_F(FenTest, PerftPositionsComeBackUnchanged) {
    int count = 0;
    for (const char* file : {"perft.txt", "perft-extra.txt"}) {
        for (const std::string& fen : PerftFileFens(file)) {
            const Side side = SetFen(fen);
            EXPECT_EQ(WriteFen(side), FourFields(fen) + " 0 1");
            ++count;
        }
    }
    // Without this the test would pass with nothing checked if the data files were not found.
    EXPECT_GT(count, 30);
}

TEST_F(FenTest, CastlingRightsBecomeMoveCounters) {
    SetFen("r4k3r/10/10/10/10/10/10/R4K3R w Kq - 0 1");
    // With Kq, White keeps king f1 (5) and rook j1 (9), Black king f8 (75) and rook a8 (70). The
    // rooks on a1 (0) and j8 (79) lost their right, which shows as a count of 1.
    EXPECT_EQ(pos.moveCount[5], 0);
    EXPECT_EQ(pos.moveCount[9], 0);
    EXPECT_EQ(pos.moveCount[0], 1);
    EXPECT_EQ(pos.moveCount[75], 0);
    EXPECT_EQ(pos.moveCount[70], 0);
    EXPECT_EQ(pos.moveCount[79], 1);
    SetFen("r4k3r/10/10/10/10/10/10/R4K3R w - - 0 1");
    // With no right left the kings count as moved too.
    for (Square sq : {0, 5, 9, 70, 75, 79}) EXPECT_EQ(pos.moveCount[sq], 1) << sq;
    EXPECT_EQ(WriteFen(kWhite), "r4k3r/10/10/10/10/10/10/R4K3R w - - 0 1");
}

TEST_F(FenTest, SetsEverythingTheReaderOwns) {
    // These values are dirtied on purpose: a reader that filled in only the men would leave them
    // behind.
    pos.squareValue[4] = 33;
    pos.castled[kBlack] = 1;
    pos.moveCount[44] = 5;
    pos.lastMoveTo = 12;
    const Side side =
        SetFen("rnbcqkmbnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBCQKMBNR b KQkq e3 0 1");
    EXPECT_EQ(side, kBlack);
    // e3 is rank index 2 times 10 plus file 4.
    EXPECT_EQ(pos.epSquare, 24);
    EXPECT_EQ(pos.squareValue[4], 0);
    EXPECT_EQ(pos.castled[kBlack], 0);
    EXPECT_EQ(pos.moveCount[44], 0);
    EXPECT_EQ(pos.lastMoveTo, kNoSquare);
    // Twenty men fill the list entries 0 to 19.
    EXPECT_EQ(pos.lastPiece[kWhite], 19);
    for (Side s : {kWhite, kBlack}) {
        EXPECT_EQ(pos.knightCount[s], 2);
        EXPECT_EQ(pos.bishopCount[s], 2);
        EXPECT_EQ(pos.rookCount[s], 2);
        EXPECT_EQ(pos.queenCount[s], 1);
        EXPECT_EQ(pos.cardinalCount[s], 1);
        EXPECT_EQ(pos.marshalCount[s], 1);
    }
}

struct BadFen {
    const char* fen;
    const char* reason;  // a word the message must contain
    // Lets a failing case print its FEN.
    friend std::ostream& operator<<(std::ostream& out, const BadFen& c) { return out << c.fen; }
};

class BadFenTest : public ::testing::TestWithParam<BadFen> {
  protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_P(BadFenTest, IsRefusedAndNothingChanges) {
    SetFen("r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 4 4");
    // A successful read zeroes squareValue, so this mark reveals a reader that clears the position
    // before it has accepted the string.
    pos.squareValue[30] = 9;
    const Position before = pos;
    // Most cases have White to move, so an early write to side would show.
    Side side = kBlack;
    std::string error;
    EXPECT_FALSE(ReadFen(GetParam().fen, side, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(side, kBlack);
    ExpectSamePosition(before, pos, ListOrder::kExact);
}

// Each string should fail for the reason named beside it. For example, 9PP makes 11 files, and 0
// is no valid count even before ten pawns. Three ranks of pawns and a king are 31 men. With R3K4R
// the king stands on e1, not f1, so Q is refused. For e6, a pawn on e5 is not enough if Black is
// to move or if e7 is still occupied, since the pawn cannot have just come from there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFenTest,
    ::testing::Values(BadFen{"", "fields"}, BadFen{"rnbcqkmbnr/pppppppppp w KQkq", "fields"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w - - 0 1 extra", "fields"},
                      BadFen{"5k4/10/10/10/10/10/10 w - - 0 1", "ranks"},
                      BadFen{"5k4/10/10/10/10/10/10/10/5K4 w - - 0 1", "ranks"},
                      BadFen{"5k4/10/10/10/10/10/10/5K3 w - - 0 1", "10 files"},
                      BadFen{"5k4/10/10/10/10/10/11/5K4 w - - 0 1", "10 files"},
                      BadFen{"5k4/10/10/10/10/10/9PP/5K4 w - - 0 1", "10 files"},
                      BadFen{"5k4/10/10/10/10/10/0PPPPPPPPPP/5K4 w - - 0 1", "10 files"},
                      BadFen{"5k4/10/10/10/10/10/4X5/5K4 w - - 0 1", "letter"},
                      BadFen{"10/10/10/10/10/10/10/5K4 w - - 0 1", "no king"},
                      BadFen{"5k4/10/10/10/10/10/10/4KK4 w - - 0 1", "more than one king"},
                      BadFen{"5k4/10/PPPPPPPPPP/PPPPPPPPPP/PPPPPPPPPP/10/10/5K4 w - - 0 1",
                             "20 men"},
                      BadFen{"k9/10/10/10/10/10/10/R8K w - - 0 1", "Black is in check"},
                      BadFen{"10/10/10/10/10/10/10/4kK4 b - - 0 1", "White is in check"},
                      BadFen{"P4k4/10/10/10/10/10/10/5K4 w - - 0 1", "pawn"},
                      BadFen{"5k4/10/10/10/10/10/10/p4K4 w - - 0 1", "pawn"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 x - - 0 1", "side to move"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w X - 0 1", "castling"},
                      BadFen{"5k4/10/10/10/10/10/10/R4K4 w QQ - 0 1", "repeated"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w K - 0 1", "castling right"},
                      BadFen{"5k4/10/10/10/10/10/10/R4K3r w K - 0 1", "castling right"},
                      BadFen{"5k4/10/10/10/10/10/10/R3K4R w Q - 0 1", "castling right"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w - k3 0 1", "en passant"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w - e6 0 1", "en passant"},
                      BadFen{"5k4/10/10/4p5/10/10/10/5K4 b - e6 0 1", "en passant"},
                      BadFen{"5k4/10/10/4p5/10/10/10/5K4 w - e3 0 1", "en passant"},
                      BadFen{"5k4/4p5/10/4p5/10/10/10/5K4 w - e6 0 1", "en passant"},
                      BadFen{"5k4/10/10/10/10/10/10/5K4 w - - x 1", "numbers"}));

// The upper limit itself: 10 + 9 pawns and the king make exactly 20.
TEST_F(FenTest, TwentyMenASideAreAccepted) {
    SetFen("5k4/10/10/10/PPPPPPPPPP/PPPPPPPPP1/10/5K4 w - - 0 1");
    EXPECT_EQ(pos.lastPiece[kWhite], 19);
}

}  // namespace
