// Time management: the allotment computed once per search and the two
// doubling rules applied while it runs. The running check (time used against
// the allotment) is made by the input poll and before every iteration.
#include "search/time_management.h"

#include "driver/engine_state.h"
#include "position/position.h"

double timeAllotment(const TimeControl& control) {
    if (control.depthLimit != 0 || control.analysing != 0) return UnlimitedTimeMs;
    if (control.secondsPerMove != 0) return control.secondsPerMove * 1000.0;
    // The base time of the level sets the normal allotment; the clock only
    // takes over when it runs low. All divisions truncate.
    int32_t increment = control.incrementMs;
    int32_t clock = control.clockMs;
    // A move count below -4 (a negative "level") would divide by zero or by a
    // negative number; such a level is read like one without a move count.
    int32_t moves = control.movesPerControl + 5 > 0 ? control.movesPerControl : 64;
    int32_t allotment = control.baseTimeMs / (moves + 5) + increment / 2;
    // The time the engine can count on. 64-bit so that large clocks and
    // increments cannot overflow the comparison.
    int64_t reserve = static_cast<int64_t>(increment) * 8 + clock;
    int64_t demand = allotment;
    if ((16 * demand > reserve && moves == 64) || 4 * demand > reserve) {
        allotment = clock / 32 + increment / 4;
    }
    return allotment;
}

void allotTime() {
    TimeControl control;
    control.depthLimit = engineState.depthLimit;
    control.analysing = engineState.analyzeMode;
    control.secondsPerMove = engineState.secondsPerMove;
    control.movesPerControl = engineState.movesPerControl;
    control.baseTimeMs = engineState.baseTimeMs;
    control.incrementMs = engineState.incrementMs;
    control.clockMs = engineState.clockMs[gamePosition.computerSide];
    engineState.timeAllotted = timeAllotment(control);
}

double extendForMateThreat(double allotted, int32_t previousScore, int32_t iteration,
                           int32_t clockMs) {
    if (previousScore <= -20000 && iteration > 5 && clockMs > 4 * allotted) return allotted * 2;
    return allotted;
}

double extendForFallingScore(double allotted, int32_t firstMoveScore, int32_t previousSecondScore,
                             int32_t iteration, int32_t clockMs) {
    if (firstMoveScore + 80 < previousSecondScore && iteration > 6 && clockMs > 8 * allotted) {
        return allotted * 2;
    }
    return allotted;
}
