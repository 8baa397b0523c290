// King-safety term of the evaluation.
//
// Each king is judged by how strongly the opponent attacks the squares around
// it (its "zone") and the centre, by the pawns of its shield and by its key
// pawn. The amounts are looked up in kingDangerTable, which grows with the
// number of attacks and levels off at 32. The terms are defined inline for
// evaluate(); the table lives in king_safety.cpp.
#pragma once

#include <cstdint>

#include "eval/attack_sums.h"
#include "position/position.h"
#include "position/types.h"

constexpr int32_t KingDangerEntries = 240;
extern const int32_t kingDangerTable[KingDangerEntries];

// kingDangerTable[index] with the index limited to the table. Attack sums stay
// far below the table's end with a normal set of pieces, but a board crowded
// with promoted pieces can go past it; every entry from 80 on is the same (32),
// so an index beyond the end means the last entry. (Attack counts are never
// negative, so the lower bound only keeps the look-up inside the table.)
inline int32_t kingDanger(int32_t index) {
    if (index >= KingDangerEntries) index = KingDangerEntries - 1;
    if (index < 0) index = 0;
    return kingDangerTable[index];
}

namespace king_safety_detail {

constexpr SquareSet squareBit(int32_t file, int32_t rank) {
    return SquareSet{1} << squareOf(file, rank);
}

// The pawns that matter to a king on one wing: its shield (the pawns that
// cover it) and its key pawn (the knight's-file pawn on its first two
// squares).
struct WingPawns {
    SquareSet shield;
    SquareSet keyPawn;
};

// Everything that differs between the two kings: their wings and the first
// rank of their zones (ranks 1 to 4 for white, 5 to 8 for black).
struct KingHome {
    WingPawns queenside;
    WingPawns kingside;
    int32_t zoneFirstRank;
};

constexpr KingHome Homes[2] = {
    // White: shields a2 a3 b2 b3 c2 c4 and f2 f4 g2 g3 h2 h3; key pawns
    // b2/b3 and g2/g3.
    {{squareBit(0, 1) | squareBit(0, 2) | squareBit(1, 1) | squareBit(1, 2) | squareBit(2, 1) |
          squareBit(2, 3),
      squareBit(1, 1) | squareBit(1, 2)},
     {squareBit(5, 1) | squareBit(5, 3) | squareBit(6, 1) | squareBit(6, 2) | squareBit(7, 1) |
          squareBit(7, 2),
      squareBit(6, 1) | squareBit(6, 2)},
     0},
    // Black: shields a7 a6 b7 b6 c7 c5 and f7 f5 g7 g6 h7 h6; key pawns
    // b7/b6 and g7/g6.
    {{squareBit(0, 6) | squareBit(0, 5) | squareBit(1, 6) | squareBit(1, 5) | squareBit(2, 6) |
          squareBit(2, 4),
      squareBit(1, 6) | squareBit(1, 5)},
     {squareBit(5, 6) | squareBit(5, 4) | squareBit(6, 6) | squareBit(6, 5) | squareBit(7, 6) |
          squareBit(7, 5),
      squareBit(6, 6) | squareBit(6, 5)},
     4},
};

// Only a king whose opponent keeps more material than this is judged at all.
constexpr int32_t KingSafetyMaterial = 1600;

// Sum of the attack counts over three files from firstFile and four ranks
// from firstRank.
inline int32_t zoneAttacks(const int16_t* attacks, int32_t firstFile, int32_t firstRank) {
    const int16_t* first = attacks + squareOf(firstFile, firstRank);
    return foldLanes(fourCounts(first) + fourCounts(first + 8) + fourCounts(first + 16));
}

inline int32_t missingKeyPawn(SquareSet pawns, const WingPawns& wing) {
    return (pawns & wing.keyPawn) == 0;
}

inline int32_t shieldCount(SquareSet pawns, const WingPawns& wing) {
    return countSquares(pawns & wing.shield);
}

// A king in the corner (files a, b or g, h): its zone takes a quarter of the
// opponent's centre control.
inline int32_t cornerDanger(const int16_t* attacks, int32_t zoneFirstFile, int32_t zoneFirstRank,
                            int32_t opponentCentre, SquareSet pawns, const WingPawns& wing) {
    const int32_t zone = zoneAttacks(attacks, zoneFirstFile, zoneFirstRank) + opponentCentre / 4;
    return 6 * missingKeyPawn(pawns, wing) + kingDanger(zone) + 12 - 3 * shieldCount(pawns, wing);
}

// A king on the c- or f-file: its zone takes a sixth of the opponent's centre
// control, and half of that control counts once more on its own.
inline int32_t bishopFileDanger(const int16_t* attacks, int32_t zoneFirstFile,
                                int32_t zoneFirstRank, int32_t opponentCentre, SquareSet pawns,
                                const WingPawns& wing) {
    const int32_t zone = zoneAttacks(attacks, zoneFirstFile, zoneFirstRank) + opponentCentre / 6;
    return 4 * missingKeyPawn(pawns, wing) + kingDanger(zone) + kingDanger(opponentCentre / 2) -
           2 * shieldCount(pawns, wing) + 8;
}

// What the position of the king of `colour` costs that side (usually >= 0).
// opponentCentre is the opponent's centre control. Zero unless the opponent
// has more than 1600 of material.
template <Colour colour>
inline int32_t kingDangerOf(const Position& position, int32_t opponentCentre) {
    constexpr Colour opponent = opponentOf(colour);
    constexpr const KingHome& home = Homes[colour];
    if (position.material[opponent] <= KingSafetyMaterial) return 0;
    const int16_t* attacks = attackCounts(position)[opponent];
    const SquareSet pawns = position.byType[Pawn] & position.byColour[colour];
    const int32_t rank = home.zoneFirstRank;
    switch (fileOf(position.kingSquare[colour])) {
        case 0:
        case 1:
            return cornerDanger(attacks, 0, rank, opponentCentre, pawns, home.queenside);
        case 2:
            return bishopFileDanger(attacks, 1, rank, opponentCentre, pawns, home.queenside);
        case 3:
        case 4:
            return kingDanger(opponentCentre);
        case 5:
            return bishopFileDanger(attacks, 4, rank, opponentCentre, pawns, home.kingside);
        default:
            return cornerDanger(attacks, 5, rank, opponentCentre, pawns, home.kingside);
    }
}

}  // namespace king_safety_detail

// Safety of the white king, H, from white's point of view (a penalty, usually
// <= 0). blackCentre is black's centre control.
inline int32_t whiteKingSafety(const Position& position, int32_t blackCentre) {
    return -king_safety_detail::kingDangerOf<White>(position, blackCentre);
}

// Safety of the black king, J, from white's point of view (usually >= 0: the
// mirror image of whiteKingSafety with the opposite sign). whiteCentre is
// white's centre control.
inline int32_t blackKingSafety(const Position& position, int32_t whiteCentre) {
    return king_safety_detail::kingDangerOf<Black>(position, whiteCentre);
}
