// Program start-up: banner, tables, first game, transposition table and the
// settings file; and the main loop.
#pragma once

#include "driver/game.h"

// What the program starts for: a mode that does its work and ends, or an
// xboard session on standard input, whose user is told how to go on.
enum class StartupFor { Mode, Session };

// Runs the start-up sequence on the program's game record; ends the program
// when the transposition table cannot be allocated.
void startup(Game& game, StartupFor purpose = StartupFor::Mode);

// The main loop: thinks, ponders, sleeps and polls input. Never returns.
[[noreturn]] void runMainLoop(Game& game);
