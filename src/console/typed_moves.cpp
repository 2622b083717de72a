// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/typed_moves.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "search/driver.h"

ParsedMove parsedMove;

namespace {

constexpr int16_t kParserPly = 2;

// Set by each call: the text fitted no move of the human's side at all.
bool fitNoMove = false;

bool MatchesAForm(const char* text) {
    return std::strcmp(text, moveText1) == 0 || std::strcmp(text, moveText2) == 0 ||
           std::strcmp(text, moveText3) == 0 || std::strcmp(text, moveText4) == 0;
}

// The move's four forms, or a piece's letter before its coordinate form
// ("Ng1f3", standard notation's way of naming both the file and the rank).
bool FitsMove(const char* text, Square from) {
    if (MatchesAForm(text)) return true;
    const char letter = kPieceLetters[pos.board[from]];
    return letter != 'P' && text[0] == letter && std::strcmp(text + 1, moveText1) == 0;
}

bool IsFile(char c) {
    return c >= 'a' && c <= 'j';
}
bool IsRank(char c) {
    return c >= '1' && c <= '8';
}

// The letters of the two ways of naming the compound pieces: the program's
// (C cardinal, M marshal) and XBoard's (A cardinal, C marshal).
enum class Letters { kOwn, kXboard };

// A man's letter read in one of the two ways, as the program writes it; 0
// when the letter names no man there.
char PieceLetterAs(char letter, Letters letters) {
    if (letters == Letters::kXboard) {
        if (letter == 'A') return 'C';
        if (letter == 'C') return 'M';
        if (letter == 'M') return 0;
    } else if (letter == 'A') {
        return 0;
    }
    return std::strchr("NBRQKCM", letter) != nullptr ? letter : 0;
}

}  // namespace

bool ReadStandardNotation(const char* text, bool xboardLetters, char* form, std::size_t size) {
    const Letters letters = xboardLetters ? Letters::kXboard : Letters::kOwn;
    char word[kTypedFormSize];
    std::size_t length = std::strlen(text);
    if (length >= sizeof word || size < sizeof word) return false;
    // Marks of check, mate and comment say nothing of the move.
    while (length > 0 && std::strchr("+#!?", text[length - 1]) != nullptr) --length;
    std::memcpy(word, text, length);
    word[length] = '\0';
    if (std::strcmp(word, "O-O") == 0 || std::strcmp(word, "O-O-O") == 0 ||
        std::strcmp(word, "o-o") == 0 || std::strcmp(word, "o-o-o") == 0) {
        std::snprintf(form, size, "%s", word);
        return true;
    }
    // The capture mark goes; 'x' is neither a file nor a man.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (word[i] != 'x') word[kept++] = word[i];
    }
    word[kept] = '\0';
    length = kept;
    if (length == 0) return false;

    // A promotion at the end: "=Q", "=q", or the letter straight after the
    // square ("e8Q"). Written upper case it is read in the chosen letters,
    // lower case it is the program's own form.
    char promotion = 0;
    const char* equals = std::strchr(word, '=');
    if (equals != nullptr) {
        if (equals != word + length - 2) return false;
        promotion = word[length - 1];
        length -= 2;
    } else if (length >= 3 && IsFile(word[0]) && word[length - 1] >= 'A' && word[length - 1] <= 'Z' &&
               IsRank(word[length - 2])) {
        promotion = word[length - 1];
        length -= 1;
    }
    word[length] = '\0';
    // Only an upper-case A or C reads differently in XBoard's letters.
    bool readsDifferently = false;
    if (promotion >= 'A' && promotion <= 'Z') {
        readsDifferently = promotion == 'A' || promotion == 'C';
        const char kind = PieceLetterAs(promotion, letters);
        if (kind == 0 || kind == 'K') return false;
        promotion = static_cast<char>(kind - 'A' + 'a');
    } else if (promotion != 0 && (letters == Letters::kXboard || std::strchr("qcmnrb", promotion) == nullptr)) {
        return false;
    }

    // The man's letter, in the chosen letters.
    if (word[0] >= 'A' && word[0] <= 'Z') {
        readsDifferently = readsDifferently || word[0] == 'A' || word[0] == 'C';
        const char kind = PieceLetterAs(word[0], letters);
        if (kind == 0 || promotion != 0) return false;
        word[0] = kind;
    }
    if (letters == Letters::kXboard && !readsDifferently) return false;
    if (promotion != 0) {
        word[length++] = promotion;
        word[length] = '\0';
    }
    std::snprintf(form, size, "%s", word);
    return true;
}

