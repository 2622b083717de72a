// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation's weights and the code that walks and prints them.
//
// The starting material values come from published self-play studies of
// 10x8 chess with material imbalances (several hundred games for each
// imbalance), on a scale where the knight is 300: pawn about 85, bishop
// 350 with about 40 more for the pair, rook 475, cardinal 875, marshal 900,
// queen 950. The middlegame and endgame values are spread around those
// figures; the positional tables began as smooth shapes (centralisation for
// the leapers and the compounds, a sheltered king in the middlegame and a
// central one in the endgame, mobility as a square root of the count); in
// self-play matches the square tables and mobility at twice those shapes
// beat them clearly, so they stand doubled. They are a start for tuning, not
// a result of it: docs/engine-evaluation.md keeps what was measured.
#include "engine/weights.h"

#include <cctype>
#include <cstdio>
#include <type_traits>

namespace engine {

// Everything from the begin marker to the end marker is rewritten by
// PrintWeights: change it by hand only in the same form.
// clang-format off
// BEGIN WEIGHTS
constexpr Weights kDefaultWeights = {
    .material = {{0, 0}, {53, 95}, {280, 305}, {355, 345}, {370, 590}, {860, 1075}, {0, 0}, {780, 900}, {785, 1020}},
    .pstPawn = {
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
        {   2,    8}, {  14,    4}, {   2,    4}, {   2,  -10}, {  -2,   18},
        {  -4,   10}, { -10,   -4}, {  14,  -12}, {  16,   -2}, {  -2,  -10},
        {   0,    8}, { -18,    4}, {  10,  -12}, {  30,  -14}, {  -4,  -18},
        {  18,    6}, {   0,   14}, { -12,   -2}, {   4,    8}, {  12,    4},
        {  24,   50}, {  50,    8}, {  18,   36}, {  18,   32}, {   6,   46},
        {  26,   24}, {  48,   30}, {  -2,   24}, {  10,   82}, {  40,   48},
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    },
    .pstKnight = {
        { -26,  -10}, { -30,  -20}, {   6,    4}, {   4,   16}, {   6,  -36},
        { -76,  -42}, { -10,  -22}, { -18,  -36}, { -12,    8}, {  -2,    4},
        { -18,  -44}, {  -8,  -16}, { -20,   -2}, {  22,    0}, {   6,   14},
        { -16,  -32}, { -46,   16}, {   0,   24}, {   8,   10}, {   6,   40},
        {  20,    6}, { -24,    4}, {   4,   30}, {  -2,   40}, {  40,   30},
        { -62,  -48}, { -20,   22}, { -42,   32}, { -18,   20}, {  50,   10},
        {  -8,  -22}, { -14,   16}, { -36,  -16}, { -56,  -38}, { -12,   16},
        { -98,  -82}, { -64,  -28}, { -78,  -44}, { -24,  -36}, { -58,  -50},
    },
    .pstBishop = {
        { -32,    8}, {   6,   14}, { -12,  -16}, {  24,  -14}, {  24,  -14},
        { -54,  -20}, {   2,    6}, { -40,   24}, {   0,   -2}, {  26,  -30},
        { -16,   -6}, {  30,  -36}, {  14,   20}, { -18,   12}, {  -4,   22},
        { -46,   22}, { -38,   18}, { -42,   12}, {  12,    8}, {  -8,   22},
        { -32,    4}, { -26,   24}, { -40,   22}, { -20,   30}, {   4,    8},
        { -46,   28}, { -28,    2}, {  12,  -24}, {  30,  -22}, {  36,    8},
        { -64,  -48}, { -44,  -10}, { -46,  -36}, { -32,  -30}, { -36,    0},
        { -60,  -34}, {  12,  -20}, { -48,  -16}, { -54,   22}, { -48,  -10},
    },
    .pstRook = {
        { -22,   10}, { -20,    4}, {   6,    6}, {  22,    0}, {  34,  -14},
        { -42,  -36}, { -20,   30}, {  -2,    6}, { -10,    2}, { -34,    6},
        {  -8,    8}, {  -4,    2}, {   2,    6}, {  40,  -20}, {  -6,   16},
        {   8,   16}, { -10,   24}, {  24,   16}, {  24,  -30}, {  44,   -4},
        {  24,   30}, { -30,   38}, { -42,   30}, {  32,   10}, {  48,   10},
        { -32,   42}, {  -2,   40}, {  32,    2}, {  -2,    4}, {  20,   22},
        { -12,   40}, {  -2,   30}, {  16,   26}, {  46,    0}, {  64,    4},
        {  30,   36}, {  34,   28}, {  32,   34}, {  44,    8}, {  20,   20},
    },
    .pstQueen = {
        {   2,   12}, {  28,  -10}, {  18,   16}, {  -6,    2}, {  -8,  -20},
        {  22,  -52}, {   6,  -16}, { -10,  -42}, {  -2,   18}, {  12,   -8},
        { -50,   22}, { -36,   16}, { -28,   28}, { -26,   14}, {   8,  -12},
        { -12,   28}, { -44,   10}, { -38,   32}, { -22,   22}, { -38,  -10},
        { -36,   22}, { -32,   -4}, { -30,   42}, { -36,  -14}, { -20,   10},
        { -12,   10}, {   6,    2}, {  -8,    4}, {  -8,  -10}, { -18,  -10},
        {  20,   10}, { -42,    0}, { -38,   -6}, {  14,  -28}, { -34,  -20},
        {  24,   12}, {  28,   18}, { -12,   16}, { -32,  -24}, {  34,   -8},
    },
    .pstKing = {
        {  18,  -94}, {  70,  -42}, {  60,  -32}, {  -6,  -46}, {   0,  -44},
        {   8,  -42}, {  30,   -8}, {  22,    2}, { -26,    2}, { -44,    4},
        { -82,  -46}, { -42,   12}, { -72,   18}, { -80,   20}, { -78,   26},
        { -70,   -4}, { -88,   20}, { -94,   22}, {-102,   18}, {-102,   18},
        { -72,   22}, { -52,   42}, { -82,   46}, {-100,    8}, {-122,   18},
        { -58,   -2}, { -58,   18}, { -60,   38}, { -84,   14}, { -72,   12},
        { -92,  -46}, { -78,   -6}, { -80,   14}, { -84,   34}, { -80,   54},
        {-106,  -76}, { -98,  -30}, { -98,  -10}, {-112,    8}, { -98,   30},
    },
    .pstCardinal = {
        {   2,  -18}, {   8,  -52}, { -54,  -14}, {  12,  -26}, { -10,  -32},
        { -22,   22}, {   6,    8}, {  -4,  -32}, {   2,  -30}, {   4,   10},
        { -42,  -40}, { -12,   16}, { -34,    0}, {   0,   46}, {   2,    4},
        { -42,  -40}, { -26,  -30}, { -20,   -2}, { -26,   24}, { -24,   42},
        { -22,   22}, { -28,   36}, { -34,   34}, { -16,   -2}, {   2,   50},
        {  16,   16}, {  20,   -8}, {  24,   14}, {  34,   22}, {  34,   16},
        {  -2,  -24}, { -20,  -56}, {  -2,  -24}, {  28,  -22}, {  12,   22},
        { -82,  -68}, { -16,  -54}, { -66,  -26}, { -56,   18}, { -50,   10},
    },
    .pstMarshal = {
        { -42,  -18}, { -50,   12}, { -12,   12}, {  -4,   -8}, {   2,  -40},
        { -14,   14}, { -28,    4}, {   0,    8}, {  -2,  -38}, {   6,    2},
        { -24,  -36}, { -14,  -20}, { -36,   14}, { -18,  -32}, { -26,  -12},
        { -44,    4}, { -40,   20}, { -26,   -4}, { -36,  -14}, { -30,    6},
        {   4,   -2}, { -24,   18}, { -40,   22}, { -22,   -8}, { -30,   34},
        { -16,   26}, {  -2,   34}, {   2,    0}, {  32,   24}, {  48,   34},
        {   4,    6}, { -10,  -20}, { -12,  -14}, {   8,   34}, {  38,   36},
        {   0,   10}, {   6,   24}, {  14,   14}, {  30,   32}, {  36,   36},
    },
    .mobilityKnight = {{-24, -48}, {-24, -42}, {-14, -20}, {-14, 8}, {0, 24}, {8, 28}, {12, 36}, {28, 22}, {52, -18}},
    .mobilityBishop = {
        { -50,  -90}, { -34,  -70}, { -22,  -26}, { -14,  -18}, {  -6,   10}, {  -8,   28}, {  -6,   24}, {  -8,   34},
        { -10,   38}, { -10,   46}, {   2,   34}, {  -2,   34}, {  54,    0}, {  66,   10}, {  44,  -10},
    },
    .mobilityRook = {
        { -82,  -86}, { -42,  -78}, { -30,  -20}, { -14,  -12}, { -16,   18}, {  -6,   16}, {   0,   24}, {   2,   32}, {   2,   44},
        {   0,   48}, {  20,   46}, {  30,   48}, {  22,   54}, {  46,   56}, {  48,   48}, {  46,   56}, {  44,   70},
    },
    .mobilityQueen = {
        { -70,  -92}, { -34,  -78}, { -38,  -68}, { -34,  -58}, { -32,  -46}, { -30,  -32}, { -26,  -16}, { -20,  -22},
        { -20,   -8}, { -16,   -2}, { -20,    4}, { -22,   30}, { -16,   26}, { -24,   44}, { -24,   46}, {  -8,   48},
        { -16,   50}, {   2,   52}, {  12,   54}, {  20,   56}, {  -2,   58}, {  40,   44}, {  50,   58}, {  56,   42},
        {  56,   30}, {  54,  -18}, {  46,  -14}, {   4,  -14}, { -18,  -12}, { -14,  -12}, { -12,  -10},
    },
    .mobilityCardinal = {
        { -46,  -50}, { -52,  -62}, { -52,  -76}, { -38,  -42}, { -40,  -20}, { -20,  -12}, { -20,  -16}, { -16,  -16},
        { -12,  -14}, { -10,   16}, { -12,   24}, { -10,   40}, {  -2,   42}, {   2,   34}, {  20,   26}, {  22,   30},
        {  54,   20}, {  60,   18}, {  60,   38}, {  60,   18}, {   0,  -14}, {   4,  -14}, {   4,    0},
    },
    .mobilityMarshal = {
        { -50,  -76}, { -46,  -18}, { -30,  -76}, { -36,  -18}, { -38,   -4}, { -24,  -54}, { -22,  -44}, { -28,   -6}, { -24,    6},
        { -26,    2}, { -24,   28}, { -22,   32}, { -18,   40}, { -26,   46}, { -20,   50}, {  -6,   58}, {  -2,   58}, {  -6,   64},
        {   2,   66}, {  18,   68}, {  -2,   20}, {  60,   56}, {  50,   14}, {  38,    0}, {  -2,   10},
    },
    .bishopPair = {13, 55},
    .rookOpenFile = {47, 14},
    .rookHalfOpenFile = {20, 22},
    .marshalOpenFile = {17, 35},
    .marshalHalfOpenFile = {14, 4},
    .rookOnSeventh = {11, 21},
    .tropism = {{0, 0}, {0, 0}, {3, 0}, {-2, 2}, {-4, 8}, {0, 33}, {0, 0}, {-1, 29}, {-1, 37}},
    .cardinalVsPawnsOnly = {-16, 22},
    .threatByPawn = {{0, 0}, {0, 0}, {-58, -34}, {-60, -70}, {-83, -24}, {-48, -27}, {0, 0}, {-56, -39}, {-60, -27}},
    .threatByMinor = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-29, -60}, {-61, -53}, {0, 0}, {-59, -61}, {-51, -65}},
    .kingAttackWeight = {{0, 0}, {0, 0}, {24, 18}, {20, -8}, {78, 8}, {40, 48}, {0, 0}, {30, 46}, {40, 40}},
    .kingAttackScale = {0, 0, 50, 75, 88, 94, 97, 99},
    .kingShield = {{4, -6}, {-14, -6}, {-6, -6}},
    .kingFileNoOwnPawn = {-36, -6},
    .kingFileOpen = {-14, -16},
    .pawnDoubled = {6, 0},
    .pawnIsolated = {-8, -8},
    .pawnBackward = {-2, -6},
    .pawnConnected = {{0, 0}, {4, -6}, {10, 2}, {8, 4}, {20, 10}, {-14, 44}, {72, 64}, {0, 0}},
    .passedPawn = {{0, 0}, {30, 30}, {30, 42}, {22, 38}, {36, 52}, {46, 58}, {69, 78}, {0, 0}},
    .passedFreePath = {{0, 0}, {-12, -6}, {-1, -4}, {-17, 8}, {8, 36}, {44, 62}, {62, 85}, {0, 0}},
    .passedOwnKingDistance = {{0, 0}, {4, 0}, {-2, -2}, {-2, -6}, {2, -14}, {-6, -16}, {-4, -16}, {0, 0}},
    .passedEnemyKingDistance = {{0, 0}, {-12, 0}, {-8, 0}, {-18, 16}, {-24, 28}, {-4, 34}, {14, 40}, {0, 0}},
    .mopUpEdge = {0, 10},
    .mopUpKings = {0, 4},
    .mopUpCorner = {0, 12},
    .tempo = {11, -3},
    .phaseUnits = {0, 0, 1, 1, 2, 4, 0, 4, 4},
    .scaleCannotWin = 0,
    .scaleSmallEdgeNoPawns = 16,
    .scaleOppositeBishops = 24,
    .scaleOppositeBishopsWithPieces = 48,
};
// END WEIGHTS
// clang-format on

