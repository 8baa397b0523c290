// Sums of attack counts over short runs of squares, four squares of one
// file at a time: the four 16-bit counts are read as one 64-bit word, runs
// are added lane by lane and the four lanes folded into one by a multiply.
// Counts are never negative and stay far below 2^14, so no lane carries into
// the next and the result is the plain sum.
#pragma once

#include <cstdint>
#include <cstring>

// The four counts from first[0] to first[3], one per 16-bit lane.
inline uint64_t fourCounts(const int16_t* first) {
    uint64_t word;
    std::memcpy(&word, first, sizeof word);
    return word;
}

// The sum of the four lanes of a word (or of a lane-wise sum of words).
inline int32_t foldLanes(uint64_t lanes) {
    uint64_t everyLane = 0x0001000100010001ull;
#if defined(__GNUC__) && defined(__x86_64__)
    // Left to itself the compiler turns the multiply into a chain of shifts
    // and adds that takes more instructions and is no faster; hiding the
    // constant keeps the one multiply.
    asm("" : "+r"(everyLane));
#endif
    return static_cast<int32_t>((lanes * everyLane) >> 48);
}
