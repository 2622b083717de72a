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
    .material = {{0, 0}, {68, 90}, {285, 290}, {330, 345}, {445, 505}, {950, 985}, {0, 0}, {855, 880}, {875, 935}},
    .pstPawn = {
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
        {  -6,   -2}, {   6,   -2}, {   0,   -2}, {  -4,  -12}, {  -4,   -2},
        {   0,  -10}, {  -6,   -6}, {   8,   -2}, {   4,    2}, {   4,   -8},
        { -10,   -2}, {  -6,    0}, {  -2,    0}, {  18,   -2}, {  18,   -2},
        {  -2,   10}, {   2,   22}, {  -2,   10}, {   8,   10}, {  18,   10},
        {   4,   38}, {  14,   34}, {  16,   30}, {   8,   26}, {  12,   26},
        {  26,   56}, {  14,   50}, {  16,   48}, {  26,   46}, {  18,   46},
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    },
    .pstKnight = {
        { -62,  -46}, { -44,  -38}, { -30,  -18}, { -32,  -18}, { -10,   -2},
        { -40,  -26}, { -40,  -30}, { -30,  -22}, {  -8,   -2}, {   2,    4},
        { -34,  -30}, { -28,  -22}, { -14,   -8}, {  -8,    2}, {   8,    6},
        { -26,  -22}, { -12,   -2}, {  -6,   -6}, {  12,   14}, {  18,   16},
        { -14,  -10}, { -16,   -4}, {   6,   -2}, {   8,   14}, {  20,   18},
        { -26,  -18}, { -16,  -10}, {  -6,   -2}, {   4,    2}, {  14,   10},
        { -38,  -26}, { -28,  -18}, { -18,  -10}, { -20,  -14}, {   0,   -6},
        { -62,  -46}, { -40,  -26}, { -42,  -20}, { -28,  -10}, { -22,  -14},
    },
    .pstBishop = {
        { -36,  -18}, { -30,  -22}, { -14,  -12}, {  -6,   -2}, { -12,   -2},
        { -18,  -22}, { -24,  -18}, { -12,   -6}, {   0,    2}, {   6,   -6},
        { -24,  -18}, {  -6,   -2}, {   0,    0}, {   6,   -6}, {  10,    8},
        { -10,   -2}, { -12,  -10}, {  -6,   -2}, {  12,    0}, {   6,    2},
        { -10,  -14}, { -12,  -10}, {  -6,    6}, {   0,    6}, {   6,    2},
        { -24,   -8}, {  -8,  -14}, {  -4,   -4}, {  -6,   -6}, {   0,    2},
        { -28,  -22}, { -12,  -12}, { -10,  -14}, { -12,  -10}, {  -4,    6},
        { -36,  -26}, { -18,  -10}, { -12,   -6}, { -18,  -14}, { -12,  -10},
    },
    .pstRook = {
        { -14,   -6}, {  -2,   -6}, {   4,    4}, {  10,   -2}, {  12,    6},
        { -14,   -6}, { -10,   -6}, {   4,   -6}, {  -2,   -4}, {   2,    6},
        {  -2,    6}, {  -8,    6}, {  -6,   -6}, {   8,   -4}, {  12,    6},
        { -14,   -4}, { -10,    6}, {  -2,    6}, {   6,   -6}, {  12,    6},
        {  -2,    6}, {   2,    6}, {  -6,   -4}, {   2,   -6}, {  12,    2},
        {  -2,    6}, {  -2,    6}, {   6,    6}, {   2,   -6}, {  12,    6},
        {   8,   18}, {  12,   18}, {  20,   10}, {  22,   10}, {  28,   10},
        {  -2,    6}, {   2,    6}, {   4,    6}, {  10,    6}, {  12,    4},
    },
    .pstQueen = {
        { -10,  -24}, {  -8,  -18}, {  -6,  -12}, {  -4,   -8}, {  -2,  -12},
        {  -6,  -18}, { -16,  -14}, {  -8,  -14}, {   0,    0}, {   2,    6},
        { -14,  -12}, { -12,   -6}, { -10,    0}, {  -8,   -6}, {  -6,   12},
        {  -6,   -6}, {  -8,   -8}, {  -6,    2}, {  -4,    0}, {  -2,    6},
        {  -6,   -6}, {  -4,   -4}, {   6,    6}, {   0,   12}, {   6,    6},
        { -14,  -24}, {  -4,   -6}, {   2,    0}, {   0,    6}, {   6,   12},
        {  -6,  -18}, {  -6,  -14}, {  -2,   -6}, {   0,    0}, {   2,    6},
        { -10,  -24}, {  -8,  -18}, {  -6,  -12}, {  -6,   -6}, {  -2,    0},
    },
    .pstKing = {
        {  26,  -90}, {  46,  -66}, {  46,  -46}, {   4,  -36}, { -16,  -18},
        {  16,  -62}, {  26,  -42}, {  20,  -22}, {  -4,   -2}, { -36,    6},
        { -46,  -48}, { -34,  -18}, { -36,    2}, { -44,   12}, { -46,   30},
        { -62,  -14}, { -54,    6}, { -66,   14}, { -66,   34}, { -66,   54},
        { -74,  -14}, { -74,    6}, { -86,   14}, { -86,   34}, { -86,   54},
        { -94,  -38}, { -94,  -18}, { -94,    2}, { -94,   22}, {-106,   30},
        {-124,  -62}, {-114,  -42}, {-114,  -22}, {-114,   -2}, {-114,   18},
        {-138,  -94}, {-134,  -66}, {-134,  -46}, {-134,  -28}, {-134,   -6},
    },
    .pstCardinal = {
        { -34,  -22}, { -28,  -26}, { -30,  -20}, { -10,  -14}, {  -2,    4},
        { -26,  -14}, { -30,  -16}, { -22,  -14}, { -12,   -6}, {   6,    6},
        { -18,   -8}, { -10,   -2}, { -14,   -8}, {  -6,   10}, {  14,   10},
        { -10,   -4}, {  -6,   -4}, {   6,   10}, {   2,   12}, {  10,   20},
        { -18,  -14}, { -14,    4}, {  -6,   -2}, {   2,   16}, {  10,   14},
        { -20,  -20}, { -10,   -2}, {  -6,   -8}, {   6,   10}, {  14,   16},
        { -38,  -26}, { -30,  -20}, { -10,   -6}, {  -2,    4}, {   4,    6},
        { -46,  -32}, { -38,  -22}, { -30,  -10}, { -20,  -14}, { -14,    0},
    },
    .pstMarshal = {
        { -24,  -16}, { -30,  -24}, { -12,   -8}, {  -6,  -12}, { -12,  -12},
        { -30,  -22}, { -24,  -18}, { -18,  -12}, { -10,  -10}, {   4,    0},
        { -12,   -4}, {  -6,    0}, { -12,   -8}, {   4,    0}, {   0,    0},
        { -18,  -10}, { -12,   -6}, {  -6,   -2}, {   0,   10}, {   6,    6},
        {  -6,    2}, {  -2,    6}, {  -4,   10}, {   0,    6}, {   6,   12},
        { -12,   -6}, { -18,    0}, {   0,    4}, {   6,    8}, {  12,   12},
        { -18,  -10}, { -12,   -6}, {  -6,   -2}, {   0,    2}, {   6,    6},
        { -36,  -26}, { -30,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0},
    },
    .mobilityKnight = {{-50, -46}, {-22, -26}, {-18, -18}, {-12, -8}, {0, 4}, {10, 10}, {14, 14}, {18, 6}, {26, 12}},
    .mobilityBishop = {
        { -52,  -54}, { -40,  -40}, { -24,  -18}, { -12,  -14}, {  -4,   -4}, { -12,    0}, {   6,   -2}, {  -2,   10},
        {   4,    4}, {   8,   10}, {  22,   12}, {  22,   14}, {  30,   30}, {  30,   22}, {  32,   26},
    },
    .mobilityRook = {
        { -46,  -62}, { -30,  -46}, { -22,  -34}, { -18,  -26}, { -14,  -10}, { -10,    0}, {  -2,    0}, {   6,    8}, {  12,   16},
        {  12,   22}, {  18,   26}, {  20,   28}, {  22,   32}, {  24,   38}, {  26,   42}, {  28,   44}, {  30,   50},
    },
    .mobilityQueen = {
        { -34,  -56}, { -18,  -42}, { -14,  -32}, { -22,  -34}, { -20,  -30}, { -18,  -18}, { -12,  -18}, {  -8,  -10},
        {   0,   -4}, {  -4,   -2}, {  -4,    2}, {   0,    4}, {   0,    6}, {   0,    8}, {   2,   10}, {  10,   12},
        {   2,   14}, {  12,   16}, {   8,   18}, {  14,   20}, {  16,   22}, {  18,   24}, {  18,   26}, {  20,   28},
        {  20,   28}, {  20,   18}, {  16,   22}, {  12,   22}, {  12,   24}, {  14,   24}, {  18,   26},
    },
    .mobilityCardinal = {
        { -62,  -70}, { -44,  -50}, { -38,  -40}, { -20,  -32}, { -14,  -18}, { -10,  -12}, {  -8,  -20}, { -14,   -8},
        { -12,   -8}, {  -8,  -10}, {  -6,    0}, {  -4,    6}, {   8,    8}, {   2,   10}, {   4,   14}, {  18,   18},
        {  22,   20}, {  24,   26}, {  24,   26}, {  24,   18}, {  28,   22}, {  32,   22}, {  34,   36},
    },
    .mobilityMarshal = {
        { -50,  -76}, { -40,  -48}, { -22,  -44}, { -16,  -40}, { -12,  -24}, {  -8,  -22}, {  -8,  -12}, {  -6,  -18}, { -12,  -10},
        {  -6,   -2}, {  -4,    6}, {  -4,   10}, {  -2,   14}, {   2,   12}, {   4,   18}, {   6,   24}, {   8,   26}, {  22,   30},
        {  12,   32}, {  26,   34}, {  26,   38}, {  26,   40}, {  30,   40}, {  26,   34}, {  32,   44},
    },
    .bishopPair = {35, 45},
    .rookOpenFile = {27, 16},
    .rookHalfOpenFile = {18, 12},
    .marshalOpenFile = {21, 11},
    .marshalHalfOpenFile = {14, 10},
    .rookOnSeventh = {13, 23},
    .tropism = {{0, 0}, {0, 0}, {3, 0}, {-2, 4}, {-2, 6}, {2, 7}, {0, 0}, {-1, 3}, {-1, 7}},
    .cardinalVsPawnsOnly = {6, 56},
    .threatByPawn = {{0, 0}, {0, 0}, {-46, -36}, {-46, -36}, {-49, -34}, {-66, -39}, {0, 0}, {-58, -39}, {-62, -49}},
    .threatByMinor = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-31, -26}, {-41, -31}, {0, 0}, {-41, -31}, {-41, -31}},
    .kingAttackWeight = {{0, 0}, {0, 0}, {18, 8}, {14, 8}, {46, 10}, {74, 14}, {0, 0}, {64, 12}, {74, 14}},
    .kingAttackScale = {0, 0, 50, 75, 88, 94, 97, 99},
    .kingShield = {{12, 2}, {0, -4}, {-12, -4}},
    .kingFileNoOwnPawn = {-16, -2},
    .kingFileOpen = {-16, -6},
    .pawnDoubled = {-6, -14},
    .pawnIsolated = {-6, -6},
    .pawnBackward = {-2, -14},
    .pawnConnected = {{0, 0}, {6, 4}, {10, 0}, {10, 4}, {10, 4}, {16, 24}, {40, 30}, {0, 0}},
    .passedPawn = {{0, 0}, {4, 12}, {4, 14}, {8, 24}, {24, 38}, {38, 68}, {63, 108}, {0, 0}},
    .passedFreePath = {{0, 0}, {6, 2}, {-1, 6}, {-3, 4}, {12, 18}, {18, 30}, {28, 51}, {0, 0}},
    .passedOwnKingDistance = {{0, 0}, {-4, 2}, {0, 2}, {-2, 0}, {4, -4}, {-2, -4}, {-2, -10}, {0, 0}},
    .passedEnemyKingDistance = {{0, 0}, {-2, 0}, {-4, 0}, {-2, 8}, {0, 12}, {2, 16}, {4, 20}, {0, 0}},
    .mopUpEdge = {-4, 6},
    .mopUpKings = {-4, 0},
    .mopUpCorner = {-4, 8},
    .tempo = {11, 1},
    .phaseUnits = {0, 0, 1, 1, 2, 4, 0, 4, 4},
    .scaleCannotWin = 0,
    .scaleSmallEdgeNoPawns = 16,
    .scaleOppositeBishops = 24,
    .scaleOppositeBishopsWithPieces = 48,
};
// END WEIGHTS
// clang-format on

