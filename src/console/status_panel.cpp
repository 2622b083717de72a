// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/status_panel.h"

#include <cstdio>
#include <cstring>

#include "board/flags.h"
#include "board/notation.h"
#include "console/players.h"
#include "platform/console_io.h"
#include "search/driver.h"

namespace {
constexpr int16_t kPanelColumn = 53;
constexpr int16_t kTopRoleRow = 2;
constexpr int16_t kBottomRoleRow = 23;
constexpr int16_t kLastVariationRow = 13;
constexpr int16_t kMessageRow = 6;
// The panel's width, from column 53 to the right edge.
constexpr std::size_t kPanelWidth = 28;

// Set while a message too wide for one row continues on the row below.
bool messageSpilled = false;
// The message standing on the message line, for drawing the screen again.
char shownMessage[128] = "";

// The digits of a number 0..99 without a leading zero, appended at `at`.
char* AppendDecimal(char* at, int16_t n) {
    if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
    *at++ = static_cast<char>('0' + n % 10);
    return at;
}

}  // namespace

void WriteDecimal(int16_t n) {
    char digits[3];
    *AppendDecimal(digits, n) = '\0';
    ConsoleWrite(digits);
}

// The whole sequence goes out in one piece, so that the terminal's echo of
// keys typed meanwhile cannot land in the middle of it.
void PlaceCursor(int16_t column, int16_t row) {
    char sequence[10];  // ESC [ row ; column H and the end, at most 9
    char* at = sequence;
    *at++ = '\x1b';
    *at++ = '[';
    at = AppendDecimal(at, row);
    *at++ = ';';
    at = AppendDecimal(at, column);
    *at++ = 'H';
    *at = '\0';
    ConsoleWrite(sequence);
}

void ClearScreen() {
    ConsoleWrite("\x1b[2J");
}
void ClearToLineEnd() {
    ConsoleWrite("\x1b[K");
}
void InverseOn() {
    ConsoleWrite("\x1b[7m");
}
void AttributesOff() {
    ConsoleWrite("\x1b[0m");
}

void ShowRoles() {
    const int16_t blackRow = flags.reverse ? kBottomRoleRow : kTopRoleRow;
    const int16_t whiteRow = flags.reverse ? kTopRoleRow : kBottomRoleRow;
    PlaceCursor(kPanelColumn, blackRow);
    ConsoleWrite(computer == kBlack ? "Computer" : "Human   ");
    PlaceCursor(kPanelColumn, whiteRow);
    ConsoleWrite(computer == kWhite ? "Computer" : "Human   ");
}

void ShowSearchDepth(char mark) {
    PlaceCursor(kPanelColumn, 4);
    ConsolePrintf("Depth= %d%c ", iterationDepth, mark);
    ClearToLineEnd();
}

void ShowScoreLine(int16_t score) {
    PlaceCursor(kPanelColumn, 5);
    ConsolePrintf("Score= %d", score);
    ClearToLineEnd();
}

// A message that does not fit the panel's row (the mate-search prompt) is
// broken at its last blank that fits and goes on at column 53 of the row
// below, so that neither it nor the answer typed behind it reaches the edge
// of the screen and wraps onto the board.
void PutMessage(const char* text) {
    std::snprintf(shownMessage, sizeof shownMessage, "%s", text);
    if (messageSpilled) {
        PlaceCursor(kPanelColumn, kMessageRow + 1);
        ClearToLineEnd();
        messageSpilled = false;
    }
    PlaceCursor(kPanelColumn, kMessageRow);
    const std::size_t length = std::strlen(text);
    if (length < kPanelWidth) {
        ConsolePrintf("%s", text);
        ClearToLineEnd();
        return;
    }
    std::size_t cut = kPanelWidth - 1;
    while (cut > 0 && text[cut] != ' ') --cut;
    if (cut == 0) cut = kPanelWidth - 1;
    ConsolePrintf("%.*s", static_cast<int>(cut), text);
    ClearToLineEnd();
    const char* rest = text + cut;
    while (*rest == ' ') ++rest;
    PlaceCursor(kPanelColumn, kMessageRow + 1);
    ConsolePrintf("%s", rest);
    ClearToLineEnd();
    messageSpilled = true;
}

void EraseMessage() {
    shownMessage[0] = '\0';
    PlaceCursor(kPanelColumn, kMessageRow);
    ClearToLineEnd();
    if (messageSpilled) {
        PlaceCursor(kPanelColumn, kMessageRow + 1);
        ClearToLineEnd();
        PlaceCursor(kPanelColumn, kMessageRow);
        messageSpilled = false;
    }
}

