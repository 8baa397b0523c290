// How the generator lays out the positions of one material class: the men
// in a fixed order (the White king, the Black king, then White's men and
// Black's men, each strongest first), White always holding the class's
// strong side, and a dense state number per placement of those men that
// folds the board's symmetries (all eight without pawns, the left-right
// mirror with pawns) into the White king's square.
#pragma once

#include <cstdint>
#include <string>

#include "geometry.h"

namespace tbgen {

inline constexpr int MaxMen = 6;

struct ClassLayout {
    int id = 0;  // registry id
    std::string signature;
    int men = 0;
    int colour[MaxMen] = {};
    int kind[MaxMen] = {};
    // True where a man is of the same colour and kind as the one before it:
    // such men are interchangeable and kept in ascending square order.
    bool sameAsPrevious[MaxMen] = {};
    bool pawns = false;
    uint64_t statesPerSide = 0;

    // The layout of registry class id; throws std::invalid_argument for an
    // id out of range or a class with more than MaxMen men.
    static ClassLayout of(int id);
    int kingSlot(int side) const { return side; }
};

// One square per man of the layout.
struct Placement {
    int square[MaxMen] = {};
};

// The state number of a placement: the placement is moved by the symmetry
// that brings the White king into the part of the board the layout keeps
// (of the two such symmetries of a king on the a1-h8 diagonal, the one that
// puts the Black king below the diagonal, or with that king on it too the
// one that gives the smaller number) and interchangeable men are sorted, so
// that all images of one position get one number. The squares must be
// distinct.
uint64_t stateOf(const ClassLayout& layout, const Placement& placement);

// The placement a state number stands for. Numbers that no position gets
// from stateOf (squares that coincide, interchangeable men out of order, the
// second frame of a king on the diagonal) decode too; stateOf tells them.
void placementOf(const ClassLayout& layout, uint64_t state, Placement& placement);

}  // namespace tbgen
