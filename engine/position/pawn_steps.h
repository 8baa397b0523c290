// The board ranks and the square offsets of a side's pawn moves, shared by
// the move generators and the legal-move counter.
#pragma once

#include <cstdint>

#include "position/types.h"

constexpr SquareSet Rank1 = 0x0101010101010101ull;
constexpr SquareSet Rank2 = Rank1 << 1;
constexpr SquareSet Rank7 = Rank1 << 6;
constexpr SquareSet Rank8 = Rank1 << 7;

// A set shifted by a square offset (positive: towards h8).
inline SquareSet shiftSet(SquareSet set, int32_t offset) {
    return offset >= 0 ? set << offset : set >> -offset;
}

// Square offsets of the side's pawn moves. Pawns never stand on their last
// rank, so no shift by these offsets wraps into another file.
struct PawnDirections {
    int32_t step;            // one rank forward
    int32_t captureTowardA;  // file - 1, one rank forward
    int32_t captureTowardH;  // file + 1, one rank forward
    SquareSet startRank;
    SquareSet lastRank;  // the side's promotion rank
};
inline PawnDirections pawnDirections(Colour side) {
    return side == White ? PawnDirections{1, -7, 9, Rank2, Rank8}
                         : PawnDirections{-1, -9, 7, Rank7, Rank1};
}
