// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/protocol_game.h"

#include "board/attacks.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/search_memory.h"
#include "search/search.h"

ProtocolGame protocolGame;

const char* const kVarnoStartFen =
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1";
const char* const kCapablancaStartFen =
    "rncbqkbmnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNCBQKBMNR w KQkq - 0 1";
const char* const kGothicStartFen =
    "rnbqmkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQMKCBNR w KQkq - 0 1";

namespace {

// Moves are looked up at the ply the console's parser uses, above the root
// list of the search, which a search continued from the opponent's time
// still needs.
constexpr int16_t kLookupPly = 2;

// Room the game record keeps above the last move for a whole search path.
constexpr int kSearchPathRoom = kMaxPly;

bool LeavesKingAttacked(Side side) {
    return SquareAttacked(pos.pieceList[side][0], opposite[side]) != 0;
}

// An empty game record under the position just set up. The position set up
// is the first of the game for the repetition and fifty-move rules, so the
// count of reversible plies starts before the first move.
void StartRecord() {
    pos.gameLength = 0;
    pos.lastIrreversible = 0;
    ClearRepetitionCounts();
}

// Plays `node` for the side to move with the bookkeeping of a played move:
// an irreversible move starts the repetition count afresh.
void Play(const MoveNode& node) {
    const Side side = protocolGame.toMove;
    const bool pawnMoved = pos.board[node.from] == kPawn;
    MoveNode played = node;
    MoveUndo undo{};
    MakeMove(side, played, undo);
    if (pawnMoved || (node.flags & (kCaptureFlag | kCastleFlag))) {
        pos.lastIrreversible = pos.gameLength;
        ClearRepetitionCounts();
    }
    GameRecord& entry = gameRecord[pos.gameLength];
    entry.score = 0;
    entry.depth = 0;
    entry.nodes = 0;
    entry.time = 0;
    protocolGame.moves.push_back(node);
    protocolGame.toMove = opposite[side];
}

bool HasLegalMove(Side side) {
    MoveList(side, kLookupPly);
    for (int i = plyStart[kLookupPly]; i < plyStart[kLookupPly + 1]; ++i) {
        if (IsLegalMove(side, moveBuffer[i])) return true;
    }
    return false;
}

}  // namespace

bool StartGameFrom(const std::string& fen, std::string& error) {
    Side side = kWhite;
    if (!ReadFen(fen, side, error)) return false;
    StartRecord();
    protocolGame.startFen = fen;
    protocolGame.moves.clear();
    protocolGame.toMove = side;
    return true;
}

bool FindLegalMove(Side side, Square from, Square to, PieceKind promotion, MoveNode& node) {
    MoveList(side, kLookupPly);
    for (int i = plyStart[kLookupPly]; i < plyStart[kLookupPly + 1]; ++i) {
        const MoveNode& candidate = moveBuffer[i];
        if (candidate.from != from || candidate.to != to) continue;
        const PieceKind kind = (candidate.flags & kPromotionFlag)
                                   ? static_cast<PieceKind>(candidate.flags & kPromotionKindMask)
                                   : kNone;
        if (kind != promotion) continue;
        if (!IsLegalMove(side, candidate)) return false;
        node = candidate;
        return true;
    }
    return false;
}

bool GameHasRoom() {
    return pos.gameLength + 1 + kSearchPathRoom < kGameRecordSize;
}

void PlayGameMove(const MoveNode& node) {
    Play(node);
}

void NoteGameMove(const MoveNode& node) {
    protocolGame.moves.push_back(node);
    protocolGame.toMove = opposite[protocolGame.toMove];
}

void TakeBackMoves(std::size_t plies) {
    std::vector<MoveNode> kept = protocolGame.moves;
    kept.resize(plies < kept.size() ? kept.size() - plies : 0);
    std::string error;
    StartGameFrom(protocolGame.startFen, error);
    for (const MoveNode& node : kept) Play(node);
}

GameEnd JudgeGame() {
    const Side side = protocolGame.toMove;
    if (!HasLegalMove(side)) {
        if (!LeavesKingAttacked(side)) return GameEnd::kStalemate;
        return side == kWhite ? GameEnd::kBlackMates : GameEnd::kWhiteMates;
    }
    if (CountRepetitions() >= 2) return GameEnd::kRepetition;
    if (pos.gameLength - pos.lastIrreversible > 99) return GameEnd::kFiftyMoves;
    return GameEnd::kNotOver;
}

const char* ResultText(GameEnd end) {
    switch (end) {
        case GameEnd::kWhiteMates: return "1-0 {White mates}";
        case GameEnd::kBlackMates: return "0-1 {Black mates}";
        case GameEnd::kStalemate: return "1/2-1/2 {Stalemate}";
        case GameEnd::kRepetition: return "1/2-1/2 {Draw by repetition}";
        case GameEnd::kFiftyMoves: return "1/2-1/2 {50 move rule}";
        case GameEnd::kNotOver: break;
    }
    return "";
}

int CountMovesOf(Side side) {
    Side mover = kWhite;
    // The side that moved first follows from the start FEN's second field.
    const std::size_t blank = protocolGame.startFen.find(' ');
    if (blank != std::string::npos && blank + 1 < protocolGame.startFen.size() &&
        protocolGame.startFen[blank + 1] == 'b') {
        mover = kBlack;
    }
    int count = 0;
    for (std::size_t i = 0; i < protocolGame.moves.size(); ++i) {
        if (mover == side) ++count;
        mover = opposite[mover];
    }
    return count;
}
