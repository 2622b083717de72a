// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/game_files.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/flags.h"
#include "board/notation.h"
#include "board/playable.h"
#include "board/position_bookkeeping.h"
#include "console/announce.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "console/take_back.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"
#include "search/driver.h"

namespace {

// Longest names the prompts take: 255 characters for a game file, 79 for a
// listing. Of the answer to the listing question only the first character
// counts.
constexpr std::size_t kGameFileNameLength = 255;
constexpr std::size_t kListingNameLength = 79;

// Side codes of the file: 0 for neutral, else the side plus one.
int16_t SideCode(Side side) {
    return static_cast<int16_t>(side == kNeutral ? 0 : side + 1);
}
Side SideOfCode(long code) {
    return static_cast<Side>(code == 0 ? kNeutral : code - 1);
}

bool IsPieceKind(long kind) {
    return (kind >= kNone && kind <= kKing) || kind == kCardinal || kind == kMarshal;
}

// Reads one number of the file that must fit the range of its field.
bool ReadField(TextFile& file, long low, long high, long& value) {
    return ReadTextNumber(file, &value) == TextReadStatus::kOk && value >= low && value <= high;
}
bool Read16(TextFile& file, int16_t& field) {
    long value;
    if (!ReadField(file, INT16_MIN, INT16_MAX, value)) return false;
    field = static_cast<int16_t>(value);
    return true;
}
// A switch of the file: 0 or 1.
bool ReadSwitch(TextFile& file, int16_t& field) {
    long value;
    if (!ReadField(file, 0, 1, value)) return false;
    field = static_cast<int16_t>(value);
    return true;
}
// A side's seconds left, as far as a game can run its clock.
bool ReadClockSeconds(TextFile& file, int32_t& field) {
    long value;
    if (!ReadField(file, -kClockSecondsLimit, kClockSecondsLimit, value)) return false;
    field = static_cast<int32_t>(value);
    return true;
}

// The four header lines.
bool ReadHeader(TextFile& file, GameFileImage& image) {
    long computerCode;
    long opponentCode;
    if (!ReadField(file, 1, 2, computerCode) || !ReadField(file, 1, 2, opponentCode)) return false;
    if (computerCode == opponentCode) return false;
    image.computer = static_cast<Side>(computerCode - 1);
    image.opponent = static_cast<Side>(opponentCode - 1);
    // The repetition count walks the record back from its end down to the
    // last irreversible ply: below 0 it would leave the record. A game keeps
    // it within the record, and so does a file the game wrote.
    long lastIrreversible;
    if (!ReadField(file, 0, kMaxLoadedPlies, lastIrreversible)) return false;
    image.lastIrreversible = static_cast<int16_t>(lastIrreversible);
    // The clock fields hold only what a game can write: the control and the
    // overhead are switches (the overhead is 1 once the level menu was used).
    return Read16(file, image.castled[kWhite]) && Read16(file, image.castled[kBlack]) &&
           ReadSwitch(file, image.timeControlOn) && ReadSwitch(file, image.moveOverhead) &&
           ReadClockSeconds(file, image.secondsLeft[kWhite]) &&
           ReadClockSeconds(file, image.secondsLeft[kBlack]) &&
           Read16(file, image.movesLeft[kWhite]) && Read16(file, image.movesLeft[kBlack]);
}

// A kind and a side code that belong together: an empty square is neutral,
// a man is White's or Black's.
bool KindFitsSide(long kind, long code) {
    return kind == kNone ? code == 0 : (code == 1 || code == 2);
}

// The 80 square lines: kind x 256 + side code, then the move counter.
bool ReadSquares(TextFile& file, GameFileImage& image) {
    for (Square sq = 0; sq < kSquares; ++sq) {
        long value;
        if (!ReadField(file, 0, 0xFFFF, value)) return false;
        const long kind = value / 256;
        const long code = value % 256;
        if (!IsPieceKind(kind) || code > 2 || !KindFitsSide(kind, code)) return false;
        image.board[sq] = static_cast<int16_t>(kind);
        image.color[sq] = SideOfCode(code);
        if (!Read16(file, image.moveCount[sq])) return false;
    }
    // The human moves next: the computer's side must not be in check.
    return CheckPlayable(image.board, image.color, image.opponent) == PlayableFault::kPlayable;
}

enum class EntryRead { kOk, kEnd, kBad };

// Takes the next decimal number of a record line; false when none is there.
bool ParseLineNumber(const char*& cursor, long& value) {
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r') ++cursor;
    const char* start = cursor;
    if (*cursor == '+' || *cursor == '-') ++cursor;
    if (*cursor < '0' || *cursor > '9') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(start, &end, 10);
    if (errno == ERANGE) return false;
    cursor = end;
    return true;
}

// One game record line: move, score, depth, nodes, time, captured kind,
// side code of the captured man. A line that does not give all seven
// numbers ends the record; one whose numbers the game could not hold makes
// the whole file unusable.
EntryRead ParseRecordEntry(const char* line, GameRecord& entry) {
    long n[7];
    const char* cursor = line;
    for (long& number : n) {
        if (!ParseLineNumber(cursor, number)) return EntryRead::kEnd;
    }
    const long move = n[0];
    const long kind = n[5];
    const long code = n[6];
    auto fits16 = [](long v) { return v >= INT16_MIN && v <= INT16_MAX; };
    if (move < 0 || move > 0xFFFF || !fits16(n[1]) || !fits16(n[2]) || n[3] < INT32_MIN ||
        n[3] > INT32_MAX || !fits16(n[4])) {
        return EntryRead::kBad;
    }
    if (move / 256 >= kSquares || move % 256 >= kSquares) return EntryRead::kBad;
    // The captured man goes back on the board when the ply is taken back.
    if (!IsPieceKind(kind) || kind == kKing || code < 0 || code > 2) return EntryRead::kBad;
    if (kind != kNone && code == 0) return EntryRead::kBad;
    entry.move = static_cast<Move>(move);
    entry.score = static_cast<int16_t>(n[1]);
    entry.depth = static_cast<int16_t>(n[2]);
    entry.nodes = static_cast<int32_t>(n[3]);
    entry.time = static_cast<int16_t>(n[4]);
    entry.capturedKind = static_cast<int16_t>(kind);
    entry.capturedSide = SideOfCode(code);
    return EntryRead::kOk;
}

constexpr std::size_t kRecordLineLength = 160;

EntryRead ReadRecordEntry(TextFile& file, GameRecord& entry) {
    char line[kRecordLineLength];
    bool fits = true;
    if (ReadTextLine(file, line, sizeof line, &fits) != TextReadStatus::kOk || !fits)
        return EntryRead::kEnd;
    return ParseRecordEntry(line, entry);
}

bool IsBlankText(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r') return false;
    }
    return true;
}

