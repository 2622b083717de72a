// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_state_check.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/flags.h"
#include "board/position_bookkeeping.h"
#include "board/search_memory.h"
#include "console/board_display.h"
#include "console/clock.h"
#include "console/players.h"
#include "console/take_back.h"
#include "search/driver.h"

namespace {

// Appends one fault as a line of its own. All three numbers are always passed and snprintf ignores
// those the format does not use, so a format may hold up to three %d and nothing else. Text beyond
// 159 characters is cut off.
void Add(std::string& faults, const char* format, int a = 0, int b = 0, int c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    faults += line;
    faults += '\n';
}

// Cardinal and marshal are tested by name beside the run from kPawn to kKing, so a new kind
// outside that run has to be added here.
bool IsKind(int16_t kind) {
    return (kind >= kPawn && kind <= kKing) || kind == kCardinal || kind == kMarshal;
}

// The men of the board: kinds and sides on every square, one king a side.
void CheckMen(std::string& faults) {
    int kings[2] = {0, 0};
    for (Square sq = 0; sq < kSquares; ++sq) {
        const int16_t kind = pos.board[sq];
        const int16_t side = pos.color[sq];
        // The order of these tests matters: by the time a king is counted, its side is known to be
        // kWhite or kBlack, so it can index the two counters.
        if (side != kWhite && side != kBlack && side != kNeutral) {
            Add(faults, "square %d has side %d", sq, side);
        } else if (side == kNeutral && kind != kNone) {
            Add(faults, "square %d holds kind %d of no side", sq, kind);
        } else if (side != kNeutral && !IsKind(kind)) {
            Add(faults, "square %d holds a man of side %d with kind %d", sq, side, kind);
        } else if (kind == kKing) {
            ++kings[side];
        }
    }
    for (int side = 0; side < 2; ++side) {
        if (kings[side] != 1) Add(faults, "side %d has %d kings", side, kings[side]);
    }
}

// The piece lists against the board: king first, each man once, indices
// pointing back.
void CheckLists(std::string& faults) {
    for (int side = 0; side < 2; ++side) {
        // lastPiece is the index of the last man, not a count: a side with 20 men has 19 here, and
        // a lone king has 0. Hence the loop below runs up to and including it.
        const int last = pos.lastPiece[side];
        if (last < 0 || last >= kPieceListSize) {
            Add(faults, "lastPiece[%d] is %d", side, last);
            continue;
        }
        bool listed[kSquares] = {};
        for (int i = 0; i <= last; ++i) {
            const int16_t sq = pos.pieceList[side][i];
            // Checked before the square is used as an index into listed, color, pieceIndex and
            // board; an entry off the board is reported and skipped.
            if (sq < 0 || sq >= kSquares) {
                Add(faults, "pieceList[%d][%d] is square %d", side, i, sq);
                continue;
            }
            if (listed[sq]) Add(faults, "pieceList[%d] holds square %d twice", side, sq);
            listed[sq] = true;
            if (pos.color[sq] != side) {
                Add(faults, "pieceList[%d][%d] is square %d, which holds no man of that side",
                    side, i, sq);
            }
            if (pos.pieceIndex[sq] != i) {
                Add(faults, "pieceIndex of square %d is %d, its list place %d", sq,
                    pos.pieceIndex[sq], i);
            }
            // Two truth values are compared, so both errors are caught: slot 0 without this side's
            // king (true against false) and a later slot with it (false against true).
            if ((i == 0) != (pos.board[sq] == kKing && pos.color[sq] == side)) {
                Add(faults, "pieceList[%d][%d] is square %d: the king must be first and only there",
                    side, i, sq);
            }
        }
        // The loop above goes from list to board; this one goes from board to list. Together they
        // show that each man is listed exactly once.
        for (Square sq = 0; sq < kSquares; ++sq) {
            if (pos.color[sq] == side && !listed[sq]) {
                Add(faults, "the man on square %d is missing from list %d", sq, side);
            }
        }
    }
}

// What a rebuild from the board gives, against what the position holds.
void CheckDerived(std::string& faults) {
    // RebuildPosition writes into the global position, so the whole of it is copied first and put
    // back before anything is compared. The check thus leaves pos as it found it. Of the piece
    // lists only the lengths are compared, so a different order of men is no fault.
    const Position held = pos;
    RebuildPosition();
    const Position rebuilt = pos;
    pos = held;
    for (int side = 0; side < 2; ++side) {
        if (held.material[side] != rebuilt.material[side]) {
            Add(faults, "material[%d] is %d, a rebuild gives %d", side, held.material[side],
                rebuilt.material[side]);
        }
        if (held.pawnMaterial[side] != rebuilt.pawnMaterial[side]) {
            Add(faults, "pawnMaterial[%d] is %d, a rebuild gives %d", side,
                held.pawnMaterial[side], rebuilt.pawnMaterial[side]);
        }
        for (int file = 0; file < kFiles; ++file) {
            if (held.pawnCount[side][file] != rebuilt.pawnCount[side][file]) {
                Add(faults, "pawnCount[%d][%d] is %d, a rebuild differs", side, file,
                    held.pawnCount[side][file]);
            }
        }
        if (held.lastPiece[side] != rebuilt.lastPiece[side]) {
            Add(faults, "lastPiece[%d] is %d, a rebuild gives %d", side, held.lastPiece[side],
                rebuilt.lastPiece[side]);
        }
    }
    if (held.positionKey != rebuilt.positionKey || held.positionCheck != rebuilt.positionCheck) {
        Add(faults, "the hash keys differ from those of a rebuild");
    }
}

// Relies on the king standing first in its list, which CheckLists has confirmed before
// CheckPosition calls this.
bool KingAttacked(Side side) {
    const Square king = pos.pieceList[side][0];
    return SquareAttacked(king, opposite[side]) != 0;
}

// The en passant square: empty, with the pawn that stepped over it just
// beyond and its start square empty behind.
void CheckEnPassant(std::string& faults, Side toMove) {
    const int16_t ep = pos.epSquare;
    // kNoSquare means that no en passant capture is on offer. It is tested before the range, so
    // that it is not reported as a bad square.
    if (ep == kNoSquare) return;
    if (ep < 0 || ep >= kSquares) {
        Add(faults, "epSquare is %d", ep);
        return;
    }
    const int16_t rank = RankOf(ep);
    // RankOf counts from 0 and the message from 1, so rank 2 here is printed as rank 3. Returning
    // for any other rank also keeps the squares ten before and ten beyond on the board.
    if (rank != 2 && rank != 5) {
        Add(faults, "epSquare %d is on rank %d", ep, rank + 1);
        return;
    }
    // The rank tells who made the double step. Squares run ten to a rank: for epSquare 24 White's
    // pawn must stand on 34 and its start square 14 must be empty; for 54 Black's pawn stands on
    // 44 and came from 64.
    const Side mover = rank == 2 ? kWhite : kBlack;
    const Square pawn = static_cast<Square>(mover == kWhite ? ep + 10 : ep - 10);
    const Square start = static_cast<Square>(mover == kWhite ? ep - 10 : ep + 10);
    if (pos.color[ep] != kNeutral || pos.board[pawn] != kPawn || pos.color[pawn] != mover ||
        pos.color[start] != kNeutral) {
        Add(faults, "epSquare %d is not behind a pawn of side %d that just stepped two", ep, mover);
    }
    // The right to capture lasts for the one reply, so the side that made the double step cannot
    // be the one to move. With kNeutral as toMove this test never fires.
    if (toMove == mover) Add(faults, "epSquare %d belongs to side %d, which is to move", ep, mover);
}

// Everything a take-back can change, so that the game is put back whole.
struct GameSnapshot {
    Position position;
    GameRecord record[kGameRecordSize];
    int16_t promotions[kGameRecordSize];
    int16_t capturedIndices[kGameRecordSize];
    SearchMemory memory;
    Flags switches;
    PeriodClock clock;
    Side computerSide;
    Side opponentSide;
    Side shownSide;
    int16_t depth;
    Move hint;
};

// One static copy keeps the large arrays off the stack. A second Save overwrites the first, so
// saved games cannot be nested.
GameSnapshot& Snapshot() {
    static GameSnapshot snapshot;
    return snapshot;
}

// Save and Restore must name the same state. Anything more that a take-back comes to change needs
// a field in GameSnapshot and a line in both, or the check itself would alter the game under test.
void Save(GameSnapshot& s) {
    s.position = pos;
    std::memcpy(s.record, gameRecord, sizeof s.record);
    std::memcpy(s.promotions, promotionAtPly, sizeof s.promotions);
    std::memcpy(s.capturedIndices, capturedIndexAtPly, sizeof s.capturedIndices);
    s.memory = searchMemory;
    s.switches = flags;
    s.clock = periodClock;
    s.computerSide = computer;
    s.opponentSide = opponent;
    s.shownSide = sideToMove;
    s.depth = iterationDepth;
    s.hint = hintMove;
}

// Copies everything back by value and leaves the snapshot unchanged.
void Restore(const GameSnapshot& s) {
    pos = s.position;
    std::memcpy(gameRecord, s.record, sizeof s.record);
    std::memcpy(promotionAtPly, s.promotions, sizeof s.promotions);
    std::memcpy(capturedIndexAtPly, s.capturedIndices, sizeof s.capturedIndices);
    searchMemory = s.memory;
    flags = s.switches;
    periodClock = s.clock;
    computer = s.computerSide;
    opponent = s.opponentSide;
    sideToMove = s.shownSide;
    iterationDepth = s.depth;
    hintMove = s.hint;
}

}  // namespace