void PutPromptWithHint(const char* prompt, const char* hint) {
    PutMessage(prompt);
    PlaceCursor(kPanelColumn, kMessageRow + 1);
    ConsolePrintf("%.*s", static_cast<int>(kPanelWidth - 1), hint);
    ClearToLineEnd();
    messageSpilled = true;
    PlaceCursor(static_cast<int16_t>(kPanelColumn + std::strlen(prompt)), kMessageRow);
}

void RedrawMessage() {
    if (shownMessage[0] != '\0') {
        char text[sizeof shownMessage];
        std::snprintf(text, sizeof text, "%s", shownMessage);
        PutMessage(text);
    }
}

void ShowRootMove(int16_t index, Square from, Square to) {
    FormatMove(from, to, 0);
    PlaceCursor(kPanelColumn, 7);
    ConsolePrintf("(%2d) %4s", index, moveText1);
}

void ShowTitle() {
    PlaceCursor(kPanelColumn, 10);
    ConsoleWrite("Varno Chess (modified)");
    PlaceCursor(kPanelColumn, 11);
    ConsoleWrite("Quendarosa Deviation");
}

namespace {
// The move number as last shown; the search counts the game's length up and
// down as it makes its moves.
char shownMoveNumber[32] = "";
}  // namespace

void ShowMoveNumber() {
    std::snprintf(shownMoveNumber, sizeof shownMoveNumber, "%2d:   %s", pos.gameLength / 2 + 1,
                  sideName[sideToMove]);
    RedrawMoveNumber();
}

void RedrawMoveNumber() {
    PlaceCursor(kPanelColumn, 14);
    ConsoleWrite(shownMoveNumber);
    ClearToLineEnd();
}

void PromptMove() {
    PlaceCursor(kPanelColumn, 19);
    ConsoleWrite("Your move is? ");
    ClearToLineEnd();
}

namespace {

// A count in at most `width` characters: as it is when it fits, else in
// thousands ("123456k") or millions ("2147M"), cut toward zero.
void CompactCount(char* text, std::size_t size, int32_t count, int width) {
    std::snprintf(text, size, "%ld", static_cast<long>(count));
    if (static_cast<int>(std::strlen(text)) <= width) return;
    std::snprintf(text, size, "%ldk", static_cast<long>(count / 1000));
    if (static_cast<int>(std::strlen(text)) <= width) return;
    std::snprintf(text, size, "%ldM", static_cast<long>(count / 1000000));
}

}  // namespace

// The line ends before the last column, whose character would leave the
// cursor waiting to wrap, so the erase behind it would blank that character.
// A line that would reach it is written with its numbers narrower: the count
// in at most eight characters and the rate in at most six.
void ShowNodeStats(int32_t nodes, int32_t rate) {
    PlaceCursor(kPanelColumn, 21);
    char line[64];
    std::snprintf(line, sizeof line, "N = %6ld, N/Sec= %3ld", static_cast<long>(nodes),
                  static_cast<long>(rate));
    if (std::strlen(line) >= kPanelWidth) {
        char count[16];
        char perSecond[16];
        CompactCount(count, sizeof count, nodes, 8);
        CompactCount(perSecond, sizeof perSecond, rate, 6);
        std::snprintf(line, sizeof line, "N = %6s, N/Sec= %3s", count, perSecond);
    }
    ConsoleWrite(line);
    ClearToLineEnd();
}

void ShowVariation(int16_t score, const Move* line, char mark) {
    if (!flags.post) return;
    ShowSearchDepth(mark);
    ShowScoreLine(score);
    int16_t row = 7;
    for (int i = 1; line[i] != 0; ++i) {
        if (i % 4 == 1) {
            ++row;
            PlaceCursor(kPanelColumn, row);
            ClearToLineEnd();
        }
        FormatMove(static_cast<Square>(line[i] >> 8), static_cast<Square>(line[i] & 0xFF), 0);
        ConsolePrintf("%5s ", moveText1);
    }
    ClearToLineEnd();
    while (row < kLastVariationRow) {
        ++row;
        PlaceCursor(kPanelColumn, row);
        ClearToLineEnd();
    }
}

void EraseSearchFields() {
    EraseAnalysis(kWhite);
    for (int16_t row : {int16_t{21}, int16_t{22}}) {
        PlaceCursor(kPanelColumn, row);
        ClearToLineEnd();
    }
    ShowTitle();
}

void EraseAnalysis(Side) {
    for (int16_t row = 4; row <= kLastVariationRow; ++row) {
        PlaceCursor(kPanelColumn, row);
        ClearToLineEnd();
    }
}
