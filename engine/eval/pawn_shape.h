// The part of the pawn-structure term that depends on the pawns alone: the
// amounts of one colour's pawns that no attack count changes, and which of
// its pawns need the attack counts and the board to be judged. The pawn
// table keeps it per pawn structure.
#pragma once

#include <cstdint>

#include "position/pawn_steps.h"
#include "position/types.h"

namespace pawn_structure_detail {

// A pawn's relative rank counts from its own first rank (0) to its last (7);
// the square in front is one step towards the last rank. The square in front
// is always on the board: no pawn stands on its own last rank, since setup
// refuses such a placement and a pawn reaching that rank is always promoted.
template <Colour colour>
constexpr int32_t relativeRank(Square s) {
    return colour == White ? rankOf(s) : 7 - rankOf(s);
}

// The amounts of one colour's pawns that depend on the pawns alone, from
// that colour's point of view, and the two kinds of pawns whose amount also
// depends on the attack counts and the board: passed pawns (the free-path
// bonus) and weak pawns (unsupported, not passed, and no pawn of a
// neighbouring file behind them that could come up: -12 or -20 when
// stopped, -4 otherwise).
struct PawnShape {
    int32_t score;
    SquareSet passed;
    SquareSet weak;
};

// Square sets over the whole board at once. A square is file * 8 + rank, so
// one step up the board is one bit up within a file's byte (a step off the
// top of a file lands on the next file's first rank, and is cut off) and one
// file to the side is eight bits.
//
// The squares on the files beside those of the set, on the same ranks.
inline SquareSet besideFiles(SquareSet set) {
    return set << 8 | set >> 8;
}

// Every square above a square of the set on its file (towards rank 8), not
// the square itself.
inline SquareSet above(SquareSet set) {
    SquareSet span = set << 1 & ~Rank1;
    span |= span << 1 & ~Rank1;
    span |= span << 2 & 0xFCFCFCFCFCFCFCFCull;
    return span | (span << 4 & 0xF0F0F0F0F0F0F0F0ull);
}

// Every square below a square of the set on its file (towards rank 1).
inline SquareSet below(SquareSet set) {
    SquareSet span = set >> 1 & ~Rank8;
    span |= span >> 1 & ~Rank8;
    span |= span >> 2 & 0x3F3F3F3F3F3F3F3Full;
    return span | (span >> 4 & 0x0F0F0F0F0F0F0F0Full);
}

// The shape of one colour's pawns, worked out for all its pawns at once: a
// pawn is passed when no opposing pawn stands ahead of it on its own or a
// neighbouring file, supported when a pawn of its own stands beside it or
// beside the square behind it, and has a pawn that could come up when one of
// its own stands on a neighbouring file further back. A passed pawn earns
// 8 x its relative rank, and 4 x its rank more when supported; a pawn neither
// passed nor supported is weak, or costs -4 when a pawn could come up.
template <Colour colour>
inline PawnShape pawnShapeOf(SquareSet ownPawns, SquareSet theirPawns) {
    const SquareSet theirPaths = colour == White ? below(theirPawns) : above(theirPawns);
    const SquareSet passed = ownPawns & ~(theirPaths | besideFiles(theirPaths));
    // The squares just in front of its own pawns: a pawn beside one of them
    // has a pawn of its own beside the square behind it.
    const SquareSet inFront = colour == White ? ownPawns << 1 & ~Rank1 : ownPawns >> 1 & ~Rank8;
    const SquareSet supported = ownPawns & besideFiles(ownPawns | inFront);
    const SquareSet comingUp = besideFiles(colour == White ? above(ownPawns) : below(ownPawns));
    const SquareSet loose = ownPawns & ~passed & ~supported;
    PawnShape shape{-4 * countSquares(loose & comingUp), passed, loose & ~comingUp};
    for (SquareSet pawns = passed; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        shape.score += (supported >> s & 1 ? 12 : 8) * relativeRank<colour>(s);
    }
    return shape;
}

}  // namespace pawn_structure_detail
