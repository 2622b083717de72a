// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_editor.h"

#include "board/flags.h"
#include "board/playable.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/screen_redraw.h"
#include "console/status_panel.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "search/driver.h"

namespace {

constexpr int16_t kMenuColumn = 53;
constexpr int16_t kEditingRow = 6;
constexpr int16_t kPromptRow = 7;
constexpr int16_t kAnswerColumn = 77;  // just after "Enter piece & location: "
// Below the prompt, so that the side line of row 6 does not overwrite it.
constexpr int16_t kRefusalRow = 8;

// The kind a letter stands for, upper or lower case: the highest index whose
// letter matches, 0 for none.
PieceKind KindOfLetter(char letter) {
    for (PieceKind k = 9; k >= 1; --k) {
        if (kPieceLetters[k] == letter || kPromotionLetters[k] == letter) return k;
    }
    return kNone;
}

// The board as it stood when the editor started, put back if input ends
// while the edited board could not be played on.
struct EditorBackup {
    int16_t board[kSquares];
    int16_t color[kSquares];
};
EditorBackup editorBackup;

}  // namespace

EditorWordEffect ApplyEditorWord(const char* word, Side& editSide) {
    EditorWordEffect effect;
    if (word[0] == '#') {
        for (Square sq = 0; sq < kSquares; ++sq) {
            pos.board[sq] = kNone;
            pos.color[sq] = kNeutral;
        }
        effect.clearedBoard = true;
    }
    if (word[0] == 'x' || word[0] == 'X') {
        editSide = opposite[editSide];
        effect.changedSide = true;
    }
    // A character below 'a' or '1', or a missing one, wraps to 10 or more.
    const int file = (static_cast<unsigned char>(word[0] == '\0' ? '\0' : word[1]) - 'a') & 0xFF;
    const int rank =
        (static_cast<unsigned char>(word[0] == '\0' || word[1] == '\0' ? '\0' : word[2]) - '1') &
        0xFF;
    if (file <= 9 && rank <= 7) {
        const auto sq = static_cast<Square>(10 * rank + file);
        const PieceKind kind = KindOfLetter(word[0]);
        pos.board[sq] = kind;
        pos.color[sq] = kind != kNone ? editSide : kNeutral;
        effect.square = sq;
    }
    effect.leave = word[0] == '.';
    return effect;
}

namespace {

// The text shown below the prompt when the board cannot be left with.
const char* EditorRefusal(PlayableFault fault) {
    switch (fault) {
        case PlayableFault::kPlayable:
            return nullptr;
        case PlayableFault::kNotToMoveInCheck:
            return "Side not to move in check";
        default:
            // The rest of the program holds one king and at most 20 men a side.
            return "One king each, max 20 men";
    }
}


Side shownEditSide = kWhite;

// The editor's screen: the board, the menu and the side being edited.
void DrawEditorScreen() {
    ClearScreen();
    RefreshBoard(0, 0, 1, 0);
    PlaceCursor(kMenuColumn, 3);
    ConsoleWrite(".   Exit to main");
    PlaceCursor(kMenuColumn, 4);
    ConsoleWrite("#   Clear board");
    PlaceCursor(kMenuColumn, 5);
    ConsoleWrite("X   Change sides");
    PlaceCursor(kMenuColumn, kEditingRow);
    ConsolePrintf("Editing: %s", sideName[shownEditSide]);
    PlaceCursor(kMenuColumn, kPromptRow);
    ConsoleWrite("Enter piece & location: ");
}

}  // namespace

void BoardEditor() {
    Position& p = pos;
    for (Square sq = 0; sq < kSquares; ++sq) {
        editorBackup.board[sq] = p.board[sq];
        editorBackup.color[sq] = p.color[sq];
    }

    Side editSide = kWhite;
    shownEditSide = editSide;
    DrawEditorScreen();
    SetViewPainter(DrawEditorScreen);

    bool refused = false;
    for (;;) {
        shownEditSide = editSide;
        PlaceCursor(kMenuColumn, kEditingRow);
        ConsolePrintf("Editing: %s", sideName[editSide]);
        PlaceCursor(kAnswerColumn, kPromptRow);
        ClearToLineEnd();

        char word[kMaxWordLength + 1];
        const InputStatus status = ReadWord(word, sizeof word);
        if (refused) {
            PlaceCursor(kMenuColumn, kRefusalRow);
            ClearToLineEnd();
            refused = false;
        }
        if (status == InputStatus::kEndOfInput) {
            NoteEndOfInput();
            // No word will come to mend the board: keep it only if it can be
            // played on, else go back to the board the editor started from.
            if (CheckPlayable(p.board, p.color, opponent) != PlayableFault::kPlayable) {
                for (Square sq = 0; sq < kSquares; ++sq) {
                    p.board[sq] = editorBackup.board[sq];
                    p.color[sq] = editorBackup.color[sq];
                }
            }
            break;
        }
        if (status != InputStatus::kOk) continue;

        const EditorWordEffect effect = ApplyEditorWord(word, editSide);
        if (effect.clearedBoard) {
            for (Square sq = 0; sq < kSquares; ++sq) DrawPiece(sq);
        }
        if (effect.square != kNoSquare) DrawPiece(effect.square);
        if (!effect.leave) continue;
        // The human moves next: the computer's side must not be in check.
        const char* refusal = EditorRefusal(CheckPlayable(p.board, p.color, opponent));
        if (refusal == nullptr) break;
        PlaceCursor(kMenuColumn, kRefusalRow);
        ConsoleWrite(refusal);
        ClearToLineEnd();
        refused = true;
    }

    for (Square sq = 0; sq < kSquares; ++sq) {
        p.moveCount[sq] = p.board[sq] == initialBoard[sq] ? 0 : 10;
    }
    p.gameLength = 0;
    p.lastIrreversible = 1;
    firstMover = opponent;  // the human moves next
    flags.gameOver = 0;     // the new position is a game in progress
    ClearRepetitionCounts();
    iterationDepth = 0;
    RebuildPosition();
    SetViewPainter(nullptr);
    ClearScreen();
    RefreshBoard(0, 0, 1, 0);
    RedrawPanel();
}
