/*
 * Checks a placement in one pass over the men, with a bit set to find shared squares; slots 0 and
 * 1 must hold the kings.
 */
#include "move_rules.h"

namespace tbgen {

bool validPlacement(const ClassLayout& layout, const Placement& placement) {
    SquareSet seen = 0;
    for (int man = 0; man < layout.men; ++man) {
        const int square = placement.square[man];
        if (seen & bit(square)) return false;
        seen |= bit(square);
        if (layout.kind[man] == Pawn && (rankOf(square) == 0 || rankOf(square) == 7)) return false;
    }
    return !(geometry().kingAttacks[placement.square[0]] & bit(placement.square[1]));
}

}  // namespace tbgen