// Every ply of the record can be taken back to a board that can be played
// on with the side of that ply to move: the plies are taken back, last
// first, on a copy of the board.
bool RecordCanBeTakenBack(const GameFileImage& image) {
    int16_t board[kSquares];
    int16_t color[kSquares];
    std::memcpy(board, image.board, sizeof board);
    std::memcpy(color, image.color, sizeof color);
    for (int16_t ply = image.gameLength; ply >= 1; --ply) {
        const GameRecord& e = image.record[ply];
        if (IsRecordedCastling(board, e)) {
            RetractCastlingOnBoard(board, color, e);
        } else {
            RetractOrdinaryPly(board, color, image.record, nullptr, ply);
        }
        // The human moves after the last ply; each ply taken back gives the
        // move to the other side.
        const auto toMove =
            static_cast<Side>((image.gameLength - ply) % 2 == 0 ? image.computer : image.opponent);
        if (CheckPlayable(board, color, toMove) != PlayableFault::kPlayable) return false;
    }
    return true;
}

// Asks for a name and reads it: the default for an empty line, which the
// row below the prompt names. False, with nothing to do, at the end of input
// and for a name longer than the prompt takes.
bool AskFileName(const char* prompt, char* name, std::size_t size, const char* fallback) {
    char hint[32];
    std::snprintf(hint, sizeof hint, "Enter alone: %s", fallback);
    PutPromptWithHint(prompt, hint);
    TakeEchoedLineLength();
    const InputStatus status = ReadWordOrEmptyLine(name, size);
    // A long name echoed past the right edge has run onto the board.
    RedrawBoardAfterLongEcho(static_cast<int16_t>(kMessageColumn + std::strlen(prompt)));
    if (status == InputStatus::kEndOfInput) {
        NoteEndOfInput();
        EraseMessage();
        return false;
    }
    if (status == InputStatus::kTooLong) return false;
    if (status != InputStatus::kOk) std::snprintf(name, size, "%s", fallback);
    return true;
}

