// Centre-control term of the evaluation.
//
// A side's centre control is the number of its attacks on the sixteen squares
// c3 to f6, where the four middle squares d4, d5, e4 and e5 count twice.
#pragma once

#include <cstdint>

#include "position/types.h"

struct Position;

// Centre control of the given colour, summed from its attack counts.
int32_t centreControl(const Position& position, Colour colour);
