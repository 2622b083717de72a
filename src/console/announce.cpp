// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/announce.h"

#include <cstdint>
#include <cstdio>

#include "board/board_model.h"
#include "board/flags.h"
#include "board/notation.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/status_panel.h"
#include "platform/console_io.h"
#include "search/driver.h"

namespace {

// Reports the computer's move in the side panel and remembers what it wrote. AnnounceMove takes
// the move from rootMove and moveText1 and leaves text and verdict in shownMove and shownVerdict.
// RedrawAnnouncement works from those two alone, and EraseAnnouncement resets them. The announced
// flag keeps a redraw from writing anything before the first move or after an erase.
constexpr int16_t kPanelColumn = 53;

// The highest entry of the move buffer that any search since the new game
// has written, -1 when none.
int16_t HighestMoveBufferEntry() {
    // Scans down from the top and takes an entry with from and to both 0 as unwritten, so the
    // answer relies on unused entries being zero.
    for (int16_t i = kMoveBufferSize - 1; i >= 0; --i) {
        if (moveBuffer[i].from != 0 || moveBuffer[i].to != 0) return i;
    }
    return -1;
}

// The computer's last move and its verdict as shown, to draw them again.
char shownMove[16] = "";
const char* shownVerdict = "";
bool announced = false;

void WriteAnnouncement() {
    PlaceCursor(kPanelColumn, 17);
    ConsolePrintf("My move is: %s", shownMove);
    ClearToLineEnd();
    PlaceCursor(kPanelColumn, 24);
    ConsoleWrite(shownVerdict);
    ClearToLineEnd();
}

}  // namespace

void RedrawAnnouncement() {
    if (announced) WriteAnnouncement();
}

void EraseAnnouncement() {
    announced = false;
    shownMove[0] = '\0';
    shownVerdict = "";
    PlaceCursor(kPanelColumn, 17);
    ClearToLineEnd();
    PlaceCursor(kPanelColumn, 24);
    ClearToLineEnd();
}

const char* MoveVerdict(int16_t score, int16_t moveFlags) {
    if (moveFlags & kDrawFlag) return "Drawn game!";
    // The exact scores are tested before the ranges: -9999 is also below -9000 and would otherwise
    // read as a mate still to come.
    if (score == -9999) return "Opponent mates!";
    if (score == 9998) return "Computer mates!";
    if (score < -9000) return "Opponent will soon mate!";
    if (score > 9000) return "Computer will soon mate!";
    return "";
}

void AnnounceMove() {
    RefreshBoard(rootMove->from, rootMove->to, 0, rootMove->flags);
    PlaceCursor(kPanelColumn, 17);
    ConsolePrintf("My move is: %s", moveText1);
    if (flags.beep) ConsoleChar(7);
    ClearToLineEnd();

    PlaceCursor(kPanelColumn, 24);
    shownVerdict = MoveVerdict(rootMove->score, rootMove->flags);
    ConsoleWrite(shownVerdict);
    ClearToLineEnd();
    // Copied, and cut to 15 characters if longer, so that later changes to moveText1 do not alter
    // a redraw.
    std::snprintf(shownMove, sizeof shownMove, "%s", moveText1);
    announced = true;

    if (flags.post) {
        ShowNodeStats(nodeCount, nodeRate);
        PlaceCursor(kPanelColumn, 22);
        ConsolePrintf("Max Tree= %5d", HighestMoveBufferEntry());
        ClearToLineEnd();
    }
}
