// Static evaluation of a position.
//
// evaluate() scores a Position in centipawns from the point of view of the
// side to move (positive is good for sideToMove). It adds material, the
// incrementally kept piece-square score, the pawn-structure term, centre
// control and the king safety of both sides. It reads only the position's
// incrementally kept fields (board, colour and kind sets, king squares,
// attack counts, material, pstScore, side to move), allocates nothing and
// changes nothing.
#pragma once

#include <cstdint>

struct Position;

// Score of the position for the side to move, in centipawns.
int32_t evaluate(const Position& position);
