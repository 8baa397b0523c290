// Pawn-structure term of the evaluation.
//
// Scores passed pawns and weak (unsupported) pawns of both sides in one pass
// over each side's pawns. Squares are judged by the incrementally kept attack
// counts: a square counts as held by a side that has at least as many
// attackers there as the other side. Defined inline for evaluate().
#pragma once

#include <cstdint>

#include "position/attack_tables.h"
#include "position/position.h"
#include "position/types.h"

namespace pawn_structure_detail {

inline bool onCentreFile(Square s) {
    const int32_t file = fileOf(s);
    return file == 3 || file == 4;
}

// The pawn amounts of one colour, from that colour's point of view. A pawn's
// relative rank counts from its own first rank (0) to its last (7); the
// square in front is one step towards the last rank. The square in front is
// always on the board: no pawn stands on its own last rank, since setup
// refuses such a placement and a pawn reaching that rank is always promoted.
template <Colour colour>
inline int32_t pawnAmountsOf(const Position& position) {
    constexpr Colour opponent = opponentOf(colour);
    constexpr Square forward = colour == White ? 1 : -1;
    const SquareSet* const passedMask = colour == White ? whitePassedMask : blackPassedMask;
    const SquareSet* const supportMask = colour == White ? whiteSupportMask : blackSupportMask;
    const SquareSet* const rearMask = colour == White ? whiteRearMask : blackRearMask;
    const SquareSet ownPawns = position.byType[Pawn] & position.byColour[colour];
    const SquareSet theirPawns = position.byType[Pawn] & position.byColour[opponent];
    const int16_t* ours = position.attackCount[colour];
    const int16_t* theirs = position.attackCount[opponent];
    const int32_t* board = position.board;
    int32_t score = 0;

    for (SquareSet pawns = ownPawns; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = colour == White ? rankOf(s) : 7 - rankOf(s);
        const Square front = s + forward;
        if ((passedMask[s] & theirPawns) == 0) {
            score += 8 * rank;
            if ((supportMask[s] & ownPawns) != 0) score += 4 * rank;
            // Free path: the pawn's own square and the one in front are not
            // outnumbered and the square in front is empty.
            if (rank != 0 && ours[s] >= theirs[s] && ours[front] >= theirs[front] &&
                board[front] == Empty) {
                score += 4 * (8 - rank);
            }
        } else if ((supportMask[s] & ownPawns) == 0) {
            // Not passed and unsupported.
            const bool stopped = board[front] != Empty || theirs[front] > ours[front];
            if (stopped && (rearMask[s] & ownPawns) == 0) {
                const bool attacked = theirs[s] > 0 && theirs[s] >= ours[s];
                score -= attacked ? 20 : 12;
                if (onCentreFile(s)) score -= 8;
            } else {
                score -= 4;
            }
        }
    }
    return score;
}

}  // namespace pawn_structure_detail

// Pawn-structure score from white's point of view (white's amounts minus
// black's), in centipawns.
inline int32_t pawnStructure(const Position& position) {
    using pawn_structure_detail::pawnAmountsOf;
    return pawnAmountsOf<White>(position) - pawnAmountsOf<Black>(position);
}
