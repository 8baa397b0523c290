// Time management: how many milliseconds a search may use, and the two
// situations in which a running search doubles its allotment.
#pragma once

#include <cstdint>

#include "search/search.h"

// Allotment without a time limit (depth limit or analysis), and the one a
// ponder search runs under.
constexpr double UnlimitedTimeMs = 100000000000.0;
constexpr double PonderTimeMs = 100000000.0;

// The allotment in milliseconds for a search under limits (the clock is that
// of limits.engineSide).
double timeAllotment(const SearchLimits& limits);

// Doubling rules, each returning the (possibly doubled) allotment. clockMs is
// the clock of the side to move at the search root.
// A mate against the engine is in sight at the start of an iteration.
double extendForMateThreat(const SearchLimits& limits, double allotted, int32_t previousScore,
                           int32_t iteration, int32_t clockMs);
// The first root move's new score fell more than 80 below the score the
// second root move had after the previous iteration.
double extendForFallingScore(const SearchLimits& limits, double allotted, int32_t firstMoveScore,
                             int32_t previousSecondScore, int32_t iteration, int32_t clockMs);
