// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's position against the classic one. The input is a FEN,
// then (after a newline) one byte per ply choosing a move. Both readers must
// accept or refuse the FEN alike, with the same reason; then, at every ply,
// both engines must list the same legal moves, write the same FEN, and the
// modern keys must equal the ones computed afresh. The chosen move is played
// on both; at the end every move is taken back and the position must be the
// one read.
#include <algorithm>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "fuzz_support.h"
#include "game_session.h"

namespace {

std::vector<std::string> ClassicMoves(Side side) {
    plyStart[1] = 0;
    MoveList(side, 1);
    std::vector<std::string> texts;
    for (int i = plyStart[1]; i < plyStart[2]; ++i)
        if (IsLegalMove(side, moveBuffer[i])) texts.push_back(CoordinateText(moveBuffer[i]));
    std::sort(texts.begin(), texts.end());
    return texts;
}

bool PlayClassic(Side side, const std::string& text) {
    plyStart[1] = 0;
    MoveList(side, 1);
    for (int i = plyStart[1]; i < plyStart[2]; ++i) {
        MoveNode node = moveBuffer[i];
        if (CoordinateText(node) != text || !IsLegalMove(side, node)) continue;
        MoveUndo undo{};
        MakeMove(side, node, undo);
        return true;
    }
    return false;
}

std::string Join(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + ' ';
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 300) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string fen = input.substr(0, newline);
    const std::string choices = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    StartFreshGame("");
    Side side = kWhite;
    std::string classicError;
    const bool classicAccepts = ReadFen(fen, side, classicError);
    engine::Position board;
    const std::string startFen = board.Fen();
    std::string modernError;
    const bool modernAccepts = board.SetFen(fen, &modernError);
    if (classicAccepts != modernAccepts || classicError != modernError)
        Fault("the two FEN readers disagree", fen + "\nclassic: " + classicError + "\nmodern: " + modernError);
    if (!modernAccepts) {
        if (board.Fen() != startFen) Fault("a refused FEN changed the modern position", fen);
        return 0;
    }

    const std::string readFen = board.Fen();
    const uint64_t readKey = board.Key();
    int played = 0;
    for (size_t ply = 0; ply <= choices.size(); ++ply) {
        const std::string where = fen + " after " + std::to_string(ply) + " plies: " + board.Fen();
        if (board.Fen() != WriteFen(side)) Fault("the FEN texts differ", where + "\nclassic: " + WriteFen(side));
        if (board.Key() != board.KeyFromScratch() || board.PawnKey() != board.PawnKeyFromScratch())
            Fault("a kept key differs from the one computed afresh", where);
        engine::MoveList list;
        engine::GenerateLegal(board, list);
        std::vector<std::string> modern;
        for (const auto& e : list) modern.push_back(engine::MoveText(e.move));
        std::sort(modern.begin(), modern.end());
        const std::vector<std::string> classic = ClassicMoves(side);
        if (modern != classic)
            Fault("the legal moves differ", where + "\nclassic: " + Join(classic) + "\nmodern: " + Join(modern));
        if (ply == choices.size() || list.size == 0 || board.HistoryLength() >= 400) break;

        const engine::Move m = list.entries[static_cast<unsigned char>(choices[ply]) % list.size].move;
        if (!PlayClassic(side, engine::MoveText(m))) Fault("the classic engine cannot play the move", where);
        board.DoMove(m);
        side = opposite[side];
        ++played;
    }
    for (int i = 0; i < played; ++i) board.UndoMove();
    if (board.Fen() != readFen || board.Key() != readKey) Fault("taking every move back gives another position", fen);
    return 0;
}
