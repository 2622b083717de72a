// INTERIM definitions of operations the console calls before their owners'
// code has landed on this branch. Each operation only says so on the message
// line; each group below is to be deleted as its owner's code is merged.

#include "console/board_editor.h"
#include "console/game_files.h"
#include "console/status_panel.h"
#include "console/take_back.h"
#include "frame/flags.h"

namespace {
void NotAvailable() {
    PutMessage("Not available yet");
}
}  // namespace

// --- game files, board editor, take-back, hint, speed test ---
void SaveGameFile() {
    NotAvailable();
}
void LoadGameFile() {
    NotAvailable();
}
void WriteGameListing() {
    NotAvailable();
}
void BoardEditor() {
    NotAvailable();
}
void TakeBackPly() {
    NotAvailable();
}
void ShowHint() {
    NotAvailable();
}
void TimeMoveList() {
    NotAvailable();
}
void TimeCaptureList() {
    NotAvailable();
}
