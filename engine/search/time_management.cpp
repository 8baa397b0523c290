// Time management: the allotment computed once per search and the two
// doubling rules applied while it runs. The running check (time used against
// the allotment) is made by the search's input poll and before every
// iteration.
#include "search/time_management.h"

double timeAllotment(const SearchLimits& limits) {
    if (limits.depthLimit != 0 || limits.mode == SearchMode::Analyse) return UnlimitedTimeMs;
    if (limits.secondsPerMove != 0) return limits.secondsPerMove * 1000.0;
    // The base time of the level sets the normal allotment; the clock only
    // takes over when it runs low. All divisions truncate. 64-bit throughout:
    // every number here comes from a command and may be as large as 2^31 - 1.
    const int64_t increment = limits.incrementMs;
    const int64_t clock = limits.clockMs[limits.engineSide];
    // A move count below -4 (a negative "level") would divide by zero or by a
    // negative number; such a level is read like one without a move count.
    const int64_t moves = limits.movesPerControl + int64_t{5} > 0 ? limits.movesPerControl : 64;
    int64_t allotment = limits.baseTimeMs / (moves + 5) + increment / 2;
    // The time the engine can count on.
    const int64_t reserve = increment * 8 + clock;
    if ((16 * allotment > reserve && moves == 64) || 4 * allotment > reserve) {
        allotment = clock / 32 + increment / 4;
    }
    return static_cast<double>(allotment);
}

double extendForMateThreat(const SearchLimits& limits, double allotted, int32_t previousScore,
                           int32_t iteration, int32_t clockMs) {
    if (previousScore <= -20000 && iteration > 5 && clockMs > 4 * allotted) {
        return allotted * 2;
    }
    return allotted;
}

double extendForFallingScore(const SearchLimits& limits, double allotted, int32_t firstMoveScore,
                             int32_t previousSecondScore, int32_t iteration, int32_t clockMs) {
    if (firstMoveScore + 80 < previousSecondScore && iteration > 6 && clockMs > 8 * allotted) {
        return allotted * 2;
    }
    return allotted;
}
