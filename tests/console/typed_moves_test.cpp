// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/typed_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console_fixture.h"
#include "position_compare.h"

namespace {

// Files run from a to j, with the cardinal on d, the king on f and the marshal on g. Knights start
// on b and i, so g1f3 is a marshal move while Nh3 comes from i1.
constexpr const char* kStart =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";

class TypedMoveTest : public ConsoleTest {};

// One text to be accepted, with the squares it must resolve to. On a promotion kindOnTo differs
// from the pawn that moved.
struct AcceptCase {
    const char* fen;
    const char* text;
    const char* from;
    const char* to;
    PieceKind kindOnTo;  // what stands on the to-square afterwards
};

TEST_F(TypedMoveTest, AcceptsEveryFormOfTheMoves) {
    // The pawn on e7 can step to e8 or take the queen on d8, so one position serves both the
    // pushing and the capturing forms of promotion.
    const char* promotion = "3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1";
    const char* castling = "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1";
    const AcceptCase cases[] = {
        {kStart, "i1h3", "i1", "h3", kKnight},
        {kStart, "Nh3", "i1", "h3", kKnight},
        {kStart, "N1h3", "i1", "h3", kKnight},
        {kStart, "Nih3", "i1", "h3", kKnight},
        {kStart, "g1f3", "g1", "f3", kMarshal},
        {kStart, "Mf3", "g1", "f3", kMarshal},
        {kStart, "Ce3", "d1", "e3", kCardinal},
        {kStart, "e2e4", "e2", "e4", kPawn},
        {kStart, "e4", "e2", "e4", kPawn},
        {"5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1", "e4d5", "e4", "d5", kPawn},
        {"5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1", "ed", "e4", "d5", kPawn},
        {"5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1", "ed5", "e4", "d5", kPawn},
        {promotion, "e7e8q", "e7", "e8", kQueen},
        {promotion, "e8q", "e7", "e8", kQueen},
        {promotion, "e8c", "e7", "e8", kCardinal},
        {promotion, "e8m", "e7", "e8", kMarshal},
        {promotion, "e8r", "e7", "e8", kRook},
        {promotion, "e8b", "e7", "e8", kBishop},
        {promotion, "e8n", "e7", "e8", kKnight},
        {promotion, "e7d8c", "e7", "d8", kCardinal},
        {promotion, "edc", "e7", "d8", kCardinal},
        {promotion, "ed8m", "e7", "d8", kMarshal},
        {castling, "o-o", "f1", "i1", kKing},
        {castling, "O-O", "f1", "i1", kKing},
        {castling, "f1i1", "f1", "i1", kKing},
        {castling, "Kfi1", "f1", "i1", kKing},
        {castling, "o-o-o", "f1", "c1", kKing},
        {castling, "O-O-O", "f1", "c1", kKing},
    };
    for (const AcceptCase& c : cases) {
        // The loop stays inside one test, so the fixture is set up again by hand to keep one
        // case's played move out of the next.
        SetUp();
        SetPosition(c.fen);
        Move move = 0;
        EXPECT_EQ(ParseUserMove(c.text, 0, move), 1) << c.text;
        // The expected word is built from the two squares alone, so e8q and e8n share it. The
        // check of kindOnTo is what tells one promotion from another.
        EXPECT_EQ(move, MakeMoveWord(Sq(c.from), Sq(c.to))) << c.text;
        EXPECT_EQ(pos.board[Sq(c.to)], c.kindOnTo) << c.text;
        EXPECT_EQ(pos.color[Sq(c.to)], kWhite) << c.text;
        EXPECT_EQ(pos.color[Sq(c.from)], kNeutral) << c.text;
        EXPECT_EQ(pos.gameLength, 1) << c.text;
        // The caller gets the coordinate form of the move played.
        std::string coordinate = std::string(c.from) + c.to;
        EXPECT_EQ(moveText1, coordinate) << c.text;
    }
}

// What the "pgn" command writes, and what other programs and books write:
// capture marks, check and mate marks, comments, promotions with "=" or an
// upper-case letter, the square a man comes from, and the compound pieces in
// the program's letters or XBoard's.
TEST_F(TypedMoveTest, AcceptsStandardNotation) {
    const char* promotion = "3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1";
    const char* knightTakes = "5k4/10/10/3p6/10/4N5/10/5K4 w - - 0 1";
    const char* pawnTakes = "5k4/10/10/3p6/4P5/10/10/5K4 w - - 0 1";
    const char* cardinalTakes = "5k4/10/10/10/10/5p4/10/3C1K4 w - - 0 1";
    const char* marshalTakes = "5k4/10/10/10/10/5p4/10/5KM3 w - - 0 1";
    const char* queenChecks = "9k/7ppp/10/10/10/10/10/Q4K4 w - - 0 1";
    const char* twoKnights = "5k4/10/10/10/10/10/10/4N1N2K w - - 0 1";
    const char* castling = "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1";
    const AcceptCase cases[] = {
        {knightTakes, "Nxd5", "e3", "d5", kKnight},
        {knightTakes, "Nexd5", "e3", "d5", kKnight},
        {knightTakes, "Nxd5!?", "e3", "d5", kKnight},
        {pawnTakes, "exd5", "e4", "d5", kPawn},
        {pawnTakes, "e4xd5", "e4", "d5", kPawn},
        {cardinalTakes, "Cxf3", "d1", "f3", kCardinal},  // the program's letter
        {cardinalTakes, "Axf3", "d1", "f3", kCardinal},  // XBoard's letter
        {marshalTakes, "Cxf3", "g1", "f3", kMarshal},    // only XBoard's reading names a move
        {marshalTakes, "Mxf3+", "g1", "f3", kMarshal},
        {queenChecks, "Qa8+", "a1", "a8", kQueen},
        {queenChecks, "Qa8#", "a1", "a8", kQueen},
        {promotion, "e8=M", "e7", "e8", kMarshal},
        {promotion, "e8=Q", "e7", "e8", kQueen},
        {promotion, "e8Q", "e7", "e8", kQueen},
        {promotion, "e8=q", "e7", "e8", kQueen},
        {promotion, "e8=A", "e7", "e8", kCardinal},
        {promotion, "e8=N+", "e7", "e8", kKnight},
        {promotion, "exd8=M", "e7", "d8", kMarshal},
        {promotion, "exd8A#", "e7", "d8", kCardinal},
        {twoKnights, "Ng1f3", "g1", "f3", kKnight},
        {twoKnights, "Ngf3", "g1", "f3", kKnight},
        {castling, "O-O+", "f1", "i1", kKing},
        {castling, "O-O-O#", "f1", "c1", kKing},
    };
    for (const AcceptCase& c : cases) {
        SetUp();
        SetPosition(c.fen);
        Move move = 0;
        EXPECT_EQ(ParseUserMove(c.text, 0, move), 1) << c.text;
        EXPECT_EQ(move, MakeMoveWord(Sq(c.from), Sq(c.to))) << c.text;
        EXPECT_EQ(pos.board[Sq(c.to)], c.kindOnTo) << c.text;
        EXPECT_EQ(pos.color[Sq(c.to)], kWhite) << c.text;
        EXPECT_FALSE(TypedWordFitNoMove()) << c.text;
    }
}

// A "C" that names a move in both letters is refused as ambiguous, and so
// is "=C" for a promotion, where both are always possible; the letters that
// only one way knows are taken.
TEST_F(TypedMoveTest, ALetterThatReadsBothWaysIsAmbiguous) {
    const struct {
        const char* fen;
        const char* ambiguous;
        const char* sharper;
        PieceKind kindOnTo;
    } cases[] = {
        {"5k4/10/10/10/10/5p4/10/3C1KM3 w - - 0 1", "Cxf3", "Axf3", kCardinal},
        {"5k4/10/10/10/10/5p4/10/3C1KM3 w - - 0 1", "Cf3", "Mxf3", kMarshal},
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8=C", "e8=M", kMarshal},
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8C", "e8c", kCardinal},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        const std::string before = WriteFen(kWhite);
        Move move = 0;
        EXPECT_EQ(ParseUserMove(c.ambiguous, 0, move), 0) << c.ambiguous;
        EXPECT_EQ(Message(), "Ambiguous Move!") << c.ambiguous;
        EXPECT_EQ(WriteFen(kWhite), before) << c.ambiguous;
        ASSERT_EQ(ParseUserMove(c.sharper, 0, move), 1) << c.sharper;
        EXPECT_EQ(pos.board[move & 0xFF], c.kindOnTo) << c.sharper;
    }
}

TEST_F(TypedMoveTest, CastlingMovesTheRookToo) {
    SetPosition("r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1");
    Move move = 0;
    ASSERT_EQ(ParseUserMove("O-O", 0, move), 1);
    // The king goes from f1 to i1 and the rook from j1 to h1, just inside it.
    EXPECT_EQ(pos.board[Sq("h1")], kRook);
    EXPECT_EQ(pos.color[Sq("j1")], kNeutral);
    // Black castles the other way in reply.
    opponent = kBlack;
    // The typed move is taken for the side in opponent, so the roles are swapped by hand before
    // Black's text is read.
    computer = kWhite;
    ASSERT_EQ(ParseUserMove("o-o-o", 0, move), 1);
    EXPECT_EQ(pos.board[Sq("c8")], kKing);
    EXPECT_EQ(pos.board[Sq("d8")], kRook);
    EXPECT_EQ(pos.color[Sq("a8")], kNeutral);
}

TEST_F(TypedMoveTest, TextsThatFitNoMoveChangeNothingAndSayNothing) {
    const struct {
        const char* fen;
        const char* text;
    } cases[] = {
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8"},   // a promotion needs its letter
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8k"},  // no promotion to a king
        {"r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1", "0-0"},
        {kStart, "Nf3"},  // no knight reaches f3 (g1 holds the marshal)
        {kStart, "e5"},
        {kStart, "quit"},
        {kStart, "Nxf3"},    // nor in standard notation
        {kStart, "Kxe2"},
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8=K"},
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e8=P"},
        {"3q3k2/4P5/10/10/10/10/10/5K4 w - - 0 1", "e=8Q"},
        {kStart, "Ah3"},     // A is XBoard's cardinal, and no cardinal reaches h3
        {kStart, "e4=Q"},    // no promotion on the fourth rank
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        const std::string before = WriteFen(kWhite);
        Move move = 1;
        EXPECT_EQ(ParseUserMove(c.text, 0, move), 0) << c.text;
        EXPECT_EQ(move, 0) << c.text;
        EXPECT_EQ(WriteFen(kWhite), before) << c.text;
        EXPECT_EQ(pos.gameLength, 0) << c.text;
        EXPECT_EQ(Message(), "") << c.text;
    }
}

TEST_F(TypedMoveTest, AmbiguousTextIsRefusedAndASharperFormAccepted) {
    // Knights on e1 and g1 both reach f3, so the file or the full from-square must decide. With
    // pawns on e5 and e3, "ed" fits both exd6 and exd4, and the rank in "ed6" settles it.
    const struct {
        const char* fen;
        const char* ambiguous;
        const char* sharper;
        const char* to;
    } cases[] = {
        {"5k4/10/10/10/10/10/10/4N1N2K w - - 0 1", "Nf3", "Ngf3", "f3"},
        {"5k4/10/10/10/10/10/10/4N1N2K w - - 0 1", "Nf3", "g1f3", "f3"},
        {"5k4/10/3p6/4P5/3p6/4P5/10/5K4 w - - 0 1", "ed", "ed6", "d6"},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        const std::string before = WriteFen(kWhite);
        Move move = 0;
        EXPECT_EQ(ParseUserMove(c.ambiguous, 0, move), 0) << c.ambiguous;
        EXPECT_EQ(Message(), "Ambiguous Move!");
        EXPECT_EQ(WriteFen(kWhite), before);
        // Played without setting the position again, so it also relies on the refused text having
        // left everything in place.
        EXPECT_EQ(ParseUserMove(c.sharper, 0, move), 1) << c.sharper;
        EXPECT_EQ(pos.color[Sq(c.to)], kWhite) << c.sharper;
    }
}

TEST_F(TypedMoveTest, AMoveIntoCheckIsRetractedWithNothingCharged) {
    // The rook on g8 covers the whole open g-file, so Kg2 steps into check.
    SetPosition("k5r3/10/10/10/10/10/10/5K4 w - - 0 1");
    pos.gameLength = 0;
    periodClock.secondsLeft[kWhite] = 600;
    periodClock.movesLeft[kWhite] = 40;
    // Nine seconds pass before the attempt; without them an unchanged clock would prove nothing.
    AdvanceClockForTest(9);
    const std::string before = WriteFen(kWhite);
    const uint32_t key = pos.positionKey;
    Move move = 0;
    EXPECT_EQ(ParseUserMove("Kg2", 0, move), 0);
    EXPECT_EQ(Message(), "Illegal Move!!");
    EXPECT_EQ(WriteFen(kWhite), before);
    // The FEN text does not contain the key, so it is compared separately.
    EXPECT_EQ(pos.positionKey, key);
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(periodClock.secondsLeft[kWhite], 600);
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);
    EXPECT_EQ(gameRecord[1].time, 0);
}

