// SPDX-License-Identifier: GPL-3.0-or-later
// Every number the modern evaluation weighs a position by, in one table.
//
// The table is a plain aggregate of named groups: most groups are pairs of a
// middlegame and an endgame value (in centipawns), a few are plain integers
// (the phase units of each kind and the scale factors toward a draw). The
// evaluation reads the one global instance, `weights`, directly, so a tuning
// tool can change it in place between evaluations and see the effect at
// once (the search never writes it, so threads may share it).
//
// The text of the table in weights.cpp stands between two marker lines and
// has exactly the form PrintWeights writes: a tuning tool changes the
// numbers in memory, prints the table and puts the print in place of the
// old text. The group list below (weightGroups) is what lets a tool walk the
// table as named runs of integers without knowing its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct Pair {
    int32_t mg;
    int32_t eg;
};

// Piece-square tables cover half the board: five files by eight ranks, seen
// from the owner's side (rank 1 is the owner's back rank) and mirrored about
// the line between the e- and f-files. Entry rank * 5 + file, files a..e.
constexpr int kHalfBoard = 40;

struct Weights {
    Pair material[9];  // by PieceType

    Pair pstPawn[kHalfBoard];
    Pair pstKnight[kHalfBoard];
    Pair pstBishop[kHalfBoard];
    Pair pstRook[kHalfBoard];
    Pair pstQueen[kHalfBoard];
    Pair pstKing[kHalfBoard];
    Pair pstCardinal[kHalfBoard];
    Pair pstMarshal[kHalfBoard];

    // By the number of attacked squares that hold no own pawn or king and
    // that no enemy pawn attacks.
    Pair mobilityKnight[9];
    Pair mobilityBishop[15];
    Pair mobilityRook[17];
    Pair mobilityQueen[31];
    Pair mobilityCardinal[23];
    Pair mobilityMarshal[25];

    Pair bishopPair;
    Pair rookOpenFile;
    Pair rookHalfOpenFile;
    Pair marshalOpenFile;
    Pair marshalHalfOpenFile;
    Pair rookOnSeventh;
    Pair tropism[9];             // by PieceType, per step nearer the enemy king
    Pair cardinalVsPawnsOnly;    // a cardinal when the enemy has no piece left
    Pair threatByPawn[9];        // by PieceType of the man an enemy pawn attacks
    Pair threatByMinor[9];       // by PieceType of the man an enemy knight or bishop attacks

    Pair kingAttackWeight[9];    // by PieceType of a man reaching the enemy king's zone
    int32_t kingAttackScale[8];  // percent of the summed weights, by the number of such men
    Pair kingShield[3];          // per file beside the king: own pawn one ahead, two ahead, none there
    Pair kingFileNoOwnPawn;
    Pair kingFileOpen;

    Pair pawnDoubled;
    Pair pawnIsolated;
    Pair pawnBackward;
    Pair pawnConnected[8];            // by relative rank
    Pair passedPawn[8];               // by relative rank
    Pair passedFreePath[8];           // by relative rank, nothing on the squares ahead
    Pair passedOwnKingDistance[8];    // by relative rank, per step from the square ahead
    Pair passedEnemyKingDistance[8];  // by relative rank, per step from the square ahead

    Pair mopUpEdge;    // per step the lone king stands from the centre
    Pair mopUpKings;   // per step the two kings are nearer than the widest distance
    Pair mopUpCorner;  // bishop and knight: per step nearer a corner of the bishop's colour
    Pair tempo;

    int32_t phaseUnits[9];  // by PieceType: the phase is the sum over both sides' men
    // Scale factors, in 64ths, for the side ahead when its material cannot
    // or can hardly force a win.
    int32_t scaleCannotWin;
    int32_t scaleSmallEdgeNoPawns;
    int32_t scaleOppositeBishops;
    int32_t scaleOppositeBishopsWithPieces;
};

extern Weights weights;

// The committed values (a copy of what `weights` starts as).
extern const Weights kDefaultWeights;

// One named group of the table: `entries` values of one or two integers
// each, at `offset` bytes into Weights. A group that is no array is written
// without braces around it as a whole.
struct WeightGroup {
    const char* name;
    std::size_t offset;
    int entries;
    bool pairs;
    bool array;
    int perRow;  // entries on one line when the group needs more than one
};

extern const WeightGroup weightGroups[];
extern const int weightGroupCount;

// The integers of a group, 2 * entries of them for pairs (mg, eg, mg, ...).
int32_t* GroupValues(Weights& w, const WeightGroup& group);
const int32_t* GroupValues(const Weights& w, const WeightGroup& group);
int GroupValueCount(const WeightGroup& group);

// The marker lines around the table's text in weights.cpp.
extern const char kWeightsBegin[];
extern const char kWeightsEnd[];

// The table's text, from the begin marker line to the end marker line, both
// included, each line closed by a newline.
std::string PrintWeights(const Weights& w);

// Reads a table in the form PrintWeights writes (a whole weights.cpp will
// do: the text before the begin marker is skipped) into `w`. False, with `w`
// unchanged and the reason in `error`, when a group is missing or short.
bool ParseWeights(const std::string& text, Weights& w, std::string* error = nullptr);

// `source` (the text of weights.cpp) with the table between its markers
// replaced by PrintWeights(w); empty when the markers are not found.
std::string ReplaceWeights(const std::string& source, const Weights& w);

}  // namespace engine
