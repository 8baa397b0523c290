// Book moves at the root: every root move is weighed by the book value of
// the position it leads to, divided by 4; when the weights add up to more
// than 20 one move is drawn with probability in proportion to its weight.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Root weights of this sum or less leave the move to the search.
inline constexpr int32_t BookMoveThreshold = 20;

// The book weights of the moves (list order) into weights, and their sum;
// prints nothing. The position is left as it was.
int32_t bookWeights(Position& position, const Move* moves, int32_t count, int32_t* weights);

// The index of the move the draw r (0 to 32,767) picks among weights that
// sum to total: x = total * r / 32767, then the first move whose weight
// brings x below 0, or else the last move of positive weight; -1 when no
// weight is positive.
int32_t pickBookMove(const int32_t* weights, int32_t count, int32_t total, int32_t r);

// Seeds the generator behind the draw (the classic generator of the hash
// keys, with its own state). The program seeds it once at start-up; every
// draw steps it, so that successive games go on along one sequence instead
// of starting it again. Tests seed it for a fixed sequence.
void seedBookChoice(uint32_t seed);

// For a search with the book on: weighs the root moves in list order into
// weights (kept for the search's bias), printing "Book: <move> -> <weight>"
// for every weight that is not 0, and returns the book move when their sum is above
// the threshold, otherwise a value with the EndOfList bit.
Move chooseBookMove(Position& position, const Move* moves, int32_t count, int32_t* weights);
