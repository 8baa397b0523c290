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
    const int16_t* attacks = attackCounts(position)[colour];
    // Files c to f, ranks 3 to 6, one word each.
    const uint64_t d = fourCounts(attacks + squareOf(3, 2));
    const uint64_t e = fourCounts(attacks + squareOf(4, 2));
    // The lanes of ranks 4 and 5: d4, d5, e4 and e5 once more (six counts in
    // a lane at most, far from carrying).
    constexpr uint64_t middleRanks = 0x0000FFFFFFFF0000ull;
    return foldLanes(fourCounts(attacks + squareOf(2, 2)) + d + e +
                     fourCounts(attacks + squareOf(5, 2)) + ((d + e) & middleRanks));
}
