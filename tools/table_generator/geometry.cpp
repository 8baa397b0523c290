/*
 * Fills the lookup tables behind geometry() in one pass over the squares, during static
 * initialization. Each table is indexed by the square a man starts from, and nothing changes it
 * afterwards.
 */
#include "geometry.h"

#include <initializer_list>

namespace tbgen {

namespace {

// Tested on file and rank before they become a square number, because a step right from h1 would
// otherwise give 8, which is a2.
bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

Geometry build() {
    // Zeroed first, since sets are built up with |= and pairs of squares on no common line must
    // stay empty and false.
    Geometry g{};
    const int knightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int square = 0; square < 64; ++square) {
        int file = fileOf(square), rank = rankOf(square);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df || dr) && onBoard(file + df, rank + dr))
                    g.kingAttacks[square] |= bit(squareAt(file + df, rank + dr));
        for (const auto& step : knightSteps)
            if (onBoard(file + step[0], rank + step[1]))
                g.knightAttacks[square] |= bit(squareAt(file + step[0], rank + step[1]));
        for (int df : {-1, 1}) {
            if (onBoard(file + df, rank + 1))
                g.pawnAttacks[White][square] |= bit(squareAt(file + df, rank + 1));
            if (onBoard(file + df, rank - 1))
                g.pawnAttacks[Black][square] |= bit(squareAt(file + df, rank - 1));
        }
        for (int line = 0; line < 8; ++line) {
            SquareSet passed = 0;
            int f = file + LineSteps[line][0], r = rank + LineSteps[line][1];
            for (; onBoard(f, r); f += LineSteps[line][0], r += LineSteps[line][1]) {
                int target = squareAt(f, r);
                // Stored before the target joins the set, so both ends are left out: a1 to d1
                // holds b1 and c1, and neighbours get an empty set.
                g.between[square][target] = passed;
                (line < 4 ? g.orthogonal : g.diagonal)[square][target] = true;
                passed |= bit(target);
            }
        }
        // The mirrors come before the exchange: t = 5 takes b1 to g1 and then to a7.
        for (int t = 0; t < 8; ++t) {
            int f = (t & 1) ? 7 - file : file, r = (t & 2) ? 7 - rank : rank;
            g.transform[t][square] =
                static_cast<uint8_t>((t & 4) ? squareAt(r, f) : squareAt(f, r));
        }
    }
    return g;
}

}  // namespace

const Geometry geometryTables = build();

}  // namespace tbgen
