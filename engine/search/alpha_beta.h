// The node search: fail-soft principal-variation alpha-beta in negamax form
// over the search's position, with fractional depth in quarter plies, the
// transposition table, null move, check, recapture and pawn-push extensions,
// the no-threat reduction, and the shallow and quiescence node types of the
// last plies. It works on the search's own position.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/search.h"

// Window limits; a node whose side to move can capture the king returns
// SearchInfinity.
constexpr int32_t SearchInfinity = 32000;
// Magnitudes of at least this are mate scores.
constexpr int32_t MateThreshold = 20000;

// Score of search.position for its side to move, depth in quarter plies,
// ply the distance from the root (the root's children have ply 1).
int32_t alphaBeta(Search& search, int32_t alpha, int32_t beta, int32_t depth, int32_t ply);

// Whether the node may try a null move.
bool nullMoveAllowed(const Position& position, int32_t depth);

// The no-threat reduction test: true when the opponent's last move was quiet,
// threatened nothing of the side to move and answered no threat of its, so
// that a node not yet extended may be searched half a ply shallower.
bool lastMoveWasHarmless(const Position& position);

// The depth change (quarter plies) of the node's moves before check and
// threat rules: -4 (one ply), -2 after a recapture that nothing else of the
// opponent covers, plus 4 (pawn now on its seventh rank) or 2 after a pawn
// push with a free path to promotion.
int32_t extensionForLastMove(const Position& position);

// What a node in check adds to its extension: 4 with one evasion, 2 with
// two, and 3 more while ply is below twice the iteration.
int32_t checkExtension(int32_t evasions, int32_t ply, int32_t iteration);

// The score of a side that is mated at ply.
inline int32_t matedScore(int32_t ply) {
    return ply / 2 - 29999;
}
// The score of a drawn node, whichever side is to move.
inline int32_t drawScore(const SearchLimits& limits) {
    return limits.ratingDiff / 5;
}

// True when the position repeats an earlier one with the same side to move
// since the last capture or pawn move (search path and game history alike),
// or when more than 100 plies have passed since that move.
bool isRepetitionOrFiftyMoves(const Position& position);
