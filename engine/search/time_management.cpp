// Time management: the allotment computed once per search and the two
// doubling rules applied while it runs. The running check (time used against
// the allotment) is made by the search's input poll and before every
// iteration.
#include "search/time_management.h"

#include <algorithm>

namespace {

bool hasClock(const SearchLimits& limits) {
    return limits.depthLimit == 0 && limits.mode != SearchMode::Analyse &&
           limits.secondsPerMove == 0;
}

// A move count below -4 (a negative "level") would divide by zero or by a
// negative number; such a level is read like one without a move count.
int64_t movesPerControl(const SearchLimits& limits) {
    return limits.movesPerControl + int64_t{5} > 0 ? limits.movesPerControl : 64;
}

// The most a search may use on the clock: the clock without its reserve,
// and with a move count, shared among the moves left to the control with
// the overhead of each set aside.
int64_t clockCeiling(const SearchLimits& limits) {
    const int64_t clock = limits.clockMs[limits.engineSide];
    const int64_t moves = movesPerControl(limits);
    if (moves == 64 || moves <= 0) return std::max<int64_t>(clock - ClockReserveMs, 0);
    // The side to move has made (ply - 1) / 2 moves, whichever side began.
    const int64_t made = std::max<int64_t>(limits.gamePly - 1, 0) / 2;
    const int64_t movesLeft = moves - made % moves;
    const int64_t overhead = std::max<int64_t>(MoveOverheadMs, limits.moveOverheadMs);
    const int64_t usable = clock - ClockReserveMs - movesLeft * overhead;
    return std::max<int64_t>(usable / movesLeft, 0);
}

// A doubled allotment, within what the clock allows (never below the
// allotment it doubles).
double doubledWithinClock(const SearchLimits& limits, double allotted) {
    return std::max(allotted, std::min(allotted * 2, static_cast<double>(clockCeiling(limits))));
}

}  // namespace

double timeAllotment(const SearchLimits& limits) {
    if (limits.depthLimit != 0 || limits.mode == SearchMode::Analyse) return UnlimitedTimeMs;
    if (limits.secondsPerMove != 0) return limits.secondsPerMove * 1000.0;
    // The base time of the level sets the normal allotment; the clock only
    // takes over when it runs low. All divisions truncate. 64-bit throughout:
    // every number here comes from a command and may be as large as 2^31 - 1.
    const int64_t increment = limits.incrementMs;
    const int64_t clock = limits.clockMs[limits.engineSide];
    const int64_t moves = movesPerControl(limits);
    int64_t allotment = limits.baseTimeMs / (moves + 5) + increment / 2;
    // The time the engine can count on.
    const int64_t reserve = increment * 8 + clock;
    if ((16 * allotment > reserve && moves == 64) || 4 * allotment > reserve) {
        allotment = clock / 32 + increment / 4;
    }
    // Never into the clock's reserve, and with a move count never more than
    // the moves left to the control can each have: where the rules above
    // already leave that, this changes nothing. (The rules count on the
    // base time; a clock that runs behind it, because moves cost more than
    // the engine sees, would otherwise run out before the control.)
    allotment = std::min(allotment, clockCeiling(limits));
    return static_cast<double>(std::max<int64_t>(allotment, 0));
}

double extendForMateThreat(const SearchLimits& limits, double allotted, int32_t previousScore,
                           int32_t iteration, int32_t clockMs) {
    if (hasClock(limits) && previousScore <= -20000 && iteration > 5 && clockMs > 4 * allotted) {
        return doubledWithinClock(limits, allotted);
    }
    return allotted;
}

double extendForFallingScore(const SearchLimits& limits, double allotted, int32_t firstMoveScore,
                             int32_t previousSecondScore, int32_t iteration, int32_t clockMs) {
    if (hasClock(limits) && firstMoveScore + 80 < previousSecondScore && iteration > 6 &&
        clockMs > 8 * allotted) {
        return doubledWithinClock(limits, allotted);
    }
    return allotted;
}
