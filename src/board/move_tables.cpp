// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/move_tables.h"

#include <initializer_list>

#include "board/square_sets.h"

// Builds the tables that let move generation follow a man's squares by lookup alone, with no edge
// tests. Each direction is stepped out on a bordered board into a ray, the rays of one man and
// square are linked into two chains, and the short chains are then copied into flat lists. The
// four table pointers start null and are written through here, so their storage must be attached
// before either build function runs.
uint8_t (*nextRay)[kSquares][kSquares] = nullptr;
uint8_t (*nextSquare)[kSquares][kSquares] = nullptr;
int16_t (*distance)[kSquares] = nullptr;
int16_t (*taxicab)[kSquares] = nullptr;
JumpRow jumpRows[kKinds][kSquares];

namespace {

// A 12x12 frame around the board: two border rows above and below, one border
// column on each side. A step off the board always lands on -1.
constexpr int kFrameSize = 144;
constexpr int kFirstFrameSquare = 25;  // a1
constexpr int kLastFrameSquare = 118;  // j8

// Index 25 is row 2, column 1 and gives square 0; index 118 is row 9, column 10 and gives 79.
constexpr int16_t MailboxEntry(int index) {
    const int row = index / 12;
    const int column = index % 12;
    if (row < 2 || row > 9 || column < 1 || column > 10) return -1;
    return static_cast<int16_t>((row - 2) * 10 + (column - 1));
}

struct Mailbox {
    int16_t entry[kFrameSize];
    constexpr Mailbox() : entry() {
        for (int i = 0; i < kFrameSize; ++i) entry[i] = MailboxEntry(i);
    }
};
constexpr Mailbox mailbox;

constexpr int kDirections = 12;
// In frame steps 12 is one rank and 1 is one file, so 25 is two ranks and a file. Order matters: a
// pawn row holds its push first and then its two captures, and the compound rows hold eight jumps
// before their slides. Unused places are zero.
constexpr int16_t directions[kKinds][kDirections] = {
    {},
    {12, 11, 13},
    {10, -10, 14, -14, 23, -23, 25, -25},
    {11, 13, -11, -13},
    {1, 12, -1, -12},
    {1, 12, -1, -12, 11, 13, -11, -13},
    {1, 12, -1, -12, 11, 13, -11, -13},
    {-12, -11, -13},
    {10, -10, 14, -14, 23, -23, 25, -25, 11, 13, -11, -13},
    {10, -10, 14, -14, 23, -23, 25, -25, 1, 12, -1, -12},
};
constexpr int16_t maxSteps[kKinds] = {0, 2, 1, 9, 9, 9, 1, 2, 1, 1};

struct Ray {
    // Nine is the longest slide, along a rank of ten files.
    uint8_t square[9];
    int length;
};

// The compound men mix single jumps with full slides, so their limit depends on the direction and
// their maxSteps entries are not read.
int StepLimit(int moveClassIndex, int direction) {
    if (moveClassIndex == kCardinal || moveClassIndex == kMarshal) return direction < 8 ? 1 : 9;
    return maxSteps[moveClassIndex];
}

Ray BuildRay(int k, int frameIndex, Square from, int direction) {
    Ray ray{};
    const int16_t offset = directions[k][direction];
    // A zero offset is an unused place; stepping by it would record the man's own square.
    if (offset == 0) return ray;
    const bool pawnClass = (k == kPawn || k == kBlackPawnClass);
    int p = frameIndex;
    for (int step = 0; step < StepLimit(k, direction); ++step) {
        p += offset;
        if (mailbox.entry[p] == -1) break;
        // A pawn takes a second step only as the push from its start rank.
        if (pawnClass && step == 1 && !(direction == 0 && initialBoard[from] == kPawn)) break;
        ray.square[ray.length++] = static_cast<uint8_t>(mailbox.entry[p]);
    }
    return ray;
}

void BuildRow(int k, int frameIndex, Square s) {
    Ray rays[kDirections];
    for (int d = 0; d < kDirections; ++d) rays[d] = BuildRay(k, frameIndex, s, d);

    uint8_t(&squares)[kSquares] = nextSquare[k][s];
    uint8_t(&jumps)[kSquares] = nextRay[k][s];
    const auto end = static_cast<uint8_t>(s);

    if (k == kPawn || k == kBlackPawnClass) {
        uint8_t c = end;
        for (int i = 0; i < rays[0].length; ++i) {
            squares[c] = rays[0].square[i];
            c = rays[0].square[i];
        }
        c = end;
        // A missing first capture leaves c on the man's square, so the second overwrites that
        // link. From square 10, offset 11 hits the border and 13 gives 21: the chain is 10, 21,
        // 10.
        for (int d = 1; d <= 2; ++d) {
            const uint8_t first = rays[d].length > 0 ? rays[d].square[0] : end;
            jumps[c] = first;
            c = first;
        }
        return;
    }

    // Longest rays first; the sort is stable, so equal lengths keep direction
    // order, and empty rays end up last.
    int order[kDirections];
    // Empty rays must come last because firstOf takes an empty ray for the end of the chain.
    for (int d = 0; d < kDirections; ++d) {
        int j = d;
        while (j > 0 && rays[order[j - 1]].length < rays[d].length) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = d;
    }

    auto firstOf = [&](int index) -> uint8_t {
        if (index >= kDirections || rays[order[index]].length == 0) return end;
        return rays[order[index]].square[0];
    };
    jumps[end] = firstOf(0);
    uint8_t c = end;
    for (int r = 0; r < kDirections; ++r) {
        const Ray& ray = rays[order[r]];
        for (int i = 0; i < ray.length; ++i) {
            const uint8_t q = ray.square[i];
            squares[c] = q;
            // c carries over from ray to ray, so the last square of one links to the first of the
            // next. The final square keeps the prefilled link back to s.
            c = q;
            jumps[q] = firstOf(r + 1);
        }
    }
}

}  // namespace

void InitDistanceTables() {
    for (int a = 0; a < kSquares; ++a) {
        for (int b = 0; b < kSquares; ++b) {
            const int df = a % 10 > b % 10 ? a % 10 - b % 10 : b % 10 - a % 10;
            const int dr = a / 10 > b / 10 ? a / 10 - b / 10 : b / 10 - a / 10;
            // Squares 0 and 23 are 3 files and 2 ranks apart: taxicab 5, distance 3.
            taxicab[a][b] = static_cast<int16_t>(df + dr);
            distance[a][b] = static_cast<int16_t>(df > dr ? df : dr);
        }
    }
}

void BuildMoveTables() {
    for (int k = 0; k < kKinds; ++k) {
        for (int s = 0; s < kSquares; ++s) {
            for (int q = 0; q < kSquares; ++q) {
                // Every link first points back to s, so BuildRow need not close its chains and a
                // man without moves has an empty one.
                nextSquare[k][s][q] = static_cast<uint8_t>(s);
                nextRay[k][s][q] = static_cast<uint8_t>(s);
            }
        }
    }
    for (int k = 1; k < kKinds; ++k) {
        for (int p = kFirstFrameSquare; p <= kLastFrameSquare; ++p) {
            if (mailbox.entry[p] == -1) continue;
            BuildRow(k, p, mailbox.entry[p]);
        }
    }
    for (const int k : {kPawn, kKnight, kKing, kBlackPawnClass}) {
        for (int s = 0; s < kSquares; ++s) {
            JumpRow row{};
            for (int u = nextRay[k][s][s]; u != s; u = nextRay[k][s][u])
                row.square[row.count++] = static_cast<uint8_t>(u);
            jumpRows[k][s] = row;
        }
    }
    BuildSquareSets();
}
