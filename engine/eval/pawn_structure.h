// Pawn-structure term of the evaluation.
//
// Scores passed pawns and weak (unsupported) pawns of both sides in one pass
// over each side's pawns. Squares are judged by the incrementally kept attack
// counts: a square counts as held by a side that has at least as many
// attackers there as the other side.
#pragma once

#include <cstdint>

struct Position;

// Pawn-structure score from white's point of view (white's amounts minus
// black's), in centipawns.
int32_t pawnStructure(const Position& position);