GameFileImage scratchImage;

// A message followed directly by a file name, on the message line. A name
// too long for the panel shows its end behind "...", so that nothing runs
// past the right edge onto the board.
void PutMessageWithName(const char* message, const char* name) {
    constexpr std::size_t kRoom = 27;  // columns 53 to 79
    std::string text = message;
    const std::size_t nameLength = std::strlen(name);
    if (text.size() + nameLength <= kRoom) {
        text += name;
    } else {
        const std::size_t tail = kRoom > text.size() + 3 ? kRoom - text.size() - 3 : 0;
        text += "...";
        text += name + nameLength - tail;
    }
    PutMessage(text.substr(0, kRoom).c_str());
}

}  // namespace

bool AskGameFileName(char* name, std::size_t size, const char* fallback) {
    return AskFileName("File name: ", name, size, fallback);
}

void PutMessageWithFileName(const char* message, const char* name) {
    PutMessageWithName(message, name);
}

bool WriteGameFile(const char* name) {
    TextFile file;
    if (!OpenTextFileForWriting(file, name)) return false;
    const Position& p = pos;
    WriteTextFormatted(file, "%d %d %d\n", computer + 1, opponent + 1, p.lastIrreversible);
    WriteTextFormatted(file, "%d %d\n", p.castled[kWhite], p.castled[kBlack]);
    WriteTextFormatted(file, "%d %d\n", timeControlOn, moveOverhead);
    WriteTextFormatted(file, "%ld %ld %d %d\n", static_cast<long>(periodClock.secondsLeft[kWhite]),
                       static_cast<long>(periodClock.secondsLeft[kBlack]),
                       periodClock.movesLeft[kWhite], periodClock.movesLeft[kBlack]);
    for (Square sq = 0; sq < kSquares; ++sq) {
        WriteTextFormatted(file, "%d %d\n", p.board[sq] * 256 + SideCode(p.color[sq]),
                           p.moveCount[sq]);
    }
    for (int16_t i = 1; i <= p.gameLength; ++i) {
        const GameRecord& e = gameRecord[i];
        WriteTextFormatted(file, "%d %d %d %ld %d %d %d\n", static_cast<int>(e.move), e.score,
                           e.depth, static_cast<long>(e.nodes), e.time, e.capturedKind,
                           SideCode(e.capturedSide));
    }
    return CloseTextFile(file);
}

bool ReadGameFile(const char* name, GameFileImage& image) {
    TextFile file;
    if (!OpenTextFileForReading(file, name)) return false;
    bool sound = ReadHeader(file, image) && ReadSquares(file, image);
    image.gameLength = 0;
    // The record is read a line at a time, so that it can end at the first
    // line that does not give all its numbers. Its numbers follow the
    // board's: what stands after the last square's numbers on their line,
    // if anything, is the first entry.
    bool more = sound;
    if (sound) {
        char rest[kRecordLineLength];
        bool fits = true;
        ReadTextLine(file, rest, sizeof rest, &fits);
        if (!fits || !IsBlankText(rest)) {
            const EntryRead read = fits ? ParseRecordEntry(rest, image.record[1]) : EntryRead::kEnd;
            if (read == EntryRead::kBad) sound = false;
            if (read == EntryRead::kOk) image.gameLength = 1;
            more = read == EntryRead::kOk;
        }
    }
    while (sound && more && image.gameLength < kMaxLoadedPlies) {
        const EntryRead read = ReadRecordEntry(file, image.record[image.gameLength + 1]);
        if (read == EntryRead::kEnd) break;
        if (read == EntryRead::kBad) sound = false;
        if (sound) ++image.gameLength;
    }
    CloseTextFile(file);
    return sound && RecordCanBeTakenBack(image);
}

