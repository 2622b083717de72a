// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_display.h"

#include "board/flags.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "eval/evaluate.h"
#include "eval/position_analysis.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"

// Draws the board by turning each square into a screen cell and writing shades, men, labels or
// evaluation figures there. Every man drawn passes through DrawMan, which also records it in
// shownMen, so RefreshShownBoard can repeat the picture while pos holds something else. The value
// displays call PrepareEvaluation once and then evaluate square by square. The view direction
// comes from flags.reverse and the shading from reverseVideo, both read afresh at each drawing, so
// a change shows only after a redraw.
int16_t reverseVideo = 0;
int16_t showCoordinates = 1;

namespace {

// The file and rank a square is drawn at: turned about the centre when the
// board is seen from Black's side.
int16_t ShownFile(Square sq) {
    return flags.reverse ? static_cast<int16_t>(9 - FileOf(sq)) : FileOf(sq);
}
int16_t ShownRank(Square sq) {
    return flags.reverse ? static_cast<int16_t>(7 - RankOf(sq)) : RankOf(sq);
}
// Columns and rows count from 1. Square 12 (file 2, rank 1) has its top left corner at column 11,
// row 19; seen from Black's side it is drawn as file 7, rank 6, at column 36, row 4.
int16_t CellColumn(Square sq) {
    return static_cast<int16_t>(5 * ShownFile(sq) + 1);
}
int16_t CellTopRow(Square sq) {
    return static_cast<int16_t>(3 * (7 - ShownRank(sq)) + 1);
}

// Turning the board keeps each square's shade, since (9 - file) + (7 - rank) is 16 - (file +
// rank), which has the same parity.
const char* ShadeOf(Square sq) {
    const int parity = (ShownFile(sq) + ShownRank(sq)) % 2;
    return (parity == reverseVideo) ? LightShade() : DarkShade();
}

void WriteShade(Square sq, int count) {
    const char* shade = ShadeOf(sq);
    for (int i = 0; i < count; ++i) ConsoleWrite(shade);
}

// The human's side is the one in opponent. Both callers run PrepareEvaluation beforehand.
void ShowScoreOfHuman() {
    int16_t score = 0;
    FullScore(opponent, score);
    ShowScoreLine(score);
}

}  // namespace

namespace {

// What each cell shows: the man DrawPiece wrote there last. While the
// computer thinks, the position is that of the node being searched, so a
// screen drawn again meanwhile (a resize, a resumed program) takes the men
// from here, not from the board.
struct ShownMan {
    int16_t kind;
    int16_t side;
    bool known;
};
ShownMan shownMen[kSquares] = {};

void DrawMan(Square sq, int16_t kind, int16_t side) {
    PlaceCursor(static_cast<int16_t>(CellColumn(sq) + 1), static_cast<int16_t>(CellTopRow(sq) + 1));
    if (side == kWhite || side == kBlack) {
        // reverseVideo is compared with exactly 0 and 1; with another value neither side would be
        // drawn inverse.
        const bool inverse = (side == kWhite) ? reverseVideo == 0 : reverseVideo == 1;
        if (inverse) InverseOn();
        ConsolePrintf(" %c ", kPieceLetters[kind]);
        AttributesOff();
    } else if (side == kNeutral) {
        WriteShade(sq, 3);
    } else {
        // Returns before the record is made, so shownMen keeps the last man properly drawn here.
        PutMessage("DrawPiece:  color[sq] err");
        return;
    }
    shownMen[sq] = {kind, side, true};
}

}  // namespace

// Reads pos and overwrites the cell's record, so calling it while pos holds a searched node would
// put that node's man into later redraws.
void DrawPiece(Square sq) {
    DrawMan(sq, pos.board[sq], pos.color[sq]);
}

void PaintSquare(Square sq) {
    for (int16_t row = 0; row < 3; ++row) {
        PlaceCursor(CellColumn(sq), static_cast<int16_t>(CellTopRow(sq) + row));
        WriteShade(sq, 5);
    }
}

// Digit and letter take different corners of the cell they share. On square 0 the digit is at
// column 1, row 22 and the letter at column 5, row 24; seen from Black's side they are at column
// 50, row 3 and column 46, row 1.
void LabelBoard() {
    for (int16_t i = 0; i < kRanks; ++i) {
        if (flags.reverse) {
            PlaceCursor(50, static_cast<int16_t>(3 * i + 3));
        } else {
            PlaceCursor(1, static_cast<int16_t>(3 * (7 - i) + 1));
        }
        InverseOn();
        ConsolePrintf("%d", i + 1);
        AttributesOff();
    }
    for (int16_t j = 0; j < kFiles; ++j) {
        if (flags.reverse) {
            PlaceCursor(static_cast<int16_t>(5 * (9 - j) + 1), 1);
        } else {
            PlaceCursor(static_cast<int16_t>(5 * j + 5), 24);
        }
        InverseOn();
        ConsolePrintf("%c", kFileLetters[j]);
        AttributesOff();
    }
}

