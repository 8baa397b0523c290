// Board geometry of the table generator, in tablebase squares (a1 = 0,
// b1 = 1, ..., h8 = 63): the attack sets of the men, the squares between two
// squares on a line, and the eight symmetries of the board.
#pragma once

#include <cstdint>

namespace tbgen {

using SquareSet = uint64_t;

inline constexpr int fileOf(int square) {
    return square & 7;
}
inline constexpr int rankOf(int square) {
    return square >> 3;
}
inline constexpr int squareAt(int file, int rank) {
    return rank * 8 + file;
}
inline constexpr SquareSet bit(int square) {
    return SquareSet{1} << square;
}

// Men kinds: the tablebase kinds (pawn 0 .. queen 4) and the king.
inline constexpr int Pawn = 0, Knight = 1, Bishop = 2, Rook = 3, Queen = 4, King = 5;
inline constexpr int White = 0, Black = 1;

struct Geometry {
    SquareSet kingAttacks[64];
    SquareSet knightAttacks[64];
    SquareSet pawnAttacks[2][64];  // squares a pawn of the colour attacks
    SquareSet between[64][64];     // strictly between two squares on a line
    bool orthogonal[64][64];       // same file or rank, different squares
    bool diagonal[64][64];
    // Symmetry t (bit 0: mirror files, bit 1: mirror ranks, bit 2: then
    // exchange file and rank) applied to a square.
    uint8_t transform[8][64];
};

// Built before main starts; nothing reads it earlier.
extern const Geometry geometryTables;
inline const Geometry& geometry() {
    return geometryTables;
}

// Whether a man of the kind and colour on from attacks target, with the
// occupied squares blocking lines.
inline bool attacks(int kind, int colour, int from, int target, SquareSet occupied) {
    const Geometry& g = geometry();
    switch (kind) {
        case King:
            return g.kingAttacks[from] & bit(target);
        case Knight:
            return g.knightAttacks[from] & bit(target);
        case Pawn:
            return g.pawnAttacks[colour][from] & bit(target);
        case Rook:
            return g.orthogonal[from][target] && !(g.between[from][target] & occupied);
        case Bishop:
            return g.diagonal[from][target] && !(g.between[from][target] & occupied);
        default:
            return (g.orthogonal[from][target] || g.diagonal[from][target]) &&
                   !(g.between[from][target] & occupied);
    }
}

// The eight line directions of a queen as (file step, rank step); rooks use
// the first four, bishops the last four.
inline constexpr int LineSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                        {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace tbgen
