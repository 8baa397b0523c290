// King-safety term of the evaluation.
//
// Each king is judged by how strongly the opponent attacks the squares around
// it (its "zone") and the centre, by the pawns of its shield and by its key
// pawn. The amounts are looked up in kingDangerTable, which grows with the
// number of attacks and levels off at 32. The terms are defined inline for
// evaluate(); the table lives in king_safety.cpp.
#pragma once

#include <cstdint>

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

// Shield squares: the pawns of the king's wing that cover it.
constexpr SquareSet WhiteQueensideShield = squareBit(0, 1) | squareBit(0, 2) | squareBit(1, 1) |
                                           squareBit(1, 2) | squareBit(2, 1) | squareBit(2, 3);
constexpr SquareSet WhiteKingsideShield = squareBit(5, 1) | squareBit(5, 3) | squareBit(6, 1) |
                                          squareBit(6, 2) | squareBit(7, 1) | squareBit(7, 2);
constexpr SquareSet BlackQueensideShield = squareBit(0, 6) | squareBit(0, 5) | squareBit(1, 6) |
                                           squareBit(1, 5) | squareBit(2, 6) | squareBit(2, 4);
constexpr SquareSet BlackKingsideShield = squareBit(5, 6) | squareBit(5, 4) | squareBit(6, 6) |
                                          squareBit(6, 5) | squareBit(7, 6) | squareBit(7, 5);

// Key pawns: the knight's-file pawn on its first two squares.
constexpr SquareSet WhiteQueensideKeyPawn = squareBit(1, 1) | squareBit(1, 2);
constexpr SquareSet WhiteKingsideKeyPawn = squareBit(6, 1) | squareBit(6, 2);
constexpr SquareSet BlackQueensideKeyPawn = squareBit(1, 6) | squareBit(1, 5);
constexpr SquareSet BlackKingsideKeyPawn = squareBit(6, 6) | squareBit(6, 5);

// Only a king whose opponent keeps more material than this is judged at all.
constexpr int32_t KingSafetyMaterial = 1600;

// Sum of the attack counts over three files from firstFile and four ranks
// from firstRank.
inline int32_t zoneAttacks(const int16_t* attacks, int32_t firstFile, int32_t firstRank) {
    int32_t sum = 0;
    for (int32_t file = firstFile; file < firstFile + 3; ++file) {
        const int16_t* column = attacks + squareOf(file, firstRank);
        sum += column[0] + column[1] + column[2] + column[3];
    }
    return sum;
}

inline int32_t missing(SquareSet pawns, SquareSet keyPawn) {
    return (pawns & keyPawn) == 0;
}

}  // namespace king_safety_detail

// Safety of the white king, H, from white's point of view (a penalty, usually
// <= 0). blackCentre is black's centre control. Zero unless black has more
// than 1600 of material.
inline int32_t whiteKingSafety(const Position& position, int32_t blackCentre) {
    using namespace king_safety_detail;
    if (position.material[Black] <= KingSafetyMaterial) return 0;
    const int16_t* blackAttacks = position.attackCount[Black];
    const SquareSet pawns = position.byType[Pawn] & position.byColour[White];
    switch (fileOf(position.kingSquare[White])) {
        case 0:
        case 1: {
            const int32_t zone = zoneAttacks(blackAttacks, 0, 0) + blackCentre / 4;
            return -6 * missing(pawns, WhiteQueensideKeyPawn) - kingDanger(zone) - 12 +
                   3 * countSquares(pawns & WhiteQueensideShield);
        }
        case 2: {
            const int32_t zone = zoneAttacks(blackAttacks, 1, 0) + blackCentre / 6;
            return -4 * missing(pawns, WhiteQueensideKeyPawn) - kingDanger(zone) -
                   kingDanger(blackCentre / 2) + 2 * countSquares(pawns & WhiteQueensideShield) - 8;
        }
        case 3:
        case 4:
            return -kingDanger(blackCentre);
        case 5: {
            const int32_t zone = zoneAttacks(blackAttacks, 4, 0) + blackCentre / 6;
            return -4 * missing(pawns, WhiteKingsideKeyPawn) - kingDanger(zone) -
                   kingDanger(blackCentre / 2) + 2 * countSquares(pawns & WhiteKingsideShield) - 8;
        }
        default: {
            const int32_t zone = zoneAttacks(blackAttacks, 5, 0) + blackCentre / 4;
            return -6 * missing(pawns, WhiteKingsideKeyPawn) - kingDanger(zone) - 12 +
                   3 * countSquares(pawns & WhiteKingsideShield);
        }
    }
}

// Safety of the black king, J, from white's point of view (usually >= 0: the
// mirror image of whiteKingSafety with the opposite sign). whiteCentre is
// white's centre control. Zero unless white has more than 1600 of material.
inline int32_t blackKingSafety(const Position& position, int32_t whiteCentre) {
    using namespace king_safety_detail;
    if (position.material[White] <= KingSafetyMaterial) return 0;
    const int16_t* whiteAttacks = position.attackCount[White];
    const SquareSet pawns = position.byType[Pawn] & position.byColour[Black];
    switch (fileOf(position.kingSquare[Black])) {
        case 0:
        case 1: {
            const int32_t zone = zoneAttacks(whiteAttacks, 0, 4) + whiteCentre / 4;
            return kingDanger(zone) + 6 * missing(pawns, BlackQueensideKeyPawn) + 12 -
                   3 * countSquares(pawns & BlackQueensideShield);
        }
        case 2: {
            const int32_t zone = zoneAttacks(whiteAttacks, 1, 4) + whiteCentre / 6;
            return kingDanger(zone) + kingDanger(whiteCentre / 2) +
                   4 * missing(pawns, BlackQueensideKeyPawn) -
                   2 * countSquares(pawns & BlackQueensideShield) + 8;
        }
        case 3:
        case 4:
            return kingDanger(whiteCentre);
        case 5: {
            const int32_t zone = zoneAttacks(whiteAttacks, 4, 4) + whiteCentre / 6;
            return kingDanger(zone) + kingDanger(whiteCentre / 2) +
                   4 * missing(pawns, BlackKingsideKeyPawn) -
                   2 * countSquares(pawns & BlackKingsideShield) + 8;
        }
        default: {
            const int32_t zone = zoneAttacks(whiteAttacks, 5, 4) + whiteCentre / 4;
            return kingDanger(zone) + 6 * missing(pawns, BlackKingsideKeyPawn) + 12 -
                   3 * countSquares(pawns & BlackKingsideShield);
        }
    }
}
