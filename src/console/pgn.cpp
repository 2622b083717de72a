// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/pgn.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console/game_files.h"
#include "console/input_end.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "console/take_back.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"

namespace {

// The move lists are made at the ply the typed moves use at the human's
// turn; the root list of the last search, below it, stays as it is.
constexpr int16_t kListPly = 2;
constexpr int kMostMoves = 400;
// XBoard's piece letters by kind: A for the cardinal, C for the marshal.
constexpr char kXboardLetters[] = " PNBRQK AC";
constexpr std::size_t kLineWidth = 79;

struct MoveSet {
    MoveNode moves[kMostMoves];
    int count = 0;
};

void LegalMoves(Side side, MoveSet& set) {
    MoveList(side, kListPly);
    MoveSet pseudo;
    for (int i = plyStart[kListPly]; i < plyStart[kListPly + 1] && pseudo.count < kMostMoves; ++i)
        pseudo.moves[pseudo.count++] = moveBuffer[i];
    set.count = 0;
    for (int i = 0; i < pseudo.count; ++i) {
        if (IsLegalMove(side, pseudo.moves[i])) set.moves[set.count++] = pseudo.moves[i];
    }
}

bool HasLegalMove(Side side) {
    MoveSet set;
    LegalMoves(side, set);
    return set.count > 0;
}

bool InCheck(Side side) {
    return SquareAttacked(pos.pieceList[side][0], opposite[side]) != 0;
}

std::string SquareName(Square sq) {
    std::string name;
    name += static_cast<char>('a' + FileOf(sq));
    name += static_cast<char>('1' + RankOf(sq));
    return name;
}

int16_t PromotionKind(const MoveNode& node) {
    return (node.flags & kPromotionFlag) ? static_cast<int16_t>(node.flags & kPromotionKindMask) : 0;
}

// The move without its check mark.
std::string PlainSan(Side side, const MoveNode& node, const MoveSet& legal) {
    if (node.flags & kCastleFlag) return node.to > node.from ? "O-O" : "O-O-O";
    const PieceKind kind = pos.board[node.from];
    const bool capture = pos.color[node.to] == opposite[side] || (node.flags & kEnPassantFlag);
    std::string san;
    if (kind == kPawn) {
        if (capture) {
            san += static_cast<char>('a' + FileOf(node.from));
            san += 'x';
        }
        san += SquareName(node.to);
        const int16_t promoted = PromotionKind(node);
        if (promoted != 0) {
            san += '=';
            san += kXboardLetters[promoted];
        }
        return san;
    }
    san += kXboardLetters[kind];
    // Another man of the same kind that can go to the same square asks for
    // the file, else the rank, else both of the one that moves.
    bool rival = false;
    bool sameFile = false;
    bool sameRank = false;
    for (int i = 0; i < legal.count; ++i) {
        const MoveNode& other = legal.moves[i];
        if (other.to != node.to || other.from == node.from) continue;
        if (pos.board[other.from] != kind || (other.flags & kCastleFlag)) continue;
        rival = true;
        if (FileOf(other.from) == FileOf(node.from)) sameFile = true;
        if (RankOf(other.from) == RankOf(node.from)) sameRank = true;
    }
    if (rival) {
        if (!sameFile) {
            san += static_cast<char>('a' + FileOf(node.from));
        } else if (!sameRank) {
            san += static_cast<char>('1' + RankOf(node.from));
        } else {
            san += SquareName(node.from);
        }
    }
    if (capture) san += 'x';
    san += SquareName(node.to);
    return san;
}

// The move in SAN, given the legal moves of the position; the move is made
// and left on the board (for the replay of the game).
std::string PlaySan(Side side, MoveNode node, const MoveSet& legal) {
    std::string san = PlainSan(side, node, legal);
    MoveUndo undo{};
    MakeMove(side, node, undo);
    const Side other = opposite[side];
    if (InCheck(other)) san += HasLegalMove(other) ? '+' : '#';
    return san;
}

// What the replay changes beside the position, put back afterwards.
struct Saved {
    Position position;
    GameRecord record[kGameRecordSize];
    int16_t promotions[kGameRecordSize];
    SearchMemory memory;
    int16_t plies[kMaxPly];
};
Saved saved;

void SaveState() {
    saved.position = pos;
    std::memcpy(saved.record, gameRecord, sizeof saved.record);
    std::memcpy(saved.promotions, promotionAtPly, sizeof saved.promotions);
    saved.memory = searchMemory;
    std::memcpy(saved.plies, plyStart, sizeof saved.plies);
}

void RestoreState() {
    pos = saved.position;
    std::memcpy(gameRecord, saved.record, sizeof saved.record);
    std::memcpy(promotionAtPly, saved.promotions, sizeof saved.promotions);
    searchMemory = saved.memory;
    std::memcpy(plyStart, saved.plies, sizeof saved.plies);
}

// Takes every ply of the game back, as "undo" does, and notes what each
// pawn that reached the last rank became. Leaves the start position.
void TakeBackToTheStart(int16_t* promotedTo) {
    Position& p = pos;
    while (p.gameLength > 0) {
        const int16_t ply = p.gameLength;
        const GameRecord& e = gameRecord[ply];
        const Square f = static_cast<Square>(e.move >> 8);
        const Square t = static_cast<Square>(e.move & 0xFF);
        const int16_t manAfter = p.board[t];
        promotedTo[ply] = 0;
        if (IsRecordedCastling(p.board, e)) {
            CastleMove(e.capturedSide, f, t, kCastleRetract);
        } else {
            if (RetractOrdinaryPly(p.board, p.color, gameRecord, promotionAtPly, ply)) --p.moveCount[t];
            --p.moveCount[f];
            if (p.board[f] == kPawn && manAfter != kPawn) promotedTo[ply] = manAfter;
        }
        --p.gameLength;
        RebuildPosition();
    }
    p.epSquare = kNoSquare;
}

// Our FEN with XBoard's letters for the cardinal (A) and the marshal (C).
std::string XboardFen(Side sideToMove) {
    std::string fen = WriteFen(sideToMove);
    const std::size_t boardEnd = fen.find(' ');
    for (std::size_t i = 0; i < boardEnd; ++i) {
        switch (fen[i]) {
            case 'C': fen[i] = 'A'; break;
            case 'c': fen[i] = 'a'; break;
            case 'M': fen[i] = 'C'; break;
            case 'm': fen[i] = 'c'; break;
            default: break;
        }
    }
    return fen;
}

std::string Tag(const char* name, const std::string& value) {
    return std::string("[") + name + " \"" + value + "\"]\n";
}

// Adds a word to the movetext, breaking lines before kLineWidth.
void AddWord(std::string& text, std::size_t& lineLength, const std::string& word) {
    if (lineLength > 0 && lineLength + 1 + word.size() > kLineWidth) {
        text += '\n';
        lineLength = 0;
    }
    if (lineLength > 0) {
        text += ' ';
        ++lineLength;
    }
    text += word;
    lineLength += word.size();
}

}  // namespace

