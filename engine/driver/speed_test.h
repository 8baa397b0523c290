// The "speedtest" mode: times searches along a stored game, or make/unmake
// and move generation over it.
#pragma once

#include "driver/game.h"

// argv as given to the program ("tarnwick", "speedtest", file[, depth]).
// Ends the program through "quit".
[[noreturn]] void runSpeedTest(Game& game, int argc, char* argv[]);