Weights weights = kDefaultWeights;

static_assert(std::is_standard_layout_v<Weights>, "the groups are found by offsetof");

#define ENGINE_PAIRS(name, perRow) \
    { #name, offsetof(Weights, name), sizeof(Weights::name) / sizeof(Pair), true, true, perRow }
#define ENGINE_PAIR(name) { #name, offsetof(Weights, name), 1, true, false, 1 }
#define ENGINE_INTS(name, perRow) \
    { #name, offsetof(Weights, name), sizeof(Weights::name) / sizeof(int32_t), false, true, perRow }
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
const int weightGroupCount = static_cast<int>(sizeof(weightGroups) / sizeof(weightGroups[0]));

#undef ENGINE_PAIRS
#undef ENGINE_PAIR
#undef ENGINE_INTS
#undef ENGINE_INT

const char kWeightsBegin[] = "// BEGIN WEIGHTS";
const char kWeightsEnd[] = "// END WEIGHTS";

int GroupValueCount(const WeightGroup& group) { return group.entries * (group.pairs ? 2 : 1); }

int32_t* GroupValues(Weights& w, const WeightGroup& group) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&w) + group.offset);
}

const int32_t* GroupValues(const Weights& w, const WeightGroup& group) {
    return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&w) + group.offset);
}