void InstallGameImage(const GameFileImage& image) {
    Position& p = pos;
    computer = image.computer;
    opponent = image.opponent;
    p.lastIrreversible = image.lastIrreversible;
    p.castled[kWhite] = image.castled[kWhite];
    p.castled[kBlack] = image.castled[kBlack];
    timeControlOn = image.timeControlOn;
    moveOverhead = image.moveOverhead;
    for (int side = 0; side < 2; ++side) {
        periodClock.secondsLeft[side] = image.secondsLeft[side];
        periodClock.movesLeft[side] = image.movesLeft[side];
    }
    for (Square sq = 0; sq < kSquares; ++sq) {
        p.board[sq] = image.board[sq];
        p.color[sq] = image.color[sq];
        p.moveCount[sq] = image.moveCount[sq];
    }
    p.gameLength = image.gameLength;
    // The human moves next.
    firstMover = image.gameLength % 2 == 0 ? image.opponent : image.computer;
    for (int16_t i = 1; i <= image.gameLength; ++i) {
        gameRecord[i] = image.record[i];
        promotionAtPly[i] = kPromotionUnknown;
    }
    if (periodClock.secondsLeft[kWhite] > 0) timeControlOn = 1;
    RebuildPosition();
    // The file holds no en passant square: the last ply gives it.
    pos.epSquare = EnPassantSquareAfter(gameRecord, pos.gameLength);
    iterationDepth = 0;
    flags.gameOver = 0;  // the game loaded goes on
}

namespace {

void WriteListing(TextFile& file) {
    WriteTextFormatted(file, "\n");
    WriteTextFormatted(file, "       score  depth   nodes  time         ");
    WriteTextFormatted(file, "       score  depth   nodes  time\n");
    for (int16_t i = 1; i <= pos.gameLength; ++i) {
        const GameRecord& e = gameRecord[i];
        FormatMove(static_cast<Square>(e.move >> 8), static_cast<Square>(e.move & 0xFF), 0);
        WriteTextFormatted(file, "%5s  %5d     %2d %7ld %5d", moveText1, e.score, e.depth,
                           static_cast<long>(e.nodes), e.time);
        WriteTextFormatted(file, i % 2 == 0 ? "\n" : "         ");
    }
}

}  // namespace

bool WriteListingFile(const char* name) {
    TextFile file;
    if (!OpenTextFileForWriting(file, name)) return false;
    WriteListing(file);
    return CloseTextFile(file);
}

void SaveGameFile() {
    char name[kGameFileNameLength + 1];
    if (!AskFileName("File name: ", name, sizeof name, kDefaultGameFile)) {
        PutMessage("Not saved");
        return;
    }
    PutMessageWithName("Saving ", name);
    if (!WriteGameFile(name)) {
        PutMessage("Not saved");
        return;
    }
    PutMessage("Save done.  Press <Ret>");
    WaitKey();
    EraseMessage();
}

void LoadGameFile() {
    char name[kGameFileNameLength + 1];
    if (!AskFileName("File name: ", name, sizeof name, kDefaultGameFile)) {
        PutMessage("Load failed");
        return;
    }
    PutMessageWithName("Loading ", name);
    if (!ReadGameFile(name, scratchImage)) {
        PutMessage("Load failed");
        return;
    }
    InstallGameImage(scratchImage);
    PutMessage("Load done.  Press <Ret>");
    WaitKey();
    // Nothing of the game left behind stays: the message once its key came,
    // the computer's last move and verdict, and the search's fields.
    EraseMessage();
    EraseAnnouncement();
    EraseSearchFields();
    RefreshBoard(0, 0, 1, 0);
    ShowClocksLeft();
}

void WriteGameListing() {
    char answer[kMaxWordLength + 1];
    PutMessage("List file? (y/n):");
    const InputStatus status = ReadWord(answer, sizeof answer);
    if (status == InputStatus::kEndOfInput) NoteEndOfInput();
    if (status != InputStatus::kOk) return;
    if (answer[0] != 'y' && answer[0] != 'Y') return;
    char name[kListingNameLength + 1];
    if (!AskFileName("List file name:", name, sizeof name, kDefaultListingFile)) {
        if (inputEnded) return;  // no name came: nothing is written
        PutMessage("Cannot Write:");
        return;
    }
    TextFile file;
    if (!OpenTextFileForWriting(file, name)) {
        PutMessageWithName("Cannot Write:", name);
        return;
    }
    PutMessageWithName("Writing:", name);
    WriteListing(file);
    if (!CloseTextFile(file)) {
        PutMessageWithName("Cannot Write:", name);
        return;
    }
    PutMessage("List file written");
}
