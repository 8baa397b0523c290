// Centre-control term of the evaluation.
//
// A side's centre control is the number of its attacks on the sixteen squares
// c3 to f6, where the four middle squares d4, d5, e4 and e5 count twice.
#pragma once

#include <cstdint>

#include "eval/attack_sums.h"
#include "position/position.h"
#include "position/types.h"

// Centre control of the given colour, summed from its attack counts. Defined
// inline, like every term of the evaluation, so that evaluate() compiles into
// one straight piece of code.
inline int32_t centreControl(const Position& position, Colour colour) {
    const int16_t* attacks = position.attackCount[colour];
    // Files c to f, ranks 3 to 6.
    const uint64_t lanes =
        fourCounts(attacks + squareOf(2, 2)) + fourCounts(attacks + squareOf(3, 2)) +
        fourCounts(attacks + squareOf(4, 2)) + fourCounts(attacks + squareOf(5, 2));
    // d4, d5, e4, e5 once more.
    return foldLanes(lanes) + attacks[squareOf(3, 3)] + attacks[squareOf(3, 4)] +
           attacks[squareOf(4, 3)] + attacks[squareOf(4, 4)];
}