// Faults gather in one text, so a single call can report several. Men and lists come first because
// the later checks use list entries as square indices.
std::string CheckPosition(Side toMove) {
    std::string faults;
    CheckMen(faults);
    CheckLists(faults);
    // The rest reads the lists and the kinds: only a sound board gets there.
    if (!faults.empty()) return faults;
    CheckDerived(faults);
    if (pos.gameLength < 0 || pos.gameLength >= kGameRecordSize) {
        Add(faults, "gameLength is %d", pos.gameLength);
    }
    // A new game starts it at 1 and a take-back leaves it where it was, so it
    // may stand above the game length; it never leaves the record.
    if (pos.lastIrreversible < 0 || pos.lastIrreversible >= kGameRecordSize) {
        Add(faults, "lastIrreversible is %d", pos.lastIrreversible);
    }
    CheckEnPassant(faults, toMove);
    // A side may not leave its own king attacked, so after a legal move the side not to move is
    // never in check. When the mover is not known, one attacked king proves nothing, but two are
    // impossible in any legal position.
    if (toMove == kWhite || toMove == kBlack) {
        if (KingAttacked(opposite[toMove])) {
            Add(faults, "side %d is not to move and its king is attacked", opposite[toMove]);
        }
    } else if (KingAttacked(kWhite) && KingAttacked(kBlack)) {
        Add(faults, "both kings are attacked");
    }
    return faults;
}