Weights weights = kDefaultWeights;

// The table below finds each field by its byte offset, and offsetof is only sure to work on a
// standard-layout type. A virtual function in Weights, or fields of differing access, would stop
// the build here.
static_assert(std::is_standard_layout_v<Weights>, "the groups are found by offsetof");

// An array of pairs. The name is turned into a string, so the label that PrintWeights writes and
// ParseWeights looks for is spelled exactly like the field. The entry count comes from the field's
// size and follows the array when it grows: pstPawn gives 40 entries, printed as eight rows of 5.
// The two flags say "made of pairs" and "is an array"; perRow only shapes the printed text.
#define ENGINE_PAIRS(name, perRow) \
    { #name, offsetof(Weights, name), sizeof(Weights::name) / sizeof(Pair), true, true, perRow }
// A lone pair: one entry and no array flag, so it prints as {13, 55} without the outer braces an
// array gets.
#define ENGINE_PAIR(name) { #name, offsetof(Weights, name), 1, true, false, 1 }
// An array of plain integers, counted in int32_t instead of Pair. With the pair flag off, each
// entry takes one number, both in the text and in memory.
#define ENGINE_INTS(name, perRow) \
    { #name, offsetof(Weights, name), sizeof(Weights::name) / sizeof(int32_t), false, true, perRow }
// A lone integer, printed bare, as in ".scaleCannotWin = 0".
#define ENGINE_INT(name) { #name, offsetof(Weights, name), 1, false, false, 1 }

// In the order of the fields: the designated initialisers above must follow it.
const WeightGroup weightGroups[] = {
    ENGINE_PAIRS(material, 9),
    ENGINE_PAIRS(pstPawn, 5),
    ENGINE_PAIRS(pstKnight, 5),
    ENGINE_PAIRS(pstBishop, 5),
    ENGINE_PAIRS(pstRook, 5),
    ENGINE_PAIRS(pstQueen, 5),
    ENGINE_PAIRS(pstKing, 5),
    ENGINE_PAIRS(pstCardinal, 5),
    ENGINE_PAIRS(pstMarshal, 5),
    ENGINE_PAIRS(mobilityKnight, 9),
    ENGINE_PAIRS(mobilityBishop, 8),
    ENGINE_PAIRS(mobilityRook, 9),
    ENGINE_PAIRS(mobilityQueen, 8),
    ENGINE_PAIRS(mobilityCardinal, 8),
    ENGINE_PAIRS(mobilityMarshal, 9),
    ENGINE_PAIR(bishopPair),
    ENGINE_PAIR(rookOpenFile),
    ENGINE_PAIR(rookHalfOpenFile),
    ENGINE_PAIR(marshalOpenFile),
    ENGINE_PAIR(marshalHalfOpenFile),
    ENGINE_PAIR(rookOnSeventh),
    ENGINE_PAIRS(tropism, 9),
    ENGINE_PAIR(cardinalVsPawnsOnly),
    ENGINE_PAIRS(threatByPawn, 9),
    ENGINE_PAIRS(threatByMinor, 9),
    ENGINE_PAIRS(kingAttackWeight, 9),
    ENGINE_INTS(kingAttackScale, 8),
    ENGINE_PAIRS(kingShield, 3),
    ENGINE_PAIR(kingFileNoOwnPawn),
    ENGINE_PAIR(kingFileOpen),
    ENGINE_PAIR(pawnDoubled),
    ENGINE_PAIR(pawnIsolated),
    ENGINE_PAIR(pawnBackward),
    ENGINE_PAIRS(pawnConnected, 8),
    ENGINE_PAIRS(passedPawn, 8),
    ENGINE_PAIRS(passedFreePath, 8),
    ENGINE_PAIRS(passedOwnKingDistance, 8),
    ENGINE_PAIRS(passedEnemyKingDistance, 8),
    ENGINE_PAIR(mopUpEdge),
    ENGINE_PAIR(mopUpKings),
    ENGINE_PAIR(mopUpCorner),
    ENGINE_PAIR(tempo),
    ENGINE_INTS(phaseUnits, 9),
    ENGINE_INT(scaleCannotWin),
    ENGINE_INT(scaleSmallEdgeNoPawns),
    ENGINE_INT(scaleOppositeBishops),
    ENGINE_INT(scaleOppositeBishopsWithPieces),
};
// Counted from the table, so a new row needs no change here. A new field does need its row:
// PrintWeights and ParseWeights know only the groups listed above, and ReplaceWeights would drop
// the initialiser of a field that has none.
const int weightGroupCount = static_cast<int>(sizeof(weightGroups) / sizeof(weightGroups[0]));

#undef ENGINE_PAIRS
#undef ENGINE_PAIR
#undef ENGINE_INTS
#undef ENGINE_INT

// The two markers carry no newline. PrintWeights and ReplaceWeights add their own, while
// ParseWeights looks for the bare text. They must match the comment lines around kDefaultWeights
// to the letter, or ReplaceWeights no longer finds the block it is to rewrite.
const char kWeightsBegin[] = "// BEGIN WEIGHTS";
const char kWeightsEnd[] = "// END WEIGHTS";

// Counts numbers, not entries: the 9 pairs of material make 18 values, the 9 integers of
// phaseUnits make 9. ParseWeights reads exactly this many for a group.
int GroupValueCount(const WeightGroup& group) { return group.entries * (group.pairs ? 2 : 1); }

// Views a group as a flat run of int32_t, whatever its declared type. The offset is in bytes,
// hence the step through char*. Entry e of a pair group lies at [2 * e] and [2 * e + 1], so in the
// default material the queen, kind 5, is at [10] and [11], 860 and 1075. The pointer leads into
// `w` itself: it lives no longer than `w`, and writing through it changes `w`. An index must stay
// below GroupValueCount.
int32_t* GroupValues(Weights& w, const WeightGroup& group) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&w) + group.offset);
}

