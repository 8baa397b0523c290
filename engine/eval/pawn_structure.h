// Pawn-structure term of the evaluation.
//
// Scores passed pawns and weak (unsupported) pawns of both sides. What
// depends on the pawns alone is kept per pawn structure in the pawn table;
// the rest is judged by the incrementally kept attack counts at every call:
// a square counts as held by a side that has at least as many attackers
// there as the other side. Defined inline for evaluate().
#pragma once

#include <array>
#include <cstdint>

#include "eval/pawn_shape.h"
#include "eval/pawn_table.h"
#include "position/position.h"
#include "position/types.h"

namespace pawn_structure_detail {

// What a stopped weak pawn costs on each square before the attack on it: 8,
// and 8 more on the d- and e-files.
constexpr auto stoppedWeakPawnCost = [] {
    std::array<int32_t, 64> cost{};
    for (Square s = 0; s < 64; ++s) cost[s] = fileOf(s) == 3 || fileOf(s) == 4 ? 16 : 8;
    return cost;
}();

// The free-path bonus of a passed pawn on each square: 4 x (8 - its
// relative rank).
constexpr auto freePathBonus = [] {
    std::array<std::array<int32_t, 64>, 2> bonus{};
    for (Square s = 0; s < 64; ++s) {
        bonus[White][s] = 4 * (8 - relativeRank<White>(s));
        bonus[Black][s] = 4 * (8 - relativeRank<Black>(s));
    }
    return bonus;
}();

// The amounts that read the attack counts and the board, for the passed
// pawns (off their first rank) and the weak pawns of a table entry, less the
// -4 of every weak pawn, which the entry's score holds. Squares are judged by
// the attack counts: a side holds a square where it has at least as many
// attackers as the other side. Which front squares are taken comes from the
// occupied set.
template <Colour colour>
inline int32_t pawnPlayOf(const Position& position, SquareSet passed, SquareSet weak,
                          SquareSet occupied) {
    constexpr Colour opponent = opponentOf(colour);
    constexpr Square forward = colour == White ? 1 : -1;
    // The pawns whose square in front is taken (a pawn is never on its last
    // rank, so the shift stays inside the file).
    const SquareSet frontTaken = colour == White ? occupied >> 1 : occupied << 1;
    const int16_t* ours = attackCounts(position)[colour];
    const int16_t* theirs = attackCounts(position)[opponent];
    int32_t score = 0;
    // The tests below are data the processor cannot foretell: each one is
    // turned into a mask of the amount rather than a branch.
    for (SquareSet pawns = passed & ~frontTaken; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const Square front = s + forward;
        const int32_t free = (ours[s] >= theirs[s]) & (ours[front] >= theirs[front]);
        score += freePathBonus[colour][s] & -free;
    }
    // A stopped weak pawn costs 8 more (8 more again on a centre file), and 8
    // more again when it is attacked and not outnumbered there.
    for (SquareSet pawns = weak; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t stopped =
            static_cast<int32_t>(frontTaken >> s & 1) | (theirs[s + forward] > ours[s + forward]);
        const int32_t held = (theirs[s] > 0) & (theirs[s] >= ours[s]);
        score -= ((held << 3) + stoppedWeakPawnCost[s]) & -stopped;
    }
    return score;
}

inline SquareSet pawnsOf(const Position& position, Colour colour) {
    return position.byType[Pawn] & position.byColour[colour];
}

}  // namespace pawn_structure_detail

// Pawn-structure score from white's point of view (white's amounts minus
// black's), in centipawns, with the pawn-only amounts taken from the pawn
// table entry of the position's pawns.
inline int32_t pawnStructure(const Position& position, const PawnTableEntry& entry) {
    using namespace pawn_structure_detail;
    const SquareSet pieces = occupied(position);
    return entry.score +
           pawnPlayOf<White>(position, entry.passed[White], entry.weak[White], pieces) -
           pawnPlayOf<Black>(position, entry.passed[Black], entry.weak[Black], pieces);
}

inline int32_t pawnStructure(const Position& position) {
    return pawnStructure(position, pawnTableEntry(position));
}
