// Time management: how many milliseconds a search may use, and the two
// situations in which a running search doubles its allotment.
#pragma once

#include <cstdint>

#include "search/search.h"

// Allotment without a time limit (depth limit or analysis), and the one a
// ponder search runs under.
constexpr double UnlimitedTimeMs = 100000000000.0;
constexpr double PonderTimeMs = 100000000.0;

// Milliseconds of the engine's clock that no allotment touches: the time the
// interface, the pipes and the operating system take around each move, which
// the engine cannot see but its clock pays for. A search never plans to use
// the clock below it.
constexpr int32_t ClockReserveMs = 250;

// Milliseconds each move costs the clock beyond the search (the interface's
// and the pipes' share, the start and end of the search); under a move
// count the clock is planned with this much set aside for every move left,
// or with the cost the interface's clock has shown lately when it is more
// (SearchLimits::moveOverheadMs).
constexpr int32_t MoveOverheadMs = 15;

// The allotment in milliseconds for a search under limits (the clock is that
// of limits.engineSide).
double timeAllotment(const SearchLimits& limits);

// Doubling rules, each returning the (possibly doubled) allotment. clockMs is
// the clock of the side to move at the search root. Both apply to clocks
// only: under a fixed time per move ("st") the move time holds. A doubled
// allotment stays within what the clock allows, as the allotment does.
// A mate against the engine is in sight at the start of an iteration.
double extendForMateThreat(const SearchLimits& limits, double allotted, int32_t previousScore,
                           int32_t iteration, int32_t clockMs);
// The first root move's new score fell more than 80 below the score the
// second root move had after the previous iteration.
double extendForFallingScore(const SearchLimits& limits, double allotted, int32_t firstMoveScore,
                             int32_t previousSecondScore, int32_t iteration, int32_t clockMs);