std::string MoveSan(Side side, const MoveNode& move) {
    SaveState();
    MoveSet legal;
    LegalMoves(side, legal);
    const std::string san = PlaySan(side, move, legal);
    RestoreState();
    return san;
}

namespace {

// Who played a side, as the game record tells it: the computer's moves carry
// the depth and the nodes of their search, the human's none. A side that
// has moved only one way is named so; one that has moved both ways names
// both, in the order they first moved, as the standard's colon-separated
// list of players. A side without a move yet is named by its role now (in
// a computer match both are the computer's).
std::string PlayerName(Side side, Side startSide, const GameRecord* record, int16_t plies) {
    bool byComputer = false;
    bool byHuman = false;
    bool computerFirst = false;
    Side mover = startSide;
    for (int16_t ply = 1; ply <= plies; ++ply, mover = opposite[mover]) {
        if (mover != side) continue;
        const bool searched = record[ply].depth > 0 || record[ply].nodes > 0;
        if (!byComputer && !byHuman) computerFirst = searched;
        (searched ? byComputer : byHuman) = true;
    }
    if (byComputer && byHuman) return computerFirst ? "Computer:Human" : "Human:Computer";
    if (byComputer) return "Computer";
    if (byHuman) return "Human";
    return flags.bothSides || computer == side ? "Computer" : "Human";
}

}  // namespace

