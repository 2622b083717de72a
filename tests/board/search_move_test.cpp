// SPDX-License-Identifier: GPL-3.0-or-later
// The search's inline make and take-back against ApplyMove and RetractMove:
// for every move generated along random games from many positions, both
// leave the position, the game record, the per-ply records and the
// repetition counters exactly alike, after the make (once the put-off
// removal from the piece lists is settled) and after the take-back (settled
// or not).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "fen_fixture.h"
#include "position_compare.h"
#include "program_state.h"
#include "random_play.h"
#include "search/signature_positions.h"

namespace {

// Everything a make or a take-back may write.
struct Snapshot {
    Position position;
    GameRecord record;
    int16_t promotion;
    int16_t capturedIndex;
    int16_t repetitions[2][kRepetitionSlots];
};

// The position and the records of `ply` (none past the end of the record).
Snapshot Take(int ply) {
    Snapshot s{};
    s.position = pos;
    if (ply < kGameRecordSize) {
        s.record = gameRecord[ply];
        s.promotion = promotionAtPly[ply];
        s.capturedIndex = capturedIndexAtPly[ply];
    }
    std::memcpy(s.repetitions, searchMemory.repetitionCount, sizeof s.repetitions);
    return s;
}

// Puts the records of `ply` back as `s` holds them.
void PutRecords(int ply, const Snapshot& s) {
    if (ply >= kGameRecordSize) return;
    gameRecord[ply] = s.record;
    promotionAtPly[ply] = s.promotion;
    capturedIndexAtPly[ply] = s.capturedIndex;
}

// Adds a failure for every difference.
void ExpectSame(const Snapshot& expected, const Snapshot& actual, const std::string& what) {
    ExpectSamePosition(expected.position, actual.position, ListOrder::kExact, true);
    EXPECT_EQ(expected.position.lastMoveFrom, actual.position.lastMoveFrom) << what;
    EXPECT_EQ(expected.position.lastMoveTo, actual.position.lastMoveTo) << what;
    EXPECT_EQ(expected.position.gameLength, actual.position.gameLength) << what;
    EXPECT_EQ(expected.position.lastIrreversible, actual.position.lastIrreversible) << what;
    EXPECT_EQ(std::memcmp(&expected.record, &actual.record, sizeof expected.record), 0) << what;
    EXPECT_EQ(expected.promotion, actual.promotion) << what;
    EXPECT_EQ(expected.capturedIndex, actual.capturedIndex) << what;
    EXPECT_EQ(std::memcmp(expected.repetitions, actual.repetitions, sizeof expected.repetitions), 0)
        << what;
}

std::string MoveText(const MoveNode& node) {
    return std::string{kFileLetters[FileOf(node.from)], kRankDigits[RankOf(node.from)],
                       kFileLetters[FileOf(node.to)], kRankDigits[RankOf(node.to)]};
}

// Both ways of making `node` from the position as it stands, each taken back
// again; the position is left as it was found.
void CompareBothWays(Side side, MoveNode node, const std::string& what) {
    // The record entries of the coming ply are written by both; start them
    // from something neither writes.
    const int ply = pos.gameLength + 1;
    Snapshot unwritten{};
    unwritten.record = GameRecord{0x7777, 0x777, 0x77, 0x77, 0x77, 0x77, 0x777};
    unwritten.promotion = 77;
    unwritten.capturedIndex = 77;
    PutRecords(ply, unwritten);
    const Snapshot start = Take(ply);

    MoveNode plain = node;
    MoveUndo undo{};
    ApplyMove(side, plain, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue,
              undo.scoreChange);
    const Snapshot made = Take(ply);
    RetractMove(side, plain, undo.capturedKind, undo.capturedSide, undo.fromValue, undo.toValue);
    const Snapshot retracted = Take(ply);

    // The inline pair from the same start, records included: once with the
    // lists settled after the make, as a node that reads them does, and once
    // taken back unsettled, as after a node that returns on its estimate.
    for (const bool settle : {true, false}) {
        pos = start.position;
        PutRecords(ply, start);
        std::memcpy(searchMemory.repetitionCount, start.repetitions, sizeof start.repetitions);
        const std::string how = what + (settle ? " settled" : " unsettled");

        SearchUndo searchUndo{};
        const int16_t scoreChange = MakeSearchMove(side, node, searchUndo);
        EXPECT_EQ(scoreChange, undo.scoreChange) << how;
        // Only a capture may leave a removal pending, and only its own.
        if (pendingRemoval.side != kNeutral) {
            EXPECT_TRUE(node.flags & kCaptureFlag) << how;
            EXPECT_EQ(pendingRemoval.side, start.position.color[node.to]) << how;
            EXPECT_EQ(pendingRemoval.index, start.position.pieceIndex[node.to]) << how;
        }
        if (settle) {
            SettlePieceLists();
            ExpectSame(made, Take(ply), how + " (made)");
        }
        UnmakeSearchMove(side, node, searchUndo);
        EXPECT_EQ(pendingRemoval.side, kNeutral) << how;
        ExpectSame(retracted, Take(ply), how + " (taken back)");
    }
}

// The starts of the random games: the bench positions, and castling both
// ways, en passant, promotions with and without capture, and a king that can
// be taken.
std::vector<const char*> Starts() {
    std::vector<const char*> starts(std::begin(kSignaturePositions), std::end(kSignaturePositions));
    starts.push_back("r3k4r/1P6p1/2n2q4/3pP5/2B2b4/4N5/6p3/R3K4R w - d6 0 1");
    starts.push_back("r4k3r/ppp1pp1ppp/3b4b1/10/10/10/PPP2PP1PP/R4K3R w KQkq - 0 1");
    starts.push_back("1r1q1c1m2/2P1P1P3/10/10/10/10/10/k4K4 w - - 0 1");
    starts.push_back("k8K/10/10/10/10/10/2p1p1p3/1R1Q1C1M2 b - - 0 1");
    starts.push_back("5k4/10/10/2PpP5/10/10/10/5K4 w - d6 0 1");
    starts.push_back("k9/1p8/10/10/10/10/10/R8K b - - 0 1");
    return starts;
}

TEST(SearchMoveTest, AgreesWithApplyAndRetractOnEveryMoveOfRandomGames) {
    const std::vector<const char*> starts = Starts();
    std::mt19937 random(7211);
    int seen[4] = {0, 0, 0, 0};  // castlings, en passant, promotions, captures
    for (const char* fen : starts) {
        for (int game = 0; game < 4; ++game) {
            ResetProgramState();
            Side side = SetFen(fen);
            for (int sq = 0; sq < kSquares; ++sq)
                if (pos.color[sq] != kNeutral)
                    pos.squareValue[sq] = static_cast<int16_t>(random() % 200 - 100);
            for (int step = 0; step < 80; ++step) {
                const std::vector<MoveNode> moves = MovesOf(side);
                for (const MoveNode& node : moves) {
                    seen[0] += (node.flags & kCastleFlag) != 0;
                    seen[1] += (node.flags & kEnPassantFlag) != 0;
                    seen[2] += (node.flags & kPromotionFlag) != 0;
                    seen[3] += (node.flags & kCaptureFlag) != 0;
                    CompareBothWays(side, node, std::string(fen) + " " + MoveText(node));
                    if (HasFailure()) return;
                }
                if (!MakeRandomLegalMove(side, moves, random)) break;
                side = opposite[side];
            }
        }
    }
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(seen[kind], 0) << "move class " << kind;
}

// A move of the last ply the record holds, and one past it, which keeps no
// record entry (a capture's man then leaves its list at once and comes back
// at its end): the same as ApplyMove and RetractMove there too.
TEST(SearchMoveTest, AgreesWithApplyAndRetractAtAndPastTheEndOfTheRecord) {
    std::mt19937 random(5407);
    int captures = 0;
    for (const char* fen : Starts()) {
        for (const int before : {kGameRecordSize - 2, kGameRecordSize - 1, kGameRecordSize + 3}) {
            ResetProgramState();
            Side side = SetFen(fen);
            pos.gameLength = static_cast<int16_t>(before);
            pos.lastIrreversible = static_cast<int16_t>(before);
            for (int step = 0; step < 6; ++step) {
                const std::vector<MoveNode> moves = MovesOf(side);
                for (const MoveNode& node : moves) {
                    captures += (node.flags & kCaptureFlag) != 0;
                    CompareBothWays(side, node,
                                    std::string(fen) + " ply " + std::to_string(pos.gameLength + 1) +
                                        " " + MoveText(node));
                    if (HasFailure()) return;
                }
                if (!MakeRandomLegalMove(side, moves, random)) break;
                side = opposite[side];
            }
        }
    }
    EXPECT_GT(captures, 0);
}

}  // namespace
