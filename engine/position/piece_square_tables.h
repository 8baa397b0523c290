// Piece-square tables: a value per phase, colour, kind and square,
// interpolated between an opening and an endgame table. Make and unmake keep
// the position's pstScore with them; the exchange evaluator reads them.
#pragma once

#include <cstdint>

#include "position/types.h"

// [phase 0..7][colour][kind 0..6][square]; kind 0 is all zero.
extern int16_t pieceSquareTable[8][2][7][64];

// Fills pieceSquareTable from the source tables (always the same result).
void buildPieceSquareTables();

// Phase from the sum of both material counters: the quotient by 1024, 7 with
// full material. Promotions can push the quotient past 7; it is held at 7 so
// that it always indexes the table (more material than the opening is still
// the opening). The shift floors where the division truncates, which
// differs only below 0, where both are held at 0.
inline int32_t phaseOfMaterial(int32_t totalMaterial) {
    int32_t phase = totalMaterial >> 10;
    return phase > 7 ? 7 : (phase < 0 ? 0 : phase);
}

inline int32_t pst(int32_t phase, Colour colour, PieceType kind, Square square) {
    return pieceSquareTable[phase][colour][kind][square];
}
