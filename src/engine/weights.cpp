// The evaluation's weights and the code that walks and prints them.
//
// The starting material values come from published self-play studies of
// 10x8 chess with material imbalances (several hundred games for each
// imbalance), on a scale where the knight is 300: pawn about 85, bishop
// 350 with about 40 more for the pair, rook 475, cardinal 875, marshal 900,
// queen 950. The middlegame and endgame values are spread around those
// figures; the positional tables began as smooth shapes (centralisation for
// the leapers and the compounds, a sheltered king in the middlegame and a
// central one in the endgame, mobility as a square root of the count).
// They are a start for tuning, not a result of it: docs/engine-evaluation.md
// keeps the history of what was measured.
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
    .material = {{0, 0}, {78, 95}, {300, 300}, {345, 355}, {460, 495}, {935, 970}, {0, 0}, {865, 885}, {885, 920}},
    .pstPawn = {
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
        {   0,   -4}, {   0,   -4}, {   0,   -4}, {   0,   -4}, {   0,   -4},
        {  -1,   -2}, {   0,   -2}, {   1,   -2}, {   3,   -2}, {   5,   -2},
        {  -2,    2}, {   0,    2}, {   2,    2}, {   6,    2}, {  10,    2},
        {  -2,    8}, {   0,    8}, {   2,    8}, {   6,    8}, {  10,    8},
        {   3,   16}, {   4,   16}, {   5,   16}, {   7,   16}, {   9,   16},
        {  10,   26}, {  10,   26}, {  10,   26}, {  10,   26}, {  10,   26},
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    },
    .pstKnight = {
        { -28,  -20}, { -23,  -16}, { -18,  -12}, { -13,   -8}, {  -8,   -4},
        { -22,  -16}, { -17,  -12}, { -12,   -8}, {  -7,   -4}, {  -2,    0},
        { -16,  -12}, { -11,   -8}, {  -6,   -4}, {  -1,    0}, {   4,    4},
        { -10,   -8}, {  -5,   -4}, {   0,    0}, {   5,    4}, {  10,    8},
        { -10,   -8}, {  -5,   -4}, {   0,    0}, {   5,    4}, {  10,    8},
        { -16,  -12}, { -11,   -8}, {  -6,   -4}, {  -1,    0}, {   4,    4},
        { -22,  -16}, { -17,  -12}, { -12,   -8}, {  -7,   -4}, {  -2,    0},
        { -28,  -20}, { -23,  -16}, { -18,  -12}, { -13,   -8}, {  -8,   -4},
    },
    .pstBishop = {
        { -15,  -10}, { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2},
        { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0},
        {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0}, {   3,    2},
        {  -6,   -4}, {  -3,   -2}, {   0,    0}, {   3,    2}, {   6,    4},
        {  -6,   -4}, {  -3,   -2}, {   0,    0}, {   3,    2}, {   6,    4},
        {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0}, {   3,    2},
        { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0},
        { -15,  -10}, { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2},
    },
    .pstRook = {
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
        {   4,    6}, {   6,    6}, {   8,    6}, {  10,    6}, {  11,    6},
        {  -4,    0}, {  -2,    0}, {   0,    0}, {   2,    0}, {   3,    0},
    },
    .pstQueen = {
        {  -8,  -15}, {  -7,  -12}, {  -6,   -9}, {  -5,   -6}, {  -4,   -3},
        {  -6,  -12}, {  -5,   -9}, {  -4,   -6}, {  -3,   -3}, {  -2,    0},
        {  -4,   -9}, {  -3,   -6}, {  -2,   -3}, {  -1,    0}, {   0,    3},
        {  -2,   -6}, {  -1,   -3}, {   0,    0}, {   1,    3}, {   2,    6},
        {  -2,   -6}, {  -1,   -3}, {   0,    0}, {   1,    3}, {   2,    6},
        {  -4,   -9}, {  -3,   -6}, {  -2,   -3}, {  -1,    0}, {   0,    3},
        {  -6,  -12}, {  -5,   -9}, {  -4,   -6}, {  -3,   -3}, {  -2,    0},
        {  -8,  -15}, {  -7,  -12}, {  -6,   -9}, {  -5,   -6}, {  -4,   -3},
    },
    .pstKing = {
        {  10,  -46}, {  20,  -36}, {  20,  -26}, {   5,  -16}, {  -5,   -6},
        {   5,  -34}, {  10,  -24}, {   8,  -14}, {  -5,   -4}, { -15,    6},
        { -20,  -22}, { -20,  -12}, { -20,   -2}, { -20,    8}, { -20,   18},
        { -30,  -10}, { -30,    0}, { -30,   10}, { -30,   20}, { -30,   30},
        { -40,  -10}, { -40,    0}, { -40,   10}, { -40,   20}, { -40,   30},
        { -50,  -22}, { -50,  -12}, { -50,   -2}, { -50,    8}, { -50,   18},
        { -60,  -34}, { -60,  -24}, { -60,  -14}, { -60,   -4}, { -60,    6},
        { -70,  -46}, { -70,  -36}, { -70,  -26}, { -70,  -16}, { -70,   -6},
    },
    .pstCardinal = {
        { -20,  -13}, { -16,  -10}, { -12,   -7}, {  -8,   -4}, {  -4,   -1},
        { -16,  -10}, { -12,   -7}, {  -8,   -4}, {  -4,   -1}, {   0,    2},
        { -12,   -7}, {  -8,   -4}, {  -4,   -1}, {   0,    2}, {   4,    5},
        {  -8,   -4}, {  -4,   -1}, {   0,    2}, {   4,    5}, {   8,    8},
        {  -8,   -4}, {  -4,   -1}, {   0,    2}, {   4,    5}, {   8,    8},
        { -12,   -7}, {  -8,   -4}, {  -4,   -1}, {   0,    2}, {   4,    5},
        { -16,  -10}, { -12,   -7}, {  -8,   -4}, {  -4,   -1}, {   0,    2},
        { -20,  -13}, { -16,  -10}, { -12,   -7}, {  -8,   -4}, {  -4,   -1},
    },
    .pstMarshal = {
        { -15,  -11}, { -12,   -9}, {  -9,   -7}, {  -6,   -5}, {  -3,   -3},
        { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0},
        {  -9,   -5}, {  -6,   -3}, {  -3,   -1}, {   0,    1}, {   3,    3},
        {  -6,   -2}, {  -3,    0}, {   0,    2}, {   3,    4}, {   6,    6},
        {  -6,   -2}, {  -3,    0}, {   0,    2}, {   3,    4}, {   6,    6},
        {  -9,   -5}, {  -6,   -3}, {  -3,   -1}, {   0,    1}, {   3,    3},
        { -12,   -8}, {  -9,   -6}, {  -6,   -4}, {  -3,   -2}, {   0,    0},
        { -15,  -11}, { -12,   -9}, {  -9,   -7}, {  -6,   -5}, {  -3,   -3},
    },
    .mobilityKnight = {{-24, -20}, {-12, -10}, {-7, -6}, {-3, -3}, {0, 0}, {3, 2}, {5, 4}, {8, 6}, {10, 8}},
    .mobilityBishop = {
        { -29,  -29}, { -17,  -17}, { -12,  -12}, {  -9,   -9}, {  -5,   -5}, {  -3,   -3}, {   0,    0}, {   2,    2},
        {   5,    5}, {   7,    7}, {   9,    9}, {  10,   10}, {  12,   12}, {  14,   14}, {  16,   16},
    },
    .mobilityRook = {
        { -20,  -34}, { -12,  -20}, {  -8,  -14}, {  -6,  -10}, {  -4,   -6}, {  -2,   -3}, {   0,    0}, {   2,    3}, {   3,    5},
        {   4,    8}, {   6,   10}, {   7,   12}, {   8,   14}, {   9,   16}, {  10,   18}, {  11,   20}, {  12,   22},
    },
    .mobilityQueen = {
        { -17,  -28}, { -12,  -20}, { -10,  -16}, {  -9,  -14}, {  -7,  -12}, {  -6,  -10}, {  -5,   -8}, {  -4,   -7},
        {  -3,   -5}, {  -2,   -4}, {  -2,   -2}, {  -1,   -1}, {   0,    0}, {   1,    1}, {   1,    2}, {   2,    3},
        {   3,    4}, {   3,    5}, {   4,    6}, {   4,    7}, {   5,    8}, {   6,    9}, {   6,   10}, {   7,   11},
        {   7,   11}, {   8,   12}, {   8,   13}, {   9,   14}, {   9,   15}, {  10,   15}, {  10,   16},
    },
    .mobilityCardinal = {
        { -28,  -32}, { -19,  -22}, { -16,  -17}, { -13,  -14}, { -10,  -12}, {  -8,   -9}, {  -6,   -7}, {  -5,   -5},
        {  -3,   -3}, {  -1,   -2}, {   0,    0}, {   1,    2}, {   3,    3}, {   4,    4}, {   5,    6}, {   6,    7},
        {   8,    8}, {   9,   10}, {  10,   11}, {  11,   12}, {  12,   13}, {  13,   14}, {  14,   15},
    },
    .mobilityMarshal = {
        { -25,  -38}, { -17,  -26}, { -14,  -21}, { -11,  -17}, {  -9,  -14}, {  -7,  -11}, {  -6,   -9}, {  -4,   -6}, {  -3,   -4},
        {  -1,   -2}, {   0,    0}, {   1,    2}, {   2,    4}, {   4,    5}, {   5,    7}, {   6,    9}, {   7,   10}, {   8,   12},
        {   9,   13}, {  10,   14}, {  10,   16}, {  11,   17}, {  12,   18}, {  13,   20}, {  14,   21},
    },
    .bishopPair = {35, 45},
    .rookOpenFile = {25, 10},
    .rookHalfOpenFile = {12, 6},
    .marshalOpenFile = {15, 5},
    .marshalHalfOpenFile = {8, 4},
    .rookOnSeventh = {15, 25},
    .tropism = {{0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {2, 1}, {0, 0}, {3, 1}, {3, 1}},
    .cardinalVsPawnsOnly = {0, 50},
    .threatByPawn = {{0, 0}, {0, 0}, {-40, -30}, {-40, -30}, {-55, -40}, {-60, -45}, {0, 0}, {-60, -45}, {-60, -45}},
    .threatByMinor = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-25, -20}, {-35, -25}, {0, 0}, {-35, -25}, {-35, -25}},
    .kingAttackWeight = {{0, 0}, {0, 0}, {20, 2}, {20, 2}, {40, 4}, {80, 8}, {0, 0}, {70, 6}, {80, 8}},
    .kingAttackScale = {0, 0, 50, 75, 88, 94, 97, 99},
    .kingShield = {{12, 0}, {6, 0}, {-14, 0}},
    .kingFileNoOwnPawn = {-10, 0},
    .kingFileOpen = {-10, 0},
    .pawnDoubled = {-10, -20},
    .pawnIsolated = {-8, -12},
    .pawnBackward = {-6, -8},
    .pawnConnected = {{0, 0}, {4, 2}, {6, 4}, {8, 6}, {14, 10}, {22, 18}, {34, 28}, {0, 0}},
    .passedPawn = {{0, 0}, {2, 8}, {4, 12}, {10, 22}, {22, 40}, {40, 70}, {65, 110}, {0, 0}},
    .passedFreePath = {{0, 0}, {0, 0}, {1, 2}, {3, 6}, {6, 12}, {12, 24}, {22, 45}, {0, 0}},
    .passedOwnKingDistance = {{0, 0}, {0, 0}, {0, 0}, {0, -2}, {0, -4}, {0, -6}, {0, -8}, {0, 0}},
    .passedEnemyKingDistance = {{0, 0}, {0, 0}, {0, 0}, {0, 4}, {0, 8}, {0, 12}, {0, 16}, {0, 0}},
    .mopUpEdge = {0, 10},
    .mopUpKings = {0, 4},
    .mopUpCorner = {0, 12},
    .tempo = {15, 5},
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