bool LooksLikeAMove(const char* text) {
    char form[kTypedFormSize];
    if (!ReadStandardNotation(text, false, form, sizeof form) &&
        !ReadStandardNotation(text, true, form, sizeof form)) {
        return false;
    }
    if (form[0] == 'o' || form[0] == 'O') return true;
    const char* at = form;
    if (*at >= 'A' && *at <= 'Z') ++at;
    // What is left: squares and files, then a promotion letter.
    std::size_t squares = 0;
    std::size_t files = 0;
    while (*at != '\0') {
        if (IsFile(at[0]) && IsRank(at[1])) {
            ++squares;
            at += 2;
        } else if (IsFile(*at) || IsRank(*at)) {
            ++files;
            ++at;
        } else if (at[1] == '\0' && std::strchr("qcmnrb", *at) != nullptr) {
            ++at;
        } else {
            return false;
        }
    }
    return squares >= 1 || (form[0] >= 'a' && files == 2);
}

bool TypedWordFitNoMove() {
    return fitNoMove;
}

namespace {

// The game record keeps room above every move for the deepest search path,
// whose entries serve as scratch while the computer thinks.
bool GameRecordHasRoom() {
    return pos.gameLength + 1 + kSearchPathReserve < kGameRecordSize;
}

void Retract(Side side) {
    RetractMove(side, parsedMove.node, parsedMove.capturedKind, parsedMove.capturedSide,
                parsedMove.fromValue, parsedMove.toValue);
}

}  // namespace

int16_t ParseUserMove(const char* text, int16_t mode, Move& moveWord) {
    moveWord = 0;
    if (mode == 2) {
        Retract(opponent);
        return 0;
    }
    fitNoMove = false;
    // Pawn moves have an empty fourth form: an empty text would match them all.
    if (text[0] == '\0') return 0;

    // The text as typed, and as standard notation read in the program's
    // letters and in XBoard's: a move that any of them names counts, and a
    // text that names two moves, by whichever reading, is ambiguous.
    char readings[3][kTypedFormSize];
    int readingCount = 0;
    std::snprintf(readings[readingCount++], kTypedFormSize, "%.*s",
                  static_cast<int>(kTypedFormSize - 1), text);
    for (const bool xboardLetters : {false, true}) {
        char form[kTypedFormSize];
        if (!ReadStandardNotation(text, xboardLetters, form, sizeof form)) continue;
        bool known = false;
        for (int r = 0; r < readingCount; ++r) known = known || std::strcmp(readings[r], form) == 0;
        if (!known) std::memcpy(readings[readingCount++], form, sizeof form);
    }

    MoveList(opponent, kParserPly);
    int count = 0;
    for (int i = plyStart[kParserPly]; i < plyStart[kParserPly + 1]; ++i) {
        const MoveNode& node = moveBuffer[i];
        FormatMove(node.from, node.to, node.flags);
        bool fits = false;
        for (int r = 0; r < readingCount && !fits; ++r) fits = FitsMove(readings[r], node.from);
        if (fits) {
            ++count;
            parsedMove.node = node;
        }
    }
    if (count == 0) {
        fitNoMove = true;
        return 0;
    }
    if (count > 1) {
        PutMessage("Ambiguous Move!");
        return 0;
    }
    // Once the game is over no side moves again, until a take-back, "new",
    // "get" or "edit" gives a game in progress.
    if (mode == 0 && flags.gameOver) {
        PutMessage("Game over");
        return 0;
    }
    if (!GameRecordHasRoom()) {
        if (mode == 0) PutMessage("Game record full");
        return 0;
    }

    const Square from = parsedMove.node.from;
    const Square to = parsedMove.node.to;
    const int16_t moveFlags = parsedMove.node.flags;
    const bool pawnMoved = pos.board[from] == kPawn;
    // A refused move must not cost the en passant right: the retraction
    // clears the square, so it is put back.
    const Square epSquare = pos.epSquare;
    ApplyMove(opponent, parsedMove.node, parsedMove.capturedKind, parsedMove.capturedSide,
              parsedMove.fromValue, parsedMove.toValue, incrementalScore);
    if (SquareAttacked(pos.pieceList[opponent][0], computer)) {
        Retract(opponent);
        pos.epSquare = epSquare;
        PutMessage("Illegal Move!!");
        return 0;
    }
    if (mode == 1) return 1;

    RefreshBoard(from, to, 0, moveFlags);
    if (pawnMoved || (moveFlags & (kCaptureFlag | kCastleFlag))) {
        pos.lastIrreversible = pos.gameLength;
        ClearRepetitionCounts();
    }
    GameRecord& entry = gameRecord[pos.gameLength];
    entry.score = 0;
    entry.depth = 0;
    entry.nodes = 0;
    CheckClock(1);
    entry.time = static_cast<int16_t>(moveElapsed);
    ChargeMeasuredMove(opponent);
    moveWord = MakeMoveWord(from, to);
    FormatMove(from, to, 0);
    return 1;
}
