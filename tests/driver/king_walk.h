// Move sequences for draw-rule fixtures, computed with the engine's own
// generator in this process.
#pragma once

#include <string>
#include <vector>

// From the position of fen, the coordinate texts of plies king moves onto
// empty squares (no capture, no pawn move), each reaching a position not
// reached before in the walk, so that nothing repeats.
std::vector<std::string> freshKingWalk(const char* fen, int plies);
