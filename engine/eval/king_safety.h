// King-safety term of the evaluation.
//
// Each king is judged by how strongly the opponent attacks the squares around
// it (its "zone") and the centre, and by the pawns of its shield and its key
// pawn (its shelter, see king_shelter.h, which the pawn table keeps). The
// attack amounts are looked up in kingDangerTable, which grows with the
// number of attacks and levels off at 32. The terms are defined inline for
// evaluate(); the table lives in king_safety.cpp.
#pragma once

#include <cstdint>

#include "eval/attack_sums.h"
#include "eval/king_shelter.h"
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

// The first rank of each king's zone: ranks 1 to 4 for white, 5 to 8 for
// black.
constexpr int32_t ZoneFirstRank[2] = {0, 4};

// Only a king whose opponent keeps more material than this is judged at all.
constexpr int32_t KingSafetyMaterial = 1600;

// Sum of the attack counts over three files from firstFile and four ranks
// from firstRank.
inline int32_t zoneAttacks(const int16_t* attacks, int32_t firstFile, int32_t firstRank) {
    const int16_t* first = attacks + squareOf(firstFile, firstRank);
    return foldLanes(fourCounts(first) + fourCounts(first + 8) + fourCounts(first + 16));
}

// A king in the corner (files a, b or g, h): its zone takes a quarter of the
// opponent's centre control.
inline int32_t cornerDanger(const int16_t* attacks, int32_t zoneFirstFile, int32_t zoneFirstRank,
                            int32_t opponentCentre) {
    return kingDanger(zoneAttacks(attacks, zoneFirstFile, zoneFirstRank) + opponentCentre / 4);
}

// A king on the c- or f-file: its zone takes a sixth of the opponent's centre
// control, and half of that control counts once more on its own.
inline int32_t bishopFileDanger(const int16_t* attacks, int32_t zoneFirstFile,
                                int32_t zoneFirstRank, int32_t opponentCentre) {
    return kingDanger(zoneAttacks(attacks, zoneFirstFile, zoneFirstRank) + opponentCentre / 6) +
           kingDanger(opponentCentre / 2);
}

// What the position of the king of `colour` costs that side (usually >= 0).
// opponentCentre is the opponent's centre control, shelter what the side's
// own pawns leave its king to pay. Zero unless the opponent has more than
// 1600 of material.
template <Colour colour>
inline int32_t kingDangerOf(const Position& position, int32_t opponentCentre,
                            const KingShelter& shelter) {
    constexpr Colour opponent = opponentOf(colour);
    if (position.material[opponent] <= KingSafetyMaterial) return 0;
    const int16_t* attacks = attackCounts(position)[opponent];
    const int32_t rank = ZoneFirstRank[colour];
    switch (fileOf(position.kingSquare[colour])) {
        case 0:
        case 1:
            return cornerDanger(attacks, 0, rank, opponentCentre) + shelter.cost[QueensideCorner];
        case 2:
            return bishopFileDanger(attacks, 1, rank, opponentCentre) +
                   shelter.cost[QueensideBishopFile];
        case 3:
        case 4:
            return kingDanger(opponentCentre);
        case 5:
            return bishopFileDanger(attacks, 4, rank, opponentCentre) +
                   shelter.cost[KingsideBishopFile];
        default:
            return cornerDanger(attacks, 5, rank, opponentCentre) + shelter.cost[KingsideCorner];
    }
}

}  // namespace king_safety_detail

// Safety of the white king, H, from white's point of view (a penalty, usually
// <= 0). blackCentre is black's centre control, shelter white's king shelter
// (from the pawn table).
inline int32_t whiteKingSafety(const Position& position, int32_t blackCentre,
                               const KingShelter& shelter) {
    return -king_safety_detail::kingDangerOf<White>(position, blackCentre, shelter);
}

// Safety of the black king, J, from white's point of view (usually >= 0: the
// mirror image of whiteKingSafety with the opposite sign). whiteCentre is
// white's centre control, shelter black's king shelter.
inline int32_t blackKingSafety(const Position& position, int32_t whiteCentre,
                               const KingShelter& shelter) {
    return king_safety_detail::kingDangerOf<Black>(position, whiteCentre, shelter);
}
