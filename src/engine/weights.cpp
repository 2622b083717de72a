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
    .material = {{0, 0}, {78, 95}, {300, 300}, {345, 355}, {460, 495}, {935, 970}, {0, 0}, {865, 885}, {885, 920}},
    .pstPawn = {
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
        {   0,   -8}, {   0,   -8}, {   0,   -8}, {   0,   -8}, {   0,   -8},
        {  -2,   -4}, {   0,   -4}, {   2,   -4}, {   6,   -4}, {  10,   -4},
        {  -4,    4}, {   0,    4}, {   4,    4}, {  12,    4}, {  20,    4},
        {  -4,   16}, {   0,   16}, {   4,   16}, {  12,   16}, {  20,   16},
        {   6,   32}, {   8,   32}, {  10,   32}, {  14,   32}, {  18,   32},
        {  20,   52}, {  20,   52}, {  20,   52}, {  20,   52}, {  20,   52},
        {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    },
    .pstKnight = {
        { -56,  -40}, { -46,  -32}, { -36,  -24}, { -26,  -16}, { -16,   -8},
        { -44,  -32}, { -34,  -24}, { -24,  -16}, { -14,   -8}, {  -4,    0},
        { -32,  -24}, { -22,  -16}, { -12,   -8}, {  -2,    0}, {   8,    8},
        { -20,  -16}, { -10,   -8}, {   0,    0}, {  10,    8}, {  20,   16},
        { -20,  -16}, { -10,   -8}, {   0,    0}, {  10,    8}, {  20,   16},
        { -32,  -24}, { -22,  -16}, { -12,   -8}, {  -2,    0}, {   8,    8},
        { -44,  -32}, { -34,  -24}, { -24,  -16}, { -14,   -8}, {  -4,    0},
        { -56,  -40}, { -46,  -32}, { -36,  -24}, { -26,  -16}, { -16,   -8},
    },
    .pstBishop = {
        { -30,  -20}, { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4},
        { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0},
        { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0}, {   6,    4},
        { -12,   -8}, {  -6,   -4}, {   0,    0}, {   6,    4}, {  12,    8},
        { -12,   -8}, {  -6,   -4}, {   0,    0}, {   6,    4}, {  12,    8},
        { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0}, {   6,    4},
        { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0},
        { -30,  -20}, { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4},
    },
    .pstRook = {
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
        {   8,   12}, {  12,   12}, {  16,   12}, {  20,   12}, {  22,   12},
        {  -8,    0}, {  -4,    0}, {   0,    0}, {   4,    0}, {   6,    0},
    },
    .pstQueen = {
        { -16,  -30}, { -14,  -24}, { -12,  -18}, { -10,  -12}, {  -8,   -6},
        { -12,  -24}, { -10,  -18}, {  -8,  -12}, {  -6,   -6}, {  -4,    0},
        {  -8,  -18}, {  -6,  -12}, {  -4,   -6}, {  -2,    0}, {   0,    6},
        {  -4,  -12}, {  -2,   -6}, {   0,    0}, {   2,    6}, {   4,   12},
        {  -4,  -12}, {  -2,   -6}, {   0,    0}, {   2,    6}, {   4,   12},
        {  -8,  -18}, {  -6,  -12}, {  -4,   -6}, {  -2,    0}, {   0,    6},
        { -12,  -24}, { -10,  -18}, {  -8,  -12}, {  -6,   -6}, {  -4,    0},
        { -16,  -30}, { -14,  -24}, { -12,  -18}, { -10,  -12}, {  -8,   -6},
    },
    .pstKing = {
        {  20,  -92}, {  40,  -72}, {  40,  -52}, {  10,  -32}, { -10,  -12},
        {  10,  -68}, {  20,  -48}, {  16,  -28}, { -10,   -8}, { -30,   12},
        { -40,  -44}, { -40,  -24}, { -40,   -4}, { -40,   16}, { -40,   36},
        { -60,  -20}, { -60,    0}, { -60,   20}, { -60,   40}, { -60,   60},
        { -80,  -20}, { -80,    0}, { -80,   20}, { -80,   40}, { -80,   60},
        {-100,  -44}, {-100,  -24}, {-100,   -4}, {-100,   16}, {-100,   36},
        {-120,  -68}, {-120,  -48}, {-120,  -28}, {-120,   -8}, {-120,   12},
        {-140,  -92}, {-140,  -72}, {-140,  -52}, {-140,  -32}, {-140,  -12},
    },
    .pstCardinal = {
        { -40,  -26}, { -32,  -20}, { -24,  -14}, { -16,   -8}, {  -8,   -2},
        { -32,  -20}, { -24,  -14}, { -16,   -8}, {  -8,   -2}, {   0,    4},
        { -24,  -14}, { -16,   -8}, {  -8,   -2}, {   0,    4}, {   8,   10},
        { -16,   -8}, {  -8,   -2}, {   0,    4}, {   8,   10}, {  16,   16},
        { -16,   -8}, {  -8,   -2}, {   0,    4}, {   8,   10}, {  16,   16},
        { -24,  -14}, { -16,   -8}, {  -8,   -2}, {   0,    4}, {   8,   10},
        { -32,  -20}, { -24,  -14}, { -16,   -8}, {  -8,   -2}, {   0,    4},
        { -40,  -26}, { -32,  -20}, { -24,  -14}, { -16,   -8}, {  -8,   -2},
    },
    .pstMarshal = {
        { -30,  -22}, { -24,  -18}, { -18,  -14}, { -12,  -10}, {  -6,   -6},
        { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0},
        { -18,  -10}, { -12,   -6}, {  -6,   -2}, {   0,    2}, {   6,    6},
        { -12,   -4}, {  -6,    0}, {   0,    4}, {   6,    8}, {  12,   12},
        { -12,   -4}, {  -6,    0}, {   0,    4}, {   6,    8}, {  12,   12},
        { -18,  -10}, { -12,   -6}, {  -6,   -2}, {   0,    2}, {   6,    6},
        { -24,  -16}, { -18,  -12}, { -12,   -8}, {  -6,   -4}, {   0,    0},
        { -30,  -22}, { -24,  -18}, { -18,  -14}, { -12,  -10}, {  -6,   -6},
    },
    .mobilityKnight = {{-48, -40}, {-24, -20}, {-14, -12}, {-6, -6}, {0, 0}, {6, 4}, {10, 8}, {16, 12}, {20, 16}},
    .mobilityBishop = {
        { -58,  -58}, { -34,  -34}, { -24,  -24}, { -18,  -18}, { -10,  -10}, {  -6,   -6}, {   0,    0}, {   4,    4},
        {  10,   10}, {  14,   14}, {  18,   18}, {  20,   20}, {  24,   24}, {  28,   28}, {  32,   32},
    },
    .mobilityRook = {
        { -40,  -68}, { -24,  -40}, { -16,  -28}, { -12,  -20}, {  -8,  -12}, {  -4,   -6}, {   0,    0}, {   4,    6}, {   6,   10},
        {   8,   16}, {  12,   20}, {  14,   24}, {  16,   28}, {  18,   32}, {  20,   36}, {  22,   40}, {  24,   44},
    },
    .mobilityQueen = {
        { -34,  -56}, { -24,  -40}, { -20,  -32}, { -18,  -28}, { -14,  -24}, { -12,  -20}, { -10,  -16}, {  -8,  -14},
        {  -6,  -10}, {  -4,   -8}, {  -4,   -4}, {  -2,   -2}, {   0,    0}, {   2,    2}, {   2,    4}, {   4,    6},
        {   6,    8}, {   6,   10}, {   8,   12}, {   8,   14}, {  10,   16}, {  12,   18}, {  12,   20}, {  14,   22},
        {  14,   22}, {  16,   24}, {  16,   26}, {  18,   28}, {  18,   30}, {  20,   30}, {  20,   32},
    },
    .mobilityCardinal = {
        { -56,  -64}, { -38,  -44}, { -32,  -34}, { -26,  -28}, { -20,  -24}, { -16,  -18}, { -12,  -14}, { -10,  -10},
        {  -6,   -6}, {  -2,   -4}, {   0,    0}, {   2,    4}, {   6,    6}, {   8,    8}, {  10,   12}, {  12,   14},
        {  16,   16}, {  18,   20}, {  20,   22}, {  22,   24}, {  24,   26}, {  26,   28}, {  28,   30},
    },
    .mobilityMarshal = {
        { -50,  -76}, { -34,  -52}, { -28,  -42}, { -22,  -34}, { -18,  -28}, { -14,  -22}, { -12,  -18}, {  -8,  -12}, {  -6,   -8},
        {  -2,   -4}, {   0,    0}, {   2,    4}, {   4,    8}, {   8,   10}, {  10,   14}, {  12,   18}, {  14,   20}, {  16,   24},
        {  18,   26}, {  20,   28}, {  20,   32}, {  22,   34}, {  24,   36}, {  26,   40}, {  28,   42},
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
