// Static exchange evaluation of captures, including piece-square values, and
// the sorting of a capture list by it.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Exchange value of one capture or promotion of the side to move, at the
// position's current phase.
int32_t exchangeValue(const Position& position, Move move);

// Sorts the list (read up to its end marker) by exchange value, highest
// first, keeping generation order among equal values; writes
// bestCaptureGain[ply] = max(0, best value) unless the list is empty.
// Returns the number of moves whose value reaches the threshold (0 for an
// empty list): the index of the first move below it.
int32_t sortCapturesBySee(Position& position, MoveList list, int32_t threshold);