std::string CheckTakeBackToStart(const int16_t* startBoard, const int16_t* startColor) {
    std::string faults;
    // Tested here as well, because this function can be called without CheckPosition and the walk
    // below steps down from this number.
    if (pos.gameLength < 0 || pos.gameLength >= kGameRecordSize) {
        Add(faults, "gameLength is %d", pos.gameLength);
        return faults;
    }
    GameSnapshot& saved = Snapshot();
    Save(saved);
    // Stops at the first faulty ply, since going further back from a broken position would only
    // pile up errors that follow from it.
    while (pos.gameLength > 0 && faults.empty()) {
        const int ply = pos.gameLength;
        TakeBackPly();
        // This also guarantees that the loop ends: a take-back that does not lower the length by
        // exactly one counts as a fault, and a fault stops the walk.
        if (pos.gameLength != ply - 1) {
            Add(faults, "taking back ply %d left game length %d", ply, pos.gameLength);
        }
        // The side is asked for after the take-back, so it belongs to the position now on the
        // board.
        const std::string after = CheckPosition(GameSideToMove());
        if (!after.empty()) {
            Add(faults, "after taking back ply %d:", ply);
            faults += after;
        }
    }
    // The start can be compared only if the walk reached ply 0 without a fault, and only when both
    // arrays are given; one alone is ignored.
    if (faults.empty() && startBoard != nullptr && startColor != nullptr) {
        for (Square sq = 0; sq < kSquares; ++sq) {
            if (pos.board[sq] != startBoard[sq] || pos.color[sq] != startColor[sq]) {
                Add(faults, "at ply 0 square %d holds kind %d of side %d, not the start's", sq,
                    pos.board[sq], pos.color[sq]);
            }
        }
    }
    // Reached after a faulty walk too, so the caller gets its game back whatever was found.
    Restore(saved);
    // Comes after Restore, so that the display is refreshed from the restored position and not
    // from the last one of the walk.
    RefreshBoard(0, 0, 1, 0);
    return faults;
}

