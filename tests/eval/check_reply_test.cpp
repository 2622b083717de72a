// SPDX-License-Identifier: GPL-3.0-or-later
// A node whose parent was in check, two plies below a searched node: the
// cheap path answers whether the mover's king can be taken from the two last
// moves. Whatever the two moves (checks by line, jump, discovery, promotion,
// castling or en passant, and replies that block, take, step aside or leave
// the king attacked), the node must come out exactly as when nothing is
// known about its parent.
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "eval_fixture.h"
#include "random_play.h"
#include "search/signature_positions.h"

namespace {

struct Counts {
    int replies = 0;      // nodes compared
    int kingTaken = 0;    // ... where the reply left the king to be taken
};

// Every check the side to move can give from here and every reply to it.
void CompareChecksAndReplies(Side giver, const std::string& where, Counts& counts) {
    const Side defender = opposite[giver];
    // The node two plies up is searched only when its side cannot take the
    // king.
    if (SquareAttacked(pos.pieceList[defender][0], giver)) return;
    plyStart[1] = 0;
    MoveList(giver, 1);
    const std::vector<MoveNode> checks(moveBuffer + plyStart[1], moveBuffer + plyStart[2]);
    const Square epSquare = pos.epSquare;
    for (MoveNode check : checks) {
        if (pos.board[check.to] == kKing) continue;
        MoveUndo first{};
        ApplyMove(giver, check, first.capturedKind, first.capturedSide, first.fromValue,
                  first.toValue, first.scoreChange);
        if (!SquareAttacked(pos.pieceList[giver][0], defender) &&
            SquareAttacked(pos.pieceList[defender][0], giver)) {
            MoveList(defender, 2);
            const std::vector<MoveNode> replies(moveBuffer + plyStart[2], moveBuffer + plyStart[3]);
            for (MoveNode reply : replies) {
                if (pos.board[reply.to] == kKing) continue;
                MoveUndo second{};
                ApplyMove(defender, reply, second.capturedKind, second.capturedSide,
                          second.fromValue, second.toValue, second.scoreChange);
                // Ply 3 just past a nominal depth of 1, far outside the
                // window: the estimate.
                iterationDepth = 1;
                ev.positionalScore[2] = 0;
                ev.checkingPiece[2] = -7;
                const EvalState before = ev;
                int16_t results[2][3];
                for (int known = 0; known < 2; ++known) {
                    ev = before;
                    ev.parentCheck[3] = known == 0 ? kParentUnknown : kParentInCheck;
                    int16_t bare = -1, inCheck = -1;
                    results[known][0] = EvaluateNode(giver, 3, 5000, 5001, 0, bare, inCheck);
                    results[known][1] = inCheck;
                    results[known][2] = ev.checkingPiece[2];
                }
                const std::string what = where + " check " + std::to_string(check.from) + "-" +
                                         std::to_string(check.to) + " reply " +
                                         std::to_string(reply.from) + "-" +
                                         std::to_string(reply.to);
                EXPECT_EQ(results[1][0], results[0][0]) << what;
                EXPECT_EQ(results[1][1], results[0][1]) << what;
                EXPECT_EQ(results[1][2], results[0][2]) << what;
                ++counts.replies;
                counts.kingTaken += results[0][0] == 10001 - 3;
                RetractMove(defender, reply, second.capturedKind, second.capturedSide,
                            second.fromValue, second.toValue);
            }
        }
        RetractMove(giver, check, first.capturedKind, first.capturedSide, first.fromValue,
                    first.toValue);
        pos.epSquare = epSquare;
    }
}

TEST_F(EvalTest, ReplyToACheckIsJudgedFromTheTwoLastMoves) {
    const char* fens[] = {
        "4k5/10/10/10/10/10/4B5/4RK4 w - - 0 1",     // the bishop uncovers the rook
        "5k4/3P6/10/10/10/10/10/5K4 w - - 0 1",      // promotions, one with check
        "7k2/10/10/10/10/10/10/5K3R w K - 0 1",      // castling, the rook checks
        "10/6k3/10/3Pp5/10/10/1B8/K8r w - e6 0 1",   // en passant uncovers a check
        "4r5/6k3/10/3Pp5/10/10/1B8/K9 w - e6 0 1",   // ... and the pawn is taken back
        "r9/5k4/10/3Pp5/10/10/10/K9 w - e6 0 1",     // en passant gives check
        "4k5/10/10/10/10/10/10/4KM4 w - - 0 1",      // the marshal checks by line or jump
        "4k5/10/10/10/7C2/10/10/4K5 w - - 0 1",      // the cardinal checks by line or jump
        "3qk5/10/10/1N8/10/10/10/4K4R w - - 0 1",    // knight checks, a queen to block
        "r4k3r/5q4/10/10/10/10/5M4/R4K3R b KQkq - 0 1",
        "4k5/3p1p4/4N5/10/10/10/10/4K2B2 w - - 0 1", // a knight that takes and checks
        "4k5/10/3P6/10/10/10/10/4K5 w - - 0 1",      // a pawn that checks
        "4k4r/10/10/10/10/10/4K5/10 b - - 0 1",      // checks at a king that must step
    };
    Counts counts;
    for (const char* fen : fens) {
        ResetProgramState();
        const Side side = SetFen(fen);
        CompareChecksAndReplies(side, fen, counts);
        if (HasFailure()) return;
    }
    // Positions reached by play from the search's own.
    std::mt19937 random(3301);
    for (const char* fen : kSignaturePositions) {
        ResetProgramState();
        Side side = SetFen(fen);
        for (int step = 0; step < 40; ++step) {
            CompareChecksAndReplies(side, std::string(fen) + " ply " + std::to_string(step), counts);
            if (HasFailure()) return;
            if (!MakeRandomLegalMove(side, random)) break;
            side = opposite[side];
        }
    }
    EXPECT_GT(counts.replies, 500);
    EXPECT_GT(counts.kingTaken, 100);
    EXPECT_GT(counts.replies - counts.kingTaken, 100);
}

}  // namespace