std::string GamePgn() {
    SaveState();
    const int16_t plies = pos.gameLength;
    static int16_t promotedTo[kGameRecordSize];
    TakeBackToTheStart(promotedTo);
    Side side = GameSideToMove();  // the game is back at its start here
    if (plies > 0) {
        const Square firstFrom = static_cast<Square>(saved.record[1].move >> 8);
        if (pos.color[firstFrom] != kNeutral) side = pos.color[firstFrom];
    }
    const Side startSide = side;
    const std::string fen = XboardFen(startSide);

    std::string moves;
    std::size_t lineLength = 0;
    int moveNumber = 1;
    bool complete = true;
    for (int16_t ply = 1; ply <= plies; ++ply) {
        const GameRecord& e = saved.record[ply];
        const Square f = static_cast<Square>(e.move >> 8);
        const Square t = static_cast<Square>(e.move & 0xFF);
        MoveSet legal;
        LegalMoves(side, legal);
        const MoveNode* played = nullptr;
        for (int i = 0; i < legal.count; ++i) {
            const MoveNode& m = legal.moves[i];
            if (m.from == f && m.to == t && PromotionKind(m) == promotedTo[ply]) played = &m;
        }
        if (played == nullptr) {
            complete = false;  // a record this position does not allow: stop here
            break;
        }
        if (side == kWhite) {
            AddWord(moves, lineLength, std::to_string(moveNumber) + ".");
        } else if (ply == 1) {
            AddWord(moves, lineLength, std::to_string(moveNumber) + "...");
        }
        AddWord(moves, lineLength, PlaySan(side, *played, legal));
        if (side == kBlack) ++moveNumber;
        side = opposite[side];
    }

    // The result, once the game is over: a side without a move is mated
    // when in check and stalemated otherwise; a game ended any other way
    // (by repetition, by its length) is drawn.
    std::string result = "*";
    if (complete) {
        if (!HasLegalMove(side)) {
            result = !InCheck(side) ? "1/2-1/2" : side == kWhite ? "0-1" : "1-0";
        } else if (flags.gameOver) {
            result = "1/2-1/2";
        }
    }
    RestoreState();

    int year = 0;
    int month = 0;
    int day = 0;
    CalendarDate(&year, &month, &day);
    char date[16];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", year, month, day);

    std::string text;
    text += Tag("Event", "?");
    text += Tag("Site", "?");
    text += Tag("Date", date);
    text += Tag("Round", "-");
    text += Tag("White", PlayerName(kWhite, startSide, saved.record, plies));
    text += Tag("Black", PlayerName(kBlack, startSide, saved.record, plies));
    text += Tag("Result", result);
    text += Tag("Variant", "capablanca");
    text += Tag("SetUp", "1");
    text += Tag("FEN", fen);
    text += '\n';
    AddWord(moves, lineLength, result);
    text += moves;
    text += "\n\n";
    return text;
}

bool WritePgnFile(const char* name) {
    const std::string text = GamePgn();
    TextFile file;
    if (!OpenTextFileForWriting(file, name)) return false;
    WriteTextFormatted(file, "%s", text.c_str());
    return CloseTextFile(file);
}

void SaveGamePgn() {
    char name[256];
    if (!AskGameFileName(name, sizeof name, kDefaultPgnFile)) {
        PutMessage("Not saved");
        return;
    }
    PutMessageWithFileName("Saving ", name);
    if (!WritePgnFile(name)) {
        PutMessage("Not saved");
        return;
    }
    PutMessage("Save done.  Press <Ret>");
    WaitKey();
    EraseMessage();
}