std::string CheckGameState(Side toMove, const int16_t* startBoard, const int16_t* startColor) {
    std::string faults = CheckPosition(toMove);
    // The walk back starts only from a sound position; otherwise the faults of the position as it
    // stands are returned alone.
    if (faults.empty()) faults = CheckTakeBackToStart(startBoard, startColor);
    return faults;
}

std::string ComparePositions(const Position& before, const Position& after,
                             bool compareEpSquare) {
    std::string faults;
    // Compares the raw bytes of a whole array and reports only its name, so one changed square and
    // fifty give the same single line.
    const auto same = [&](const void* a, const void* b, std::size_t n, const char* name) {
        if (std::memcmp(a, b, n) != 0) {
            faults += name;
            faults += " changed\n";
        }
    };
    same(before.board, after.board, sizeof before.board, "board");
    same(before.color, after.color, sizeof before.color, "color");
    same(before.lastPiece, after.lastPiece, sizeof before.lastPiece, "lastPiece");
    for (int side = 0; side < 2; ++side) {
        const int last = before.lastPiece[side];
        // Only slots in use are compared; what lies beyond lastPiece does not count. The second
        // condition keeps the loop inside the array if lastPiece is too large, and lists of
        // different length have already been reported above.
        for (int i = 0; i <= last && i < kPieceListSize; ++i) {
            if (before.pieceList[side][i] != after.pieceList[side][i]) {
                Add(faults, "pieceList[%d][%d] was square %d, is another", side, i,
                    before.pieceList[side][i]);
            }
        }
    }
    same(before.pawnCount, after.pawnCount, sizeof before.pawnCount, "pawnCount");
    same(before.material, after.material, sizeof before.material, "material");
    same(before.pawnMaterial, after.pawnMaterial, sizeof before.pawnMaterial, "pawnMaterial");
    same(before.knightCount, after.knightCount, sizeof before.knightCount, "knightCount");
    same(before.bishopCount, after.bishopCount, sizeof before.bishopCount, "bishopCount");
    same(before.rookCount, after.rookCount, sizeof before.rookCount, "rookCount");
    same(before.queenCount, after.queenCount, sizeof before.queenCount, "queenCount");
    same(before.cardinalCount, after.cardinalCount, sizeof before.cardinalCount, "cardinalCount");
    same(before.marshalCount, after.marshalCount, sizeof before.marshalCount, "marshalCount");
    same(before.castled, after.castled, sizeof before.castled, "castled");
    same(before.moveCount, after.moveCount, sizeof before.moveCount, "moveCount");
    same(before.squareValue, after.squareValue, sizeof before.squareValue, "squareValue");
    // Left out on request, for callers to whom a changed en passant square is no fault.
    if (compareEpSquare && before.epSquare != after.epSquare) {
        Add(faults, "epSquare was %d, is %d", before.epSquare, after.epSquare);
    }
    if (before.positionKey != after.positionKey || before.positionCheck != after.positionCheck) {
        Add(faults, "the hash keys changed");
    }
    return faults;
}
