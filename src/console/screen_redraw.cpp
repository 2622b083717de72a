// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_redraw.h"

#include <cstdio>

#include "console/announce.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/status_panel.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"

namespace {

void (*viewPainter)() = nullptr;

// The screen as it stood, also in the middle of a search: the men and the
// move number as they were last shown.
void PaintGameScreen() {
    ClearScreen();
    RefreshShownBoard();
    ShowRoles();
    RedrawClocks();
    RedrawMoveNumber();
    RedrawAnnouncement();
    RedrawMessage();
    PlaceCursor(kMessageColumn, 19);
    ConsoleWrite("Your move is? ");
}

}  // namespace

void InstallScreenRedraw() {
    SetScreenRedraw(RedrawWholeScreen);
}

void SetViewPainter(void (*painter)()) {
    viewPainter = painter;
}

void RedrawPanel() {
    ShowRoles();
    RedrawClocks();
    ShowMoveNumber();
}

void RedrawWholeScreen() {
    const int row = CursorRow();
    const int column = CursorColumn();
    int columns = 0;
    int rows = 0;
    HoldScreenOutput(false);
    if (TerminalSize(&columns, &rows) && (columns < kScreenColumns || rows < kScreenRows)) {
        ClearScreen();
        ConsolePrintf("%.*s", columns, kTooSmallNotice);
        // Until the terminal is large enough again, the game's writing (a
        // computer thinking, its move) would only put pieces of the screen
        // over the notice. The cursor is still followed, so the screen drawn
        // then puts it back where the game left it.
        HoldScreenOutput(true);
        PlaceCursor(static_cast<int16_t>(column), static_cast<int16_t>(row));
        return;
    }
    if (viewPainter != nullptr) {
        viewPainter();
    } else {
        PaintGameScreen();
    }
    PlaceCursor(static_cast<int16_t>(column), static_cast<int16_t>(row));
}
