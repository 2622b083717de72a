// INTERIM definitions of operations the console calls before their owners'
// code has landed on this branch. Each operation only says so on the message
// line; each section is to be deleted as its owner's code is merged.

#include "console/status_panel.h"
#include "frame/flags.h"
#include "search/driver.h"
#include "search/trans_table.h"

namespace {
void NotAvailable() {
    PutMessage("Not available yet");
}
}  // namespace

// --- the search (driver, alpha-beta, transposition table) ---
int16_t Awindow = 90;
int16_t Bwindow = 90;
int16_t depthLimit = 6;
int16_t contempt = 0;
int16_t mateThreshold = 9000;
int16_t captureAtPly[kMaxPly];
int16_t pawnSeventhAtPly[kMaxPly];
int16_t moveScoreAtPly[kMaxPly];
int16_t incrementalScore = 0;
int16_t probeLimit = 6;

void ChooseComputerMove(Side, int16_t) {
    NotAvailable();
    // Without a search a computer match could never hand the turn back.
    flags.bothSides = 0;
}
void ClearTransTable() {}