// The same view for reading only, which lets PrintWeights take its weights as const.
const int32_t* GroupValues(const Weights& w, const WeightGroup& group) {
    return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&w) + group.offset);
}

namespace {

// The width is a minimum: 0 adds no padding, and a number wider than the column is written whole
// and merely shifts its row. The buffer holds the longest int32_t, 11 characters with its sign,
// and the closing zero; a width above 15 would be cut short.
void AppendNumber(std::string& out, int32_t v, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, static_cast<int>(v));
    out += text;
}

// One value of a group: "{mg, eg}" or the integer; in a table of several
// lines the numbers are right-aligned in four columns so the table reads as
// a grid.
void AppendEntry(std::string& out, const int32_t* v, bool pairs, int width) {
    if (!pairs) {
        AppendNumber(out, v[0], width);
        return;
    }
    // Both halves get the width separately, so at width 4 the pair (2, -10) becomes "{   2,  -10}"
    // and at width 0 "{2, -10}".
    out += '{';
    AppendNumber(out, v[0], width);
    out += ", ";
    AppendNumber(out, v[1], width);
    out += '}';
}

}  // namespace

// Writes the weights as the C++ source of kDefaultWeights, both marker lines included. The groups
// come out in table order, which has to be the order of the fields, because designated
// initialisers in any other order do not compile. ParseWeights reads the text back to the same
// values, so the labels, the signs and the order must change in both functions together.
std::string PrintWeights(const Weights& w) {
    std::string out;
    out += kWeightsBegin;
    out += "\nconstexpr Weights kDefaultWeights = {\n";
    for (int g = 0; g < weightGroupCount; ++g) {
        const WeightGroup& group = weightGroups[g];
        const int32_t* v = GroupValues(w, group);
        // How many numbers one entry spans; entry i starts at v + i * step.
        const int step = group.pairs ? 2 : 1;
        out += "    .";
        out += group.name;
        out += " = ";
        // One of three layouts: a lone value without outer braces, an array that fits in one row
        // on a single line, or a grid of several lines. mobilityKnight, 9 entries at 9 to a row,
        // stays on one line; mobilityBishop, 15 at 8, becomes a grid of 8 and 7.
        if (!group.array) {
            AppendEntry(out, v, group.pairs, 0);
            out += ",\n";
        } else if (group.entries <= group.perRow) {
            out += '{';
            for (int i = 0; i < group.entries; ++i) {
                // The separator goes before each entry but the first, so the one-line form has no
                // trailing comma. The grid form below does end each entry with one, which C++
                // allows in an initialiser list.
                if (i) out += ", ";
                AppendEntry(out, v + i * step, group.pairs, 0);
            }
            out += "},\n";
        } else {
            out += "{\n";
            for (int row = 0; row < group.entries; row += group.perRow) {
                // Seven blanks here and one before each entry put the first brace of a row in the
                // ninth column.
                out += "       ";
                // Both bounds are needed, as the last row may be short: the 31 entries of
                // mobilityQueen at 8 to a row print as 8, 8, 8 and 7.
                for (int i = row; i < group.entries && i < row + group.perRow; ++i) {
                    out += ' ';
                    AppendEntry(out, v + i * step, group.pairs, 4);
                    out += ',';
                }
                out += '\n';
            }
            out += "    },\n";
        }
    }
    out += "};\n";
    // The end marker closes the text with its own newline. ReplaceWeights counts on that: it cuts
    // the old marker line out together with its newline.
    out += kWeightsEnd;
    out += '\n';
    return out;
}

