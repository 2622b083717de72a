// SPDX-License-Identifier: GPL-3.0-or-later
// The letters at the protocol's boundary, both ways.
#include "protocol/xboard_letters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two letter sets overlap: an incoming a becomes c while an incoming c becomes m, so the first
// case, holding both, fails if the swaps run one after the other and turn a into m.
TEST(XboardLettersTest, FenPlacementAndCastlingTranslateIn) {
    struct Case {
        const char* xboard;
        const char* ours;
    };
    for (const Case& c : {
             Case{"rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1",
                  "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1"},
             // Rights by the rooks' files; the en passant field keeps its letters.
             Case{"r4k3r/10/10/10/10/10/10/R4K3R w JAja c3 0 1",
                  "r4k3r/10/10/10/10/10/10/R4K3R w KQkq c3 0 1"},
             // A letter XBoard's FEN cannot hold here becomes one the reader refuses.
             Case{"4k5/10/10/10/10/10/10/4K4M w - - 0 1", "4k5/10/10/10/10/10/10/4K4? w - - 0 1"},
         }) {
        EXPECT_EQ(FenFromXboard(c.xboard), c.ours) << c.xboard;
    }
    // Castling rights go out as KQkq even though rook-file letters are accepted on the way in.
    EXPECT_EQ(FenToXboard("rnbcqkmbnr/10/10/10/10/10/10/RNBCQKMBNR w KQkq - 0 1"),
              "rnbaqkcbnr/10/10/10/10/10/10/RNBAQKCBNR w KQkq - 0 1");
}

TEST(XboardLettersTest, PromotionSuffixesBothWays) {
    struct Case {
        PieceKind kind;
        char letter;
    };
    for (const Case& c : {Case{kQueen, 'q'}, Case{kRook, 'r'}, Case{kBishop, 'b'},
                          Case{kKnight, 'n'}, Case{kCardinal, 'a'}, Case{kMarshal, 'c'}}) {
        EXPECT_EQ(PromotionLetterToXboard(c.kind), c.letter);
        EXPECT_EQ(PromotionKindFromXboard(c.letter), c.kind);
        // Upper case must give the same kind: 'q' - 'a' + 'A' is 'Q'.
        EXPECT_EQ(PromotionKindFromXboard(static_cast<char>(c.letter - 'a' + 'A')), c.kind);
    }
    EXPECT_EQ(PromotionKindFromXboard('m'), kNone);  // our marshal letter means nothing to XBoard
    EXPECT_EQ(PromotionKindFromXboard('k'), kNone);
    EXPECT_EQ(PromotionKindFromXboard('p'), kNone);
}

TEST(XboardLettersTest, MovesReadAndWritten) {
    Square from = 0;
    Square to = 0;
    PieceKind promotion = kNone;
    // ASSERT stops the test here, since the checks below read the squares and kind this call fills
    // in.
    ASSERT_TRUE(ReadXboardMove("j7j8c", from, to, promotion));
    // Squares count from a1 = 0, ten to a rank: j7 is 6 * 10 + 9 = 69.
    EXPECT_EQ(from, 69);
    EXPECT_EQ(to, 79);
    EXPECT_EQ(promotion, kMarshal);
    EXPECT_EQ(MoveToXboard(from, to, promotion), "j7j8c");
    // With kNone no suffix is written.
    EXPECT_EQ(MoveToXboard(5, 8, kNone), "f1i1");
    // Refused in turn: too short, a file past j, ranks outside 1 to 8, an unknown suffix, a
    // character too many, and upper-case squares.
    for (const char* bad : {"", "e2", "e2e", "k1a1", "a0a1", "a9a1", "e7e8x", "e7e8qq", "E2E4"}) {
        EXPECT_FALSE(ReadXboardMove(bad, from, to, promotion)) << bad;
    }
}

}  // namespace