TEST_F(TypedMoveTest, AMoveIntoCheckKeepsTheEnPassantRight) {
    // The knight is pinned to its king; after it is refused, the pawn on e5
    // may still take d5 en passant.
    SetPosition("5r3k/10/10/3pP5/10/10/5N4/5K4 w - d6 0 1");
    ASSERT_EQ(pos.epSquare, Sq("d6"));
    Move move = 0;
    EXPECT_EQ(ParseUserMove("f2g4", 0, move), 0);
    EXPECT_EQ(Message(), "Illegal Move!!");
    EXPECT_EQ(pos.epSquare, Sq("d6"));
    ASSERT_EQ(ParseUserMove("e5d6", 0, move), 1);
    EXPECT_EQ(pos.board[Sq("d6")], kPawn);
    EXPECT_EQ(pos.color[Sq("d5")], kNeutral);
}

// A move into check, typed or tried on the human's time, is retracted with
// the en passant right it found: the capture can still be played after it.
TEST_F(TypedMoveTest, AMoveIntoCheckKeepsTheEnPassantRightPlayedOrTried) {
    for (const int16_t mode : {0, 1}) {
        SetPosition("5k4/3p6/10/4P5/10/10/r9/5K4 b - - 0 1");
        Move move = 0;
        ASSERT_EQ(ParseUserMove("d7d5", 0, move), 1);
        std::swap(computer, opponent);
        ASSERT_EQ(pos.epSquare, Sq("d6"));
        EXPECT_EQ(ParseUserMove("Kf2", mode, move), 0) << mode;
        EXPECT_EQ(pos.epSquare, Sq("d6")) << mode;
        EXPECT_EQ(ParseUserMove("e5d6", 0, move), 1) << mode;
        EXPECT_EQ(pos.color[Sq("d5")], kNeutral) << mode;
    }
}

