// Program start-up: banner, tables, first game, transposition table and the
// settings file; and the main loop.
#pragma once

#include "driver/game.h"

// Runs the start-up sequence on the program's game record; ends the program
// when the transposition table cannot be allocated.
void startup(Game& game);

// The main loop: thinks, ponders, sleeps and polls input. Never returns.
[[noreturn]] void runMainLoop(Game& game);