namespace {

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
    out += '{';
    AppendNumber(out, v[0], width);
    out += ", ";
    AppendNumber(out, v[1], width);
    out += '}';
}

}  // namespace

std::string PrintWeights(const Weights& w) {
    std::string out;
    out += kWeightsBegin;
    out += "\nconstexpr Weights kDefaultWeights = {\n";
    for (int g = 0; g < weightGroupCount; ++g) {
        const WeightGroup& group = weightGroups[g];
        const int32_t* v = GroupValues(w, group);
        const int step = group.pairs ? 2 : 1;
        out += "    .";
        out += group.name;
        out += " = ";
        if (!group.array) {
            AppendEntry(out, v, group.pairs, 0);
            out += ",\n";
        } else if (group.entries <= group.perRow) {
            out += '{';
            for (int i = 0; i < group.entries; ++i) {
                if (i) out += ", ";
                AppendEntry(out, v + i * step, group.pairs, 0);
            }
            out += "},\n";
        } else {
            out += "{\n";
            for (int row = 0; row < group.entries; row += group.perRow) {
                out += "       ";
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
    out += kWeightsEnd;
    out += '\n';
    return out;
}

bool ParseWeights(const std::string& text, Weights& w, std::string* error) {
    std::size_t at = text.find(kWeightsBegin);
    if (at == std::string::npos) at = 0;
    Weights read = w;
    for (int g = 0; g < weightGroupCount; ++g) {
        const WeightGroup& group = weightGroups[g];
        const std::string label = std::string(".") + group.name + " = ";
        at = text.find(label, at);
        if (at == std::string::npos) {
            if (error) *error = std::string("no group ") + group.name;
            return false;
        }
        at += label.size();
        int32_t* values = GroupValues(read, group);
        for (int i = 0; i < GroupValueCount(group); ++i) {
            // Skip the braces, commas and blanks; a dot would be the next group.
            while (at < text.size() && text[at] != '-' && !std::isdigit(static_cast<unsigned char>(text[at])) &&
                   text[at] != '.') {
                ++at;
            }
            const std::size_t start = at;
            if (at < text.size() && text[at] == '-') ++at;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
            if (at == start || text[at - 1] == '-') {
                if (error) *error = std::string("too few values in ") + group.name;
                return false;
            }
            values[i] = static_cast<int32_t>(std::stol(text.substr(start, at - start)));
        }
    }
    w = read;
    return true;
}

std::string ReplaceWeights(const std::string& source, const Weights& w) {
    const std::string beginLine = std::string(kWeightsBegin) + "\n";
    const std::string endLine = std::string(kWeightsEnd) + "\n";
    const std::size_t begin = source.find(beginLine);
    if (begin == std::string::npos || (begin > 0 && source[begin - 1] != '\n')) return {};
    const std::size_t end = source.find(endLine, begin);
    if (end == std::string::npos || source[end - 1] != '\n') return {};
    return source.substr(0, begin) + PrintWeights(w) + source.substr(end + endLine.size());
}

}  // namespace engine
