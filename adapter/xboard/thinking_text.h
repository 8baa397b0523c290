// The numbers of the engine's thinking and status lines, read and written
// the UCI way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True for the shape of a thinking line: at least four words, the first
// starting with a digit, the second with a digit, "-" or "+", the third and
// fourth with a digit.
bool isThinkingLine(const std::vector<std::string>& words);

// Leading decimal digits (after an optional sign) as a 64-bit number,
// saturating instead of overflowing.
int64_t readLongDecimal(const std::string& text);

// nodes * (1000.0 / time), truncated and at most INT64_MAX; time 0 counts
// as 1.
int64_t nodesPerSecond(int64_t nodes, int64_t timeMs);

// Engines report depth in thousandths of a ply when it is above 999.
int reportedDepth(const std::string& word);

// The UCI score of an engine score: "mate N" (negative when the engine is
// mated) for the mate scores of tarnwick's thinking lines (magnitudes above
// 32000: 32766 minus twice the moves to mate) and of the xboard
// convention (100000 + N); "cp N" otherwise.
std::string uciScore(int64_t score);
// The moves of a mate score (negative when the engine is mated), 0 for any
// other score.
int64_t mateInMoves(int64_t score);
