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

// The same count, and the same moves in the same order up to that count; the
// moves below the threshold follow in generation order, left unsorted (a
// capture whose own gain is below the threshold cannot reach it and is not
// valued in full). sortCapturesByValue on that rest gives them the order
// sortCapturesBySee would. bestCaptureGain[ply] is the same when a capture
// reaches the threshold or the threshold is at most 0; otherwise it is 0 (the
// gain of captures that are never searched is not worked out).
int32_t sortCapturesReaching(Position& position, MoveList list, int32_t threshold);

// Sorts count moves by exchange value like sortCapturesBySee, leaving
// bestCaptureGain alone.
void sortCapturesByValue(const Position& position, Move* moves, int32_t count);
