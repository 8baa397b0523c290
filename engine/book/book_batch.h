// The batch of book building: the positions of recent games with how often
// they were reached, gathered before they are added to the book table so
// that positions recurring in nearby games are counted together first.
#pragma once

#include <cstdint>

#include "position/types.h"

// A game adds at most 40 positions and the batch is flushed once it holds
// more than 1,200 at the end of a game, so 1,240 are never exceeded.
inline constexpr int32_t BookBatchCapacity = 1250;
inline constexpr int32_t BookBatchFlushSize = 1200;
// Counts stop growing here (annotations set +-10,000).
inline constexpr int32_t BookBatchCountLimit = 20000;

struct BatchPosition {
    HashKey key;
    Colour side;  // side to move
    int32_t count;
};

struct BookBatch {
    BatchPosition positions[BookBatchCapacity];
    int32_t used = 0;
    int32_t lastTouched = 0;  // index of the position counted or annotated last
    // Open-addressing index over the positions in use (index + 1, 0 free),
    // so that finding a position does not walk the whole batch.
    static constexpr int32_t IndexSlots = 4096;
    int16_t index[IndexSlots] = {};
};

// Counts one more arrival at the position (a new one starts at 1) and makes
// it the position touched last.
void countBatchPosition(BookBatch& batch, HashKey key, Colour side);

// Sets the count of the position touched last (an annotation).
inline void annotateLastPosition(BookBatch& batch, int32_t count) {
    batch.positions[batch.lastTouched].count = count;
}

// Adds every position to the book with its count and empties the batch.
// Returns how many had a count above 3.
int32_t flushBookBatch(BookBatch& batch);