// Reads weights in the form PrintWeights writes, from a bare block or from a whole source file
// around it. It goes forward through the text once, so the groups must stand in table order, and
// every one must be there. On false `w` is unchanged, and `error`, which may be null, names the
// group that failed.
bool ParseWeights(const std::string& text, Weights& w, std::string* error) {
    std::size_t at = text.find(kWeightsBegin);
    // The marker is optional: without it the search for the first group starts at the top of the
    // text.
    if (at == std::string::npos) at = 0;
    // Values go into a copy, so a failure halfway leaves the caller's weights whole. It starts
    // from `w` and not from zeros, so whatever the table does not list keeps its value.
    Weights read = w;
    for (int g = 0; g < weightGroupCount; ++g) {
        const WeightGroup& group = weightGroups[g];
        // The dot in front and the " = " behind make the match exact: ".scaleOppositeBishops = "
        // does not stop at scaleOppositeBishopsWithPieces. The blanks around the equals sign are
        // therefore part of the format.
        const std::string label = std::string(".") + group.name + " = ";
        // The search resumes where the last group ended. Numbers beyond a group's count are passed
        // over here without an error, while a group that stands earlier than its turn is reported
        // as missing.
        at = text.find(label, at);
        if (at == std::string::npos) {
            if (error) *error = std::string("no group ") + group.name;
            return false;
        }
        at += label.size();
        int32_t* values = GroupValues(read, group);
        // Only the order of the numbers counts; braces and line breaks are not checked. A digit in
        // a comment inside the group would be taken for a value.
        for (int i = 0; i < GroupValueCount(group); ++i) {
            // Skip the braces, commas and blanks; a dot would be the next group.
            while (at < text.size() && text[at] != '-' && !std::isdigit(static_cast<unsigned char>(text[at])) &&
                   text[at] != '.') {
                ++at;
            }
            const std::size_t start = at;
            // A minus sign belongs to a number only at its front.
            if (at < text.size() && text[at] == '-') ++at;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
            // Nothing was read when the scan stopped at a dot or at the end of the text; a minus
            // with no digit after it is refused too. For a group of 9 pairs with only 8 written,
            // the 17th value meets the dot of the next label and fails here. The first test also
            // keeps the second from looking in front of the text when it is empty.
            if (at == start || text[at - 1] == '-') {
                if (error) *error = std::string("too few values in ") + group.name;
                return false;
            }
            // The checks above leave at least one digit, so stol has a number to convert.
            values[i] = static_cast<int32_t>(std::stol(text.substr(start, at - start)));
        }
    }
    // The only write to the caller's weights, made once every group has been read in full.
    w = read;
    return true;
}

