// The part of the pawn-structure term that depends on the pawns alone: the
// amounts of one colour's pawns that no attack count changes, and which of
// its pawns need the attack counts and the board to be judged. The pawn
// table keeps it per pawn structure.
#pragma once

#include <cstdint>

#include "position/attack_tables.h"
#include "position/types.h"

namespace pawn_structure_detail {

// A pawn's relative rank counts from its own first rank (0) to its last (7);
// the square in front is one step towards the last rank. The square in front
// is always on the board: no pawn stands on its own last rank, since setup
// refuses such a placement and a pawn reaching that rank is always promoted.
template <Colour colour>
inline int32_t relativeRank(Square s) {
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

template <Colour colour>
inline PawnShape pawnShapeOf(SquareSet ownPawns, SquareSet theirPawns) {
    const SquareSet* const passedMask = colour == White ? whitePassedMask : blackPassedMask;
    const SquareSet* const supportMask = colour == White ? whiteSupportMask : blackSupportMask;
    const SquareSet* const rearMask = colour == White ? whiteRearMask : blackRearMask;
    PawnShape shape{0, 0, 0};
    for (SquareSet pawns = ownPawns; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = relativeRank<colour>(s);
        if ((passedMask[s] & theirPawns) == 0) {
            shape.score += 8 * rank;
            if ((supportMask[s] & ownPawns) != 0) shape.score += 4 * rank;
            shape.passed |= bit[s];
        } else if ((supportMask[s] & ownPawns) == 0) {
            if ((rearMask[s] & ownPawns) == 0)
                shape.weak |= bit[s];
            else
                shape.score -= 4;
        }
    }
    return shape;
}

}  // namespace pawn_structure_detail
