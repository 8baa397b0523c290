// The "speedtest" mode: times searches along a stored game, or make/unmake
// and move generation over it.
#pragma once

#include "driver/game.h"

// Whether the program's argument count (argc) suits the mode: the program,
// "speedtest", the game file and an optional depth. When not, prints the
// usage.
bool speedTestArgumentsFit(int argc);

// argv as given to the program ("tarnwick", "speedtest", file[, depth]), with
// a count that fits. Ends the program through "quit".
[[noreturn]] void runSpeedTest(Game& game, int argc, char* argv[]);
