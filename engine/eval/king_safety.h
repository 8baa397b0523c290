// King-safety term of the evaluation.
//
// Each king is judged by how strongly the opponent attacks the squares around
// it (its "zone") and the centre, by the pawns of its shield and by its key
// pawn. The amounts are looked up in kingDangerTable, which grows with the
// number of attacks and levels off at 32.
#pragma once

#include <cstdint>

struct Position;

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

// Safety of the white king, H, from white's point of view (a penalty, usually
// <= 0). blackCentre is black's centre control. Zero unless black has more
// than 1600 of material.
int32_t whiteKingSafety(const Position& position, int32_t blackCentre);

// Safety of the black king, J, from white's point of view (usually >= 0: the
// mirror image of whiteKingSafety with the opposite sign). whiteCentre is
// white's centre control. Zero unless white has more than 1600 of material.
int32_t blackKingSafety(const Position& position, int32_t whiteCentre);