TEST_F(TypedMoveTest, APlayedMoveIsRecordedChargedAndRedrawn) {
    SetPosition(kStart);
    periodClock.secondsLeft[kWhite] = 1800;
    periodClock.movesLeft[kWhite] = 40;
    CheckClock(1);  // starts the move timer
    pos.lastIrreversible = 0;
    // Stale values are planted in the entry the move will fill, to show that a typed move resets
    // score, depth and nodes to 0.
    gameRecord[1].score = 55;
    gameRecord[1].depth = 4;
    gameRecord[1].nodes = 1234;
    AdvanceClockForTest(7);
    Move move = 0;
    ASSERT_EQ(ParseUserMove("Nh3", 0, move), 1);
    EXPECT_EQ(gameRecord[1].move, MakeMoveWord(Sq("i1"), Sq("h3")));
    EXPECT_EQ(gameRecord[1].time, 7);
    EXPECT_EQ(gameRecord[1].score, 0);
    EXPECT_EQ(gameRecord[1].depth, 0);
    EXPECT_EQ(gameRecord[1].nodes, 0);
    // 1800 seconds less the 7 that passed; the next move takes 3 more and leaves 1790.
    EXPECT_EQ(periodClock.secondsLeft[kWhite], 1793);
    EXPECT_EQ(periodClock.movesLeft[kWhite], 39);
    EXPECT_EQ(pos.lastIrreversible, 0);  // a knight move can be repeated

    // A pawn move is irreversible: the repetition counters start again.
    AdvanceClockForTest(3);
    // The roles are not swapped, so White moves twice in a row and this move lands in entry 2.
    ASSERT_EQ(ParseUserMove("e4", 0, move), 1);
    EXPECT_EQ(gameRecord[2].time, 3);
    EXPECT_EQ(periodClock.secondsLeft[kWhite], 1790);
    EXPECT_EQ(pos.lastIrreversible, 2);
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < kRepetitionSlots; ++slot)
            EXPECT_EQ(searchMemory.repetitionCount[side][slot], 0);

    // Only the two squares are redrawn: the pawn on e4 in White's video, e2
    // back to its dark shade.
    ScreenModel& screen = Screen();
    // A square is five columns by three rows: e4 has its middle at column 5*4+3 = 23 and row 3*4+2
    // = 14.
    EXPECT_EQ(screen.At(23, 14), "P");
    EXPECT_TRUE(screen.InverseAt(23, 14));
    EXPECT_EQ(screen.Text(22, 20, 3), "▓▓▓");
    // White's queen stands on e1, so a redraw of the whole board would have put a letter here.
    EXPECT_EQ(screen.At(23, 23), " ");  // e1 was not drawn
}

