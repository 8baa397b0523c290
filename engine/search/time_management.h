// Time management: how many milliseconds a search may use, and the two
// situations in which a running search doubles its allotment.
#pragma once

#include <cstdint>

// The inputs of the allotment, as the time-control commands left them.
struct TimeControl {
    int32_t depthLimit;       // "sd"; 0 = no limit
    int32_t analysing;        // analysis mode: no time limit
    int32_t secondsPerMove;   // "st"; 0 = not in use
    int32_t movesPerControl;  // 64 stands for a level without a move count
    int32_t baseTimeMs;       // base time of the level
    int32_t incrementMs;      // increment per move
    int32_t clockMs;          // the engine's remaining clock
};

// Allotment without a time limit (depth limit or analysis), and the one a
// ponder search runs under.
constexpr double UnlimitedTimeMs = 100000000000.0;
constexpr double PonderTimeMs = 100000000.0;

// The allotment in milliseconds for a search under this control.
double timeAllotment(const TimeControl& control);

// The allotment for the search about to start, from engineState and the
// clock of the engine's colour (the game position's computerSide); stored in
// engineState.timeAllotted.
void allotTime();

// Doubling rules, each returning the (possibly doubled) allotment. clockMs is
// the clock of the side to move at the search root.
// A mate against the engine is in sight at the start of an iteration.
double extendForMateThreat(double allotted, int32_t previousScore, int32_t iteration,
                           int32_t clockMs);
// The first root move's new score fell more than 80 below the score the
// second root move had after the previous iteration.
double extendForFallingScore(double allotted, int32_t firstMoveScore, int32_t previousSecondScore,
                             int32_t iteration, int32_t clockMs);