// Returns `source` with its marked block, marker lines included, replaced by a fresh print of `w`;
// the text before and after is kept byte for byte. An empty string means the markers were not
// found as whole lines. It cannot be mistaken for a success, since a good result holds at least
// the printed block.
std::string ReplaceWeights(const std::string& source, const Weights& w) {
    // With the newline added, only a marker that ends its line matches. The string constants
    // kWeightsBegin and kWeightsEnd in this very source do not, because a quote follows their
    // text.
    const std::string beginLine = std::string(kWeightsBegin) + "\n";
    const std::string endLine = std::string(kWeightsEnd) + "\n";
    const std::size_t begin = source.find(beginLine);
    // The marker must also start its line, either after a newline or at the very top of the
    // source, where there is no character before it to look at. Only the first match is tried: if
    // that one stands behind other text on its line, the source is refused.
    if (begin == std::string::npos || (begin > 0 && source[begin - 1] != '\n')) return {};
    const std::size_t end = source.find(endLine, begin);
    // The search began at the begin marker, which is a different text, so `end` is above zero and
    // end - 1 is a valid index.
    if (end == std::string::npos || source[end - 1] != '\n') return {};
    // The tail starts after the newline of the old end marker, because the printed block brings
    // its own. Replacing twice with the same weights therefore gives the same text and adds no
    // blank lines.
    return source.substr(0, begin) + PrintWeights(w) + source.substr(end + endLine.size());
}

}  // namespace engine