TEST_F(TypedMoveTest, ModeOneMakesOnlyAndModeTwoTakesItBack) {
    // The double step d7d5 lands beside White's pawn on e5, which allows en passant, so taking it
    // back has to undo more than the pawn's square.
    SetPosition("5k4/3p6/10/4P5/10/10/10/5K4 b - - 0 1");
    const std::string before = WriteFen(kBlack);
    const uint32_t key = pos.positionKey;
    const uint32_t check = pos.positionCheck;
    Move move = 0;
    ASSERT_EQ(ParseUserMove("d5", 1, move), 1);
    EXPECT_EQ(pos.board[Sq("d5")], kPawn);
    EXPECT_EQ(pos.gameLength, 1);
    EXPECT_EQ(gameRecord[1].time, 0);
    EXPECT_EQ(TakeCapturedOutput(), "");  // nothing drawn
    // Mode 2 does not need a text that fits a move. It returns 0 even though the take-back
    // succeeds, so the result has to be read from the position.
    EXPECT_EQ(ParseUserMove("anything", 2, move), 0);
    EXPECT_EQ(move, 0);
    EXPECT_EQ(WriteFen(kBlack), before);
    EXPECT_EQ(pos.gameLength, 0);
    EXPECT_EQ(pos.positionKey, key);
    EXPECT_EQ(pos.positionCheck, check);
}

