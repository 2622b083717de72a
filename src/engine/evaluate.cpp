// SPDX-License-Identifier: GPL-3.0-or-later
// The modern engine's static evaluation.
//
// Every term is summed per colour as a middlegame and an endgame value; the
// two are blended by the phase (the non-pawn material left on the board),
// scaled toward a draw when the side ahead lacks the material to win, and
// given from the side to move's view. The board's geometry (files, the
// squares ahead of a pawn, the king's zone, distances) is worked out at
// compile time; every weight comes from `weights`, read afresh at each call.
#include "engine/evaluate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/bitboard.h"
#include "engine/bitboard_detail.h"
#include "engine/weights.h"

namespace engine {
namespace {

constexpr Bitboard FileMask(int file) {
    Bitboard b = 0;
    for (int r = 0; r < kRanks; ++r) b |= SquareSet(MakeSquare(file, r));
    return b;
}

constexpr Bitboard RankMask(int rank) {
    Bitboard b = 0;
    for (int f = 0; f < kFiles; ++f) b |= SquareSet(MakeSquare(f, rank));
    return b;
}

constexpr Bitboard kFileA = FileMask(0);
constexpr Bitboard kFileJ = FileMask(kFiles - 1);

// The squares the pawns of one colour take on, all at once.
inline Bitboard PawnCaptures(Color c, Bitboard pawns) {
    if (c == kWhite) return (((pawns & ~kFileA) << 9) | ((pawns & ~kFileJ) << 11)) & kAllSquares;
    return ((pawns & ~kFileJ) >> 9) | ((pawns & ~kFileA) >> 11);
}

struct Geometry {
    Bitboard file[kFiles];
    Bitboard rank[kRanks];
    Bitboard adjacentFiles[kFiles];
    Bitboard ahead[2][kSquares];        // the squares in front on the same file
    Bitboard passedSpan[2][kSquares];   // in front on the same and the adjacent files
    Bitboard supportSpan[2][kSquares];  // the adjacent files, level with the square and behind
    Bitboard kingZone[2][kSquares];     // the king's square, its neighbours and one rank more ahead
    uint8_t distance[kSquares][kSquares];
    uint8_t relativeRank[2][kSquares];
    uint8_t half[2][kSquares];          // the index into a half-board piece-square table
    uint8_t centreDistance[kSquares];   // file and rank steps from the four central squares
    uint8_t squareColour[kSquares];
};

constexpr Geometry MakeGeometry() {
    Geometry g{};
    for (int f = 0; f < kFiles; ++f) {
        g.file[f] = FileMask(f);
        g.adjacentFiles[f] = (f > 0 ? FileMask(f - 1) : 0) | (f < kFiles - 1 ? FileMask(f + 1) : 0);
    }
    for (int r = 0; r < kRanks; ++r) g.rank[r] = RankMask(r);
    for (Square s = 0; s < kSquares; ++s) {
        const int f = FileOf(s), r = RankOf(s);
        for (int c = 0; c < 2; ++c) {
            const int forward = c == kWhite ? 1 : -1;
            const int rel = c == kWhite ? r : kRanks - 1 - r;
            g.relativeRank[c][s] = static_cast<uint8_t>(rel);
            g.half[c][s] = static_cast<uint8_t>(rel * 5 + (f < 5 ? f : kFiles - 1 - f));
            for (int rr = r + forward; rr >= 0 && rr < kRanks; rr += forward) {
                g.ahead[c][s] |= SquareSet(MakeSquare(f, rr));
                for (int ff = f - 1; ff <= f + 1; ++ff) {
                    if (ff >= 0 && ff < kFiles) g.passedSpan[c][s] |= SquareSet(MakeSquare(ff, rr));
                }
            }
            for (int rr = r; rr >= 0 && rr < kRanks; rr -= forward) {
                for (int ff = f - 1; ff <= f + 1; ff += 2) {
                    if (ff >= 0 && ff < kFiles) g.supportSpan[c][s] |= SquareSet(MakeSquare(ff, rr));
                }
            }
            for (int dr = -1; dr <= 2; ++dr) {
                for (int df = -1; df <= 1; ++df) {
                    const int zf = f + df, zr = r + dr * forward;
                    if (zf >= 0 && zf < kFiles && zr >= 0 && zr < kRanks) {
                        g.kingZone[c][s] |= SquareSet(MakeSquare(zf, zr));
                    }
                }
            }
        }
        for (Square t = 0; t < kSquares; ++t) {
            const int df = std::abs(FileOf(t) - f), dr = std::abs(RankOf(t) - r);
            g.distance[s][t] = static_cast<uint8_t>(df > dr ? df : dr);
        }
        g.centreDistance[s] = static_cast<uint8_t>((f < 5 ? 4 - f : f - 5) + (r < 4 ? 3 - r : r - 4));
        g.squareColour[s] = static_cast<uint8_t>((f + r) & 1);
    }
    return g;
}

// Filled before main() runs: the loops are too long for every compiler's
// constant evaluation.
const Geometry geo = MakeGeometry();

// The widest distance on the board, a1 to j8.
constexpr int kWidest = kFiles - 1;

// The number of squares in a set. The build targets processors without a
// population-count instruction, where the compiler's builtin is a library
// call; this is the same sum of bits, inline.
inline int Count64(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}
inline int SquareCount(Bitboard b) {
    return Count64(static_cast<uint64_t>(b)) + Count64(static_cast<uint64_t>(b >> 64));
}

struct Duo {
    int mg = 0;
    int eg = 0;
    void Add(const Pair& p) {
        mg += p.mg;
        eg += p.eg;
    }
    void Add(const Pair& p, int times) {
        mg += p.mg * times;
        eg += p.eg * times;
    }
};

const Pair* const pstOf[kPieceTypes] = {
    nullptr,          weights.pstPawn, weights.pstKnight, weights.pstBishop, weights.pstRook,
    weights.pstQueen, weights.pstKing, weights.pstCardinal, weights.pstMarshal,
};

const Pair* const mobilityOf[kPieceTypes] = {
    nullptr,
    nullptr,
    weights.mobilityKnight,
    weights.mobilityBishop,
    weights.mobilityRook,
    weights.mobilityQueen,
    nullptr,
    weights.mobilityCardinal,
    weights.mobilityMarshal,
};

constexpr PieceType kPieceKinds[] = {kKnight, kBishop, kRook, kQueen, kCardinal, kMarshal};

template <PieceType T>
inline Bitboard AttacksFrom(Square s, Bitboard occupied) {
    if constexpr (T == kKnight) return knightAttacks[s];
    if constexpr (T == kBishop) return detail::BishopAttacksInline(s, occupied);
    if constexpr (T == kRook) return detail::RookAttacksInline(s, occupied);
    if constexpr (T == kQueen) return detail::BishopAttacksInline(s, occupied) | detail::RookAttacksInline(s, occupied);
    if constexpr (T == kCardinal) return detail::BishopAttacksInline(s, occupied) | knightAttacks[s];
    if constexpr (T == kMarshal) return detail::RookAttacksInline(s, occupied) | knightAttacks[s];
    return 0;
}

// What the piece loop leaves for the terms that look at both sides.
struct Sides {
    Bitboard pawns[2];
    Bitboard pawnCaptures[2];
    Bitboard pieces[2];        // the men other than pawns and the king
    Bitboard minorAttacks[2];  // the squares each side's knights and bishops attack
    Square king[2];
    int phase = 0;
    int pieceMaterial[2] = {0, 0};  // the endgame values of the men other than pawns and kings
};

// What one side's pieces need to know of the board, and what they gather
// against the enemy king.
struct PieceContext {
    Color c;
    Bitboard occupied;
    Bitboard mobilityArea;
    Bitboard zone;  // the enemy king's
    int attackers = 0;
    Duo attack;
};

// Material, square, mobility, files and the attack on the enemy king of
// colour c's men of kind T.
template <PieceType T>
inline void ScoreKind(const Position& pos, PieceContext& pc, Sides& sd, Duo& us) {
    const Weights& w = weights;
    const Color c = pc.c;
    const Color enemy = ~c;
    Bitboard men = pos.Pieces(c, T);
    while (men) {
        const Square s = PopLowest(men);
        us.Add(w.material[T]);
        us.Add(pstOf[T][geo.half[c][s]]);
        sd.phase += w.phaseUnits[T];
        sd.pieceMaterial[c] += w.material[T].eg;

        const Bitboard reach = AttacksFrom<T>(s, pc.occupied);
        if constexpr (T == kKnight || T == kBishop) sd.minorAttacks[c] |= reach;
        us.Add(mobilityOf[T][SquareCount(reach & pc.mobilityArea)]);
        if (reach & pc.zone) {
            ++pc.attackers;
            pc.attack.Add(w.kingAttackWeight[T]);
        }
        us.Add(w.tropism[T], kWidest - geo.distance[s][sd.king[enemy]]);

        if constexpr (T == kRook || T == kMarshal) {
            const Bitboard file = geo.file[FileOf(s)];
            if (!(sd.pawns[c] & file)) {
                const bool open = !(sd.pawns[enemy] & file);
                if constexpr (T == kRook) {
                    us.Add(open ? w.rookOpenFile : w.rookHalfOpenFile);
                } else {
                    us.Add(open ? w.marshalOpenFile : w.marshalHalfOpenFile);
                }
            }
        }
        if constexpr (T == kRook) {
            if (geo.relativeRank[c][s] == kRanks - 2 &&
                ((sd.pawns[enemy] & geo.rank[c == kWhite ? kRanks - 2 : 1]) ||
                 geo.relativeRank[c][sd.king[enemy]] == kRanks - 1)) {
                us.Add(w.rookOnSeventh);
            }
        }
    }
}

// All of colour c's pieces (not its pawns or king); the attack on the enemy
// king goes to `them`.
void ScorePieces(const Position& pos, Color c, Sides& sd, Duo& us, Duo& them) {
    const Weights& w = weights;
    const Color enemy = ~c;
    PieceContext pc;
    pc.c = c;
    pc.occupied = pos.Occupied();
    pc.mobilityArea = ~(sd.pawns[c] | SquareSet(sd.king[c]) | sd.pawnCaptures[enemy]) & kAllSquares;
    pc.zone = geo.kingZone[enemy][sd.king[enemy]];
    if (sd.pieces[c]) {
        ScoreKind<kKnight>(pos, pc, sd, us);
        ScoreKind<kBishop>(pos, pc, sd, us);
        ScoreKind<kRook>(pos, pc, sd, us);
        ScoreKind<kQueen>(pos, pc, sd, us);
        ScoreKind<kCardinal>(pos, pc, sd, us);
        ScoreKind<kMarshal>(pos, pc, sd, us);
    }
    if (MoreThanOne(pos.Pieces(c, kBishop))) us.Add(w.bishopPair);

    // The attack on the enemy king grows faster than the number of men in it.
    const int scale = w.kingAttackScale[std::min(pc.attackers, 7)];
    them.mg -= pc.attack.mg * scale / 100;
    them.eg -= pc.attack.eg * scale / 100;
}

// Pawn structure and passed pawns of colour c.
void ScorePawns(const Position& pos, Color c, const Sides& sd, Duo& us) {
    const Weights& w = weights;
    const Color enemy = ~c;
    const Bitboard occupied = pos.Occupied();
    const int forward = c == kWhite ? kFiles : -kFiles;
    Bitboard men = sd.pawns[c];
    while (men) {
        const Square s = PopLowest(men);
        const int rank = geo.relativeRank[c][s];
        us.Add(w.material[kPawn]);
        us.Add(w.pstPawn[geo.half[c][s]]);

        const Bitboard ahead = geo.ahead[c][s];
        const bool doubled = (sd.pawns[c] & ahead) != 0;
        if (doubled) us.Add(w.pawnDoubled);

        const Square stop = s + forward;
        const bool defended = Has(sd.pawnCaptures[c], s);
        const bool phalanx = (sd.pawns[c] & geo.adjacentFiles[FileOf(s)] & geo.rank[RankOf(s)]) != 0;
        if (defended || phalanx) {
            us.Add(w.pawnConnected[rank]);
        } else if (!(sd.pawns[c] & geo.adjacentFiles[FileOf(s)])) {
            us.Add(w.pawnIsolated);
        } else if (!(sd.pawns[c] & geo.supportSpan[c][s]) && Has(sd.pawnCaptures[enemy], stop)) {
            us.Add(w.pawnBackward);
        }

        // Of pawns one behind the other only the front one can be passed.
        if (!doubled && !(sd.pawns[enemy] & geo.passedSpan[c][s])) {
            us.Add(w.passedPawn[rank]);
            if (!(occupied & ahead)) us.Add(w.passedFreePath[rank]);
            us.Add(w.passedOwnKingDistance[rank], geo.distance[stop][sd.king[c]]);
            us.Add(w.passedEnemyKingDistance[rank], geo.distance[stop][sd.king[enemy]]);
        }
    }
}

// The king's square, its pawn shield and the files open toward it.
void ScoreKing(Color c, const Sides& sd, Duo& us) {
    const Weights& w = weights;
    const Square k = sd.king[c];
    us.Add(w.pstKing[geo.half[c][k]]);
    const int kingFile = FileOf(k);
    const Square oneAhead = k + (c == kWhite ? kFiles : -kFiles);
    const Square twoAhead = oneAhead + (c == kWhite ? kFiles : -kFiles);
    for (int f = std::max(0, kingFile - 1); f <= std::min(kFiles - 1, kingFile + 1); ++f) {
        const Bitboard file = geo.file[f];
        const Bitboard own = sd.pawns[c] & file;
        if (!own) {
            us.Add(w.kingFileNoOwnPawn);
            if (!(sd.pawns[~c] & file)) us.Add(w.kingFileOpen);
        }
        const int df = f - kingFile;
        if (oneAhead >= 0 && oneAhead < kSquares && Has(own, oneAhead + df)) {
            us.Add(w.kingShield[0]);
        } else if (twoAhead >= 0 && twoAhead < kSquares && Has(own, twoAhead + df)) {
            us.Add(w.kingShield[1]);
        } else {
            us.Add(w.kingShield[2]);
        }
    }
}

// Men of each side that an enemy pawn or minor piece attacks.
void ScoreThreats(const Position& pos, Color c, const Sides& sd, Duo& us) {
    const Weights& w = weights;
    const Color enemy = ~c;
    const Bitboard byPawn = sd.pieces[c] & sd.pawnCaptures[enemy];
    const Bitboard byMinor =
        sd.pieces[c] & ~pos.Pieces(kKnight) & ~pos.Pieces(kBishop) & sd.minorAttacks[enemy];
    if (!(byPawn | byMinor)) return;
    for (PieceType t : kPieceKinds) {
        const Bitboard men = pos.Pieces(c, t);
        if (byPawn & men) us.Add(w.threatByPawn[t], SquareCount(byPawn & men));
        if (byMinor & men) us.Add(w.threatByMinor[t], SquareCount(byMinor & men));
    }
}

// Endings against a bare king: drive it to the edge and bring the kings
// together, to a corner of the bishop's colour with bishop and knight. A
// cardinal against a side with no piece left gets its own bonus: unlike any
// minor it mates alone and stops pawns from both wings.
void ScoreLoneKing(const Position& pos, Color c, const Sides& sd, Duo& us) {
    const Weights& w = weights;
    const Color enemy = ~c;
    if (sd.pieces[enemy]) return;
    if (pos.Pieces(c, kCardinal)) us.Add(w.cardinalVsPawnsOnly);
    if (sd.pawns[enemy] || !sd.pieces[c]) return;
    const Square lone = sd.king[enemy];
    us.Add(w.mopUpEdge, geo.centreDistance[lone]);
    us.Add(w.mopUpKings, kWidest - geo.distance[lone][sd.king[c]]);
    if (!sd.pawns[c] && pos.NonPawnCount(c) == 2 && pos.Count(c, kBishop) == 1 && pos.Count(c, kKnight) == 1) {
        const int colour = geo.squareColour[LowestSquare(pos.Pieces(c, kBishop))];
        const Square corners[2][2] = {{MakeSquare(0, 0), MakeSquare(kFiles - 1, kRanks - 1)},
                                      {MakeSquare(kFiles - 1, 0), MakeSquare(0, kRanks - 1)}};
        const Square* right = corners[geo.squareColour[corners[0][0]] == colour ? 0 : 1];
        const int near = std::min(geo.distance[lone][right[0]], geo.distance[lone][right[1]]);
        us.Add(w.mopUpCorner, kWidest - near);
    }
}

// The share, in 64ths, that the side ahead keeps of its score.
int DrawScale(const Position& pos, Color strong, const Sides& sd) {
    const Weights& w = weights;
    const Color weak = ~strong;
    const int bishopValue = w.material[kBishop].eg;
    if (!sd.pawns[strong]) {
        const int pieces = pos.NonPawnCount(strong);
        const bool onlyKnights = pos.Count(strong, kKnight) == pieces;
        // A minor piece or less, or two knights, mates nothing.
        if (sd.pieceMaterial[strong] <= bishopValue || (onlyKnights && pieces <= 2)) return w.scaleCannotWin;
        if (sd.pieceMaterial[strong] - sd.pieceMaterial[weak] <= bishopValue) return w.scaleSmallEdgeNoPawns;
    }
    if (pos.Count(strong, kBishop) == 1 && pos.Count(weak, kBishop) == 1) {
        const int a = geo.squareColour[LowestSquare(pos.Pieces(strong, kBishop))];
        const int b = geo.squareColour[LowestSquare(pos.Pieces(weak, kBishop))];
        if (a != b) {
            const bool bishopsAlone = pos.NonPawnCount(strong) == 1 && pos.NonPawnCount(weak) == 1;
            return bishopsAlone ? w.scaleOppositeBishops : w.scaleOppositeBishopsWithPieces;
        }
    }
    return 64;
}

}  // namespace

Score Evaluate(const Position& pos) {
    const Weights& w = weights;
    Sides sd;
    for (int c = 0; c < 2; ++c) {
        sd.pawns[c] = pos.Pieces(static_cast<Color>(c), kPawn);
        sd.pawnCaptures[c] = PawnCaptures(static_cast<Color>(c), sd.pawns[c]);
        sd.minorAttacks[c] = 0;
        sd.king[c] = pos.KingSquare(static_cast<Color>(c));
        sd.pieces[c] = pos.Pieces(static_cast<Color>(c)) & ~sd.pawns[c] & ~SquareSet(sd.king[c]);
    }

    Duo side[2];
    ScorePieces(pos, kWhite, sd, side[kWhite], side[kBlack]);
    ScorePieces(pos, kBlack, sd, side[kBlack], side[kWhite]);
    for (Color c : {kWhite, kBlack}) {
        ScorePawns(pos, c, sd, side[c]);
        ScoreKing(c, sd, side[c]);
        ScoreThreats(pos, c, sd, side[c]);
        ScoreLoneKing(pos, c, sd, side[c]);
    }
    side[pos.SideToMove()].Add(w.tempo);

    const int full = 2 * (2 * w.phaseUnits[kKnight] + 2 * w.phaseUnits[kBishop] + 2 * w.phaseUnits[kRook] +
                          w.phaseUnits[kQueen] + w.phaseUnits[kCardinal] + w.phaseUnits[kMarshal]);
    const int phase = std::clamp(sd.phase, 0, full);
    const int mg = side[kWhite].mg - side[kBlack].mg;
    const int eg = side[kWhite].eg - side[kBlack].eg;
    int score = full > 0 ? (mg * phase + eg * (full - phase)) / full : eg;

    if (score != 0) {
        const Color strong = score > 0 ? kWhite : kBlack;
        // Only a side without pawns, or bishops on both sides, can be scaled.
        if (!sd.pawns[strong] || (pos.Pieces(strong, kBishop) && pos.Pieces(~strong, kBishop))) {
            score = score * DrawScale(pos, strong, sd) / 64;
        }
    }

    score = std::clamp(score, -kMateBound + 1, kMateBound - 1);
    return pos.SideToMove() == kWhite ? score : -score;
}

}  // namespace engine
