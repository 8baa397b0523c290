// Program start-up: banner, tables, first game, transposition table and the
// settings file.
#pragma once

// Runs the start-up sequence; ends the program when the transposition table
// cannot be allocated.
void startup();

// The main loop: thinks, ponders, sleeps and polls input. Never returns.
[[noreturn]] void runMainLoop();