void PaintSquareValue(Square sq) {
    const int16_t row = static_cast<int16_t>(CellTopRow(sq) + (flags.reverse ? 2 : 0));
    PlaceCursor(static_cast<int16_t>(CellColumn(sq) + 1), row);
    const int16_t side = pos.color[sq];
    if (side == kWhite || side == kBlack) {
        int16_t score = 0;
        // The score is dropped; the figure printed is the squareValue entry read after this call.
        FullScore(side, score);
        ConsolePrintf("%3d", pos.squareValue[sq]);
    } else {
        WriteShade(sq, 3);
    }
    AttributesOff();
}

void RefreshShownBoard() {
    ShowTitle();
    ShowRoles();
    for (Square sq = 0; sq < kSquares; ++sq) {
        PaintSquare(sq);
        if (shownMen[sq].known) {
            DrawMan(sq, shownMen[sq].kind, shownMen[sq].side);
        } else {
            // A cell never drawn has no record yet, so its man comes from the board.
            DrawPiece(sq);
        }
    }
    if (showCoordinates) LabelBoard();
}

// The partial form expects the move to be already made in pos, because DrawPiece shows what stands
// on each square now. With whole set, the other arguments are ignored.
void RefreshBoard(Square from, Square to, int16_t whole, int16_t moveFlags) {
    if (whole) {
        ShowTitle();
        ShowRoles();
        for (Square sq = 0; sq < kSquares; ++sq) {
            PaintSquare(sq);
            DrawPiece(sq);
        }
        if (showCoordinates) LabelBoard();
        return;
    }
    DrawPiece(from);
    DrawPiece(to);
    if (moveFlags & kCastleFlag) {
        // The king starts on file 5, so from + 4 is file 9 and from - 5 is file 0, the rook's
        // corners; the rook's new square is the one next to the king's target, on the inner side.
        if (to > from) {
            DrawPiece(static_cast<Square>(from + 4));
            DrawPiece(static_cast<Square>(to - 1));
        } else {
            DrawPiece(static_cast<Square>(from - 5));
            DrawPiece(static_cast<Square>(to + 1));
        }
    } else if (moveFlags & kEnPassantFlag) {
        // One of these two squares held the captured pawn, depending on who moved; drawing both
        // saves asking. The target is on rank index 2 or 5, so both are on the board.
        DrawPiece(static_cast<Square>(to - 10));
        DrawPiece(static_cast<Square>(to + 10));
    }
}

void RedrawBoardAfterLongEcho(int16_t column) {
    // Five characters echoed from column 10 end at column 14. With nothing echoed this gives
    // column - 1, the end of the prompt itself, so a prompt that is too long also causes a redraw.
    const std::size_t lastColumn = static_cast<std::size_t>(column) - 1 + TakeEchoedLineLength();
    if (lastColumn > static_cast<std::size_t>(kScreenColumns)) RefreshBoard(0, 0, 1, 0);
}

void ShowBoardValues() {
    PrepareEvaluation();
    for (Square sq = 0; sq < kSquares; ++sq) PaintSquareValue(sq);
    ShowScoreOfHuman();
}

void ShowPieceValues() {
    PrepareEvaluation();
    static constexpr char kPrompt[] = "Enter piece: ";
    PutMessage(kPrompt);
    char word[kMaxWordLength + 1];
    TakeEchoedLineLength();
    const InputStatus status = ReadWord(word, sizeof word);
    RedrawBoardAfterLongEcho(static_cast<int16_t>(kMessageColumn + sizeof kPrompt - 1));
    if (status == InputStatus::kEndOfInput) {
        NoteEndOfInput();
        return;
    }
    // An unusable word is treated as empty: side stays kNeutral, and the loop below then paints
    // shade over the value cells.
    if (status != InputStatus::kOk) word[0] = '\0';
    Side side = kNeutral;
    if (word[0] == 'w' || word[0] == 'W') side = kWhite;
    if (word[0] == 'b' || word[0] == 'B') side = kBlack;
    PieceKind kind = kNone;
    if (word[0] != '\0') {
        // Only the six classical letters are looked for, king first.
        for (PieceKind k = kKing; k >= kPawn; --k) {
            if (word[1] == kPieceLetters[k] || word[1] == kPromotionLetters[k]) {
                kind = k;
                break;
            }
        }
    }
    // The position itself is borrowed for each test: board, color and the king's list entry are
    // changed, evaluated and put back before the next square. Material, pieceIndex and the hashes
    // are not adjusted meanwhile.
    for (Square sq = 0; sq < kSquares; ++sq) {
        const int16_t savedKind = pos.board[sq];
        const int16_t savedSide = pos.color[sq];
        pos.board[sq] = kind;
        pos.color[sq] = side;
        // The piece under test stands where the side's king is listed, so
        // terms that look for that side's king find it on the test square.
        int16_t savedKing = 0;
        if (side != kNeutral) {
            savedKing = pos.pieceList[side][0];
            pos.pieceList[side][0] = sq;
        }
        PaintSquareValue(sq);
        if (side != kNeutral) pos.pieceList[side][0] = savedKing;
        pos.color[sq] = savedSide;
        pos.board[sq] = savedKind;
    }
    // Comes after the loop, when the real position is back in place, so the score is that of the
    // game.
    ShowScoreOfHuman();
}
