// The xboard command interpreter: one call per input line.
#pragma once

#include <cstdint>

#include "driver/game.h"

// Longest command text handed to executeCommand, without its NUL.
inline constexpr int maxCommandLength = 511;

// Executes one command line (words split at white space). Lines from the
// interface, the settings file, the command-line options and the modes all
// come through here.
void executeCommand(Game& game, const char* line);

// The largest "hash" in MiB: what the table's 32-bit byte count holds, and
// no more than the machine's memory.
std::int32_t largestTableMegabytes();

// Takes back the last move of the game: 0 when a move was taken back, -1
// when the game is at its first position.
int undoGameMove(Game& game);

// The "quit" command outside analysis: saves the learn file in learn mode,
// stops the input reader and ends the program with the status (1 instead
// of 0 when the learn file could not be saved).
[[noreturn]] void quitProgram(Game& game, int status);

// What a command line received during a search does to it.
enum class SearchLineEffect {
    RunsInside,   // runs at once, inside the search (it may ask it to stop)
    StopsSearch,  // stops the search, then runs; the move found still stands
    ChangesGame,  // stops the search, then runs; the move found is dropped
};
// Commands that change the position stop the search and drop its move; those
// that change the tables or the mode the search was started for stop it
// first. A move is input that changes the game, except in a ponder search:
// the opponent's move simply ends it there. Every other command runs inside.
SearchLineEffect effectDuringSearch(const char* line, SearchMode running);
