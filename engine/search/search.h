// The search's entry points for the driver: think (the move to play, also
// the analysis search: in analysis mode think runs without a time limit and
// its move is not played), ponder (thinking on the opponent's time) and the
// status line, with the statistics they share.
#pragma once

#include <cstdint>

#include "position/types.h"

// Iterations (of think and of ponder) run from 1 while below this.
constexpr int32_t IterationLimit = 48;

struct SearchStats {
    // Nodes entered by alphaBeta. 64 bits: a long analysis passes 2^31 nodes
    // within minutes, and the count is printed in full.
    int64_t nodeCount = 0;
    int32_t tbProbes = 0;       // tablebase probes tried
    int32_t tbHits = 0;         // tablebase probes that found the position
    int32_t rootMoveCount = 0;  // root moves of the current search
    int32_t rootMoveIndex = 0;  // the root move being searched
    int32_t iteration = 0;      // current iteration (1..47)
    int32_t searchStartMs = 0;  // nowMs when think began
};
extern SearchStats searchStats;

// Chooses the engine's move in the gamePosition; a value with the EndOfList
// bit when there is none. Prints thinking lines and, outside analysis and
// force mode, the search report.
Move think();

// Prints the thinking line for score: iteration, score, time, nodes and the
// principal variation read from the transposition table.
void printThinking(int32_t score);

// Searches all legal replies of the opponent (the side to move in the
// gamePosition) by iterative deepening until stopSearch is set.
void ponder();

// Prints "stat01: ..." from the last or current search.
void statusLine();
