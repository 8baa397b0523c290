// Attack tables built once at start-up and the look-ups over them: step
// tables, slider tables indexed by one byte of a rotated occupancy set,
// between/beyond/line tables and the pawn-structure masks.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Bit of each square in the a1-h8 and a8-h1 diagonal packings, and the first
// bit of each square's diagonal in each packing.
extern const int32_t diagAIndex[64];
extern const int32_t diagBIndex[64];
extern const int32_t diagAStart[64];
extern const int32_t diagBStart[64];

extern SquareSet bit[64];
// The bits of each square in the three rotated occupancy sets, side by side
// so that placing or lifting a piece reads them from one place.
struct OccupancyBits {
    SquareSet rot90;  // bit transposeSquare(s)
    SquareSet diagA;  // bit diagAIndex[s]
    SquareSet diagB;  // bit diagBIndex[s]
};
extern OccupancyBits occupancyBits[64];
// The lines through each square on an empty board, the square excepted.
struct SquareLines {
    SquareSet straight;  // file and rank
    SquareSet diagonal;  // both diagonals
};
extern SquareLines squareLines[64];
extern SquareSet kingAttack[64];
extern SquareSet knightAttack[64];
extern SquareSet orthogonalStep[64];
extern SquareSet diagonalStep[64];
extern SquareSet pawnAttack[2][64];
extern SquareSet fileAttack[64][256];
extern SquareSet rankAttack[64][256];
extern SquareSet diagAAttack[64][256];
extern SquareSet diagBAttack[64][256];
// The same four tables indexed by the window's six inner bits: the squares
// at a line's ends never change what a slider on it reaches, so 64 entries
// a square give every set, in a quarter of the memory. The look-ups below
// read these, which keeps them in the processor's nearer caches.
extern SquareSet fileAttackInner[64][64];
extern SquareSet rankAttackInner[64][64];
extern SquareSet diagAAttackInner[64][64];
extern SquareSet diagBAttackInner[64][64];
extern SquareSet between[64][64];
extern int32_t lineType[64][64];
extern SquareSet beyond[64][64];
extern SquareSet whitePassedMask[64];
extern SquareSet blackPassedMask[64];
extern SquareSet whiteSupportMask[64];
extern SquareSet blackSupportMask[64];
extern SquareSet whiteRearMask[64];
extern SquareSet blackRearMask[64];

// Fills every table above. Called once at program start.
void buildAttackTables();

// The 8-bit window of an occupancy set starting at bit start. Every line
// lies inside one 32-bit half of the set, so the window can be taken from
// that half with a shift below 32, which is what 32-bit targets do; 64-bit
// targets shift the whole set once (the same bits either way).
inline uint32_t occupancyWindow(SquareSet occupancy, int32_t start) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return static_cast<uint32_t>(occupancy >> start) & 0xFF;
#else
    uint32_t half =
        start < 32 ? static_cast<uint32_t>(occupancy) : static_cast<uint32_t>(occupancy >> 32);
    return (half >> (start & 31)) & 0xFF;
#endif
}

// The six inner bits of a window (its bits 1 to 6), the index of the
// compact tables.
inline uint32_t innerWindow(uint32_t window) {
    return (window >> 1) & 63;
}

inline SquareSet fileAttacks(const Position& position, Square s) {
    return fileAttackInner[s][innerWindow(occupancyWindow(occupied(position), s & ~7))];
}
inline SquareSet rankAttacks(const Position& position, Square s) {
    return rankAttackInner[s][innerWindow(occupancyWindow(position.occupiedRot90, (s & 7) * 8))];
}
inline SquareSet diagAAttacks(const Position& position, Square s) {
    return diagAAttackInner[s][innerWindow(occupancyWindow(position.occupiedDiagA, diagAStart[s]))];
}
inline SquareSet diagBAttacks(const Position& position, Square s) {
    return diagBAttackInner[s][innerWindow(occupancyWindow(position.occupiedDiagB, diagBStart[s]))];
}
inline SquareSet bishopAttacks(const Position& position, Square s) {
    return diagAAttacks(position, s) | diagBAttacks(position, s);
}
inline SquareSet rookAttacks(const Position& position, Square s) {
    return fileAttacks(position, s) | rankAttacks(position, s);
}

// Attack set of a pawn, knight or king (the pieces whose attacks need no
// occupancy) of the given colour standing on s; empty for other kinds.
inline SquareSet stepperAttacks(PieceType kind, Colour colour, Square s) {
    switch (kind) {
        case Pawn:
            return pawnAttack[colour][s];
        case Knight:
            return knightAttack[s];
        case King:
            return kingAttack[s];
        default:
            return 0;
    }
}

// Attack set of a piece of the given kind and colour standing on s.
inline SquareSet pieceAttacks(const Position& position, PieceType kind, Colour colour, Square s) {
    switch (kind) {
        case Bishop:
            return bishopAttacks(position, s);
        case Rook:
            return rookAttacks(position, s);
        case Queen:
            return bishopAttacks(position, s) | rookAttacks(position, s);
        default:
            return stepperAttacks(kind, colour, s);
    }
}

// All pieces of both colours, kings excepted, that attack s.
inline SquareSet attackersOf(const Position& position, Square s) {
    const SquareSet* byType = position.byType;
    return (knightAttack[s] & byType[Knight]) |
           (pawnAttack[White][s] & byType[Pawn] & position.byColour[Black]) |
           (pawnAttack[Black][s] & byType[Pawn] & position.byColour[White]) |
           (bishopAttacks(position, s) & (byType[Bishop] | byType[Queen])) |
           (rookAttacks(position, s) & (byType[Rook] | byType[Queen]));
}

// Union of the squares past s that the sliders of the colour attacking s
// would reach along their lines. s must be empty in the occupancy sets, so
// what a slider on q reaches past s is what a slider on s reaches along the
// same line away from q.
inline SquareSet raysThrough(const Position& position, Colour colour, Square s) {
    const SquareSet queens = position.byType[Queen];
    const SquareSet straightLines = rookAttacks(position, s);
    const SquareSet diagonalLines = bishopAttacks(position, s);
    SquareSet sliders = ((straightLines & (position.byType[Rook] | queens)) |
                         (diagonalLines & (position.byType[Bishop] | queens))) &
                        position.byColour[colour];
    SquareSet rays = 0;
    while (sliders) rays |= beyond[popLowestSquare(sliders)][s];
    return rays & (straightLines | diagonalLines);
}
