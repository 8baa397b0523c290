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

}  // namespace pawn_structure_detail

// Pawn-structure score from white's point of view (white's amounts minus
// black's), in centipawns.
//
// The square in front of a pawn (s + 1 for white, s - 1 for black) is always
// on the board: no pawn stands on its own last rank, since setup refuses such
// a placement and a pawn reaching that rank is always promoted.
inline int32_t pawnStructure(const Position& position) {
    using pawn_structure_detail::onCentreFile;
    const SquareSet whitePawns = position.byType[Pawn] & position.byColour[White];
    const SquareSet blackPawns = position.byType[Pawn] & position.byColour[Black];
    const int16_t* whiteAttacks = position.attackCount[White];
    const int16_t* blackAttacks = position.attackCount[Black];
    const int32_t* board = position.board;
    int32_t score = 0;

    for (SquareSet pawns = whitePawns; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = rankOf(s);
        const Square front = s + 1;
        if ((whitePassedMask[s] & blackPawns) == 0) {
            score += 8 * rank;
            if ((whiteSupportMask[s] & whitePawns) != 0) score += 4 * rank;
            // Free path: the pawn's own square and the one in front are not
            // outnumbered and the square in front is empty.
            if (rank != 0 && whiteAttacks[s] >= blackAttacks[s] &&
                whiteAttacks[front] >= blackAttacks[front] && board[front] == Empty) {
                score += 4 * (8 - rank);
            }
        } else if ((whiteSupportMask[s] & whitePawns) == 0) {
            // Not passed and unsupported.
            const bool stopped = board[front] != Empty || blackAttacks[front] > whiteAttacks[front];
            if (stopped && (whiteRearMask[s] & whitePawns) == 0) {
                const bool attacked = blackAttacks[s] > 0 && blackAttacks[s] >= whiteAttacks[s];
                score -= attacked ? 20 : 12;
                if (onCentreFile(s)) score -= 8;
            } else {
                score -= 4;
            }
        }
    }

    for (SquareSet pawns = blackPawns; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = rankOf(s);
        const int32_t relativeRank = 7 - rank;
        const Square front = s - 1;
        if ((blackPassedMask[s] & whitePawns) == 0) {
            score -= 8 * relativeRank;
            if ((blackSupportMask[s] & blackPawns) != 0) score -= 4 * relativeRank;
            // Mirror image of white's free path.
            if (rank != 7 && blackAttacks[s] >= whiteAttacks[s] &&
                blackAttacks[front] >= whiteAttacks[front] && board[front] == Empty) {
                score -= 4 * (8 - relativeRank);
            }
        } else if ((blackSupportMask[s] & blackPawns) == 0) {
            const bool stopped = board[front] != Empty || whiteAttacks[front] > blackAttacks[front];
            if (stopped && (blackRearMask[s] & blackPawns) == 0) {
                const bool attacked = whiteAttacks[s] > 0 && whiteAttacks[s] >= blackAttacks[s];
                score += attacked ? 20 : 12;
                if (onCentreFile(s)) score += 8;
            } else {
                score += 4;
            }
        }
    }
    return score;
}
