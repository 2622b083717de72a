// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/levels.h"

#include "console/board_display.h"
#include "console/clock.h"
#include "console/input_end.h"
#include "console/screen_redraw.h"
#include "console/status_panel.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"

// A period of one move is no time control: levels 8 to 10 give a fixed time
// per move of that many minutes.
const LevelChoice levelTable[kLevels] = {
    {" 1.   60 moves in   5 minutes", 60, 5},   {" 2.   60 moves in  15 minutes", 60, 15},
    {" 3.   60 moves in  30 minutes", 60, 30},  {" 4.   40 moves in  30 minutes", 40, 30},
    {" 5.   40 moves in  60 minutes", 40, 60},  {" 6.   40 moves in 120 minutes", 40, 120},
    {" 7.   40 moves in 240 minutes", 40, 240}, {" 8.    1 move  in  15 minutes", 1, 15},
    {" 9.    1 move  in  60 minutes", 1, 60},   {"10.    1 move  in 600 minutes", 1, 600},
};

namespace {

void DrawLevelMenu() {
    ClearScreen();
    PlaceCursor(32, 2);
    ConsoleWrite("CHESS");
    for (int i = 0; i < kLevels; ++i) {
        PlaceCursor(20, static_cast<int16_t>(4 + i));
        ConsoleWrite(levelTable[i].menuLine);
    }
    PlaceCursor(20, 17);
    ConsoleWrite("Enter Level: ");
}

}  // namespace

void ChooseLevel() {
    DrawLevelMenu();
    SetViewPainter(DrawLevelMenu);
    moveOverhead = 1;
    controlMoves = 60;
    controlMinutes = 5;
    // A number outside the menu is asked for again, not taken as 60 moves
    // in 5 minutes while the summary shows the number typed.
    for (bool again = false;; again = true) {
        if (again) {
            PlaceCursor(20, 17);
            ConsoleWrite("Enter Level: ");
            ClearToLineEnd();
        }
        long answer = 0;
        const InputStatus status = ReadNumber(&answer);
        if (status == InputStatus::kOk) {
            if (answer < 1 || answer > kLevels) continue;
            level = static_cast<int32_t>(answer);
            controlMoves = levelTable[answer - 1].controlMoves;
            controlMinutes = levelTable[answer - 1].controlMinutes;
        } else if (status == InputStatus::kEndOfInput) {
            NoteEndOfInput();
        }
        break;
    }
    SetViewPainter(nullptr);
    timeControlOn = controlMoves > 1 ? 1 : 0;
    ForgetClocks();
    StartControlPeriod();
    ClearScreen();
    RefreshBoard(0, 0, 1, 0);
    RedrawPanel();
}