TEST_F(TypedMoveTest, AMoveIsRefusedOnceTheRecordCannotHoldASearchAboveIt) {
    // Room for the move and a whole search path must stay below 512 entries.
    const struct {
        int16_t gameLength;
        int16_t accepted;
    } cases[] = {{480, 1}, {481, 0}, {511, 0}};
    for (const auto& c : cases) {
        SetUp();
        SetPosition(kStart);
        // The length is set directly instead of playing hundreds of moves. The cases sit on both
        // sides of the limit: 480 is still accepted and 481 is the first refused.
        pos.gameLength = c.gameLength;
        Move move = 0;
        EXPECT_EQ(ParseUserMove("e4", 0, move), c.accepted) << c.gameLength;
        if (!c.accepted) {
            EXPECT_EQ(Message(), "Game record full");
            EXPECT_EQ(pos.board[Sq("e2")], kPawn);
            EXPECT_EQ(pos.gameLength, c.gameLength);
        }
    }
}

// The board the editor once let through with kings side by side: the king
// typed to take the other, defended king is refused, and the lists are as
// they were, Black's king still first in its list.
TEST_F(TypedMoveTest, ARefusedKingCaptureLeavesThePieceListsInOrder) {
    SetPosition(kStart);
    pos.board[Sq("f1")] = kNone;
    pos.color[Sq("f1")] = kNeutral;
    pos.board[Sq("f7")] = kKing;
    pos.color[Sq("f7")] = kWhite;
    // The squares above were written straight into the board arrays, so the piece lists must be
    // rebuilt before a move is tried.
    RebuildPosition();
    const Position before = pos;
    Move move = 0;
    EXPECT_EQ(ParseUserMove("Kf8", 0, move), 0);
    EXPECT_EQ(Message(), "Illegal Move!!");
    EXPECT_EQ(pos.pieceList[kBlack][0], Sq("f8"));
    // The exact order matters: a take-back that put the captured king at the end of its list would
    // restore the same men on the same squares and still fail here.
    ExpectSamePosition(before, pos, ListOrder::kExact);
}

}  // namespace
