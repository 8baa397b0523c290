// The xboard command interpreter: one call per input line.
#pragma once

// Longest command text handed to executeCommand, without its NUL.
inline constexpr int maxCommandLength = 511;

// Executes one command line (words split at white space). Lines from the
// interface, the settings file, the command-line options and the modes all
// come through here.
void executeCommand(const char* line);

// Takes back the last move of the game: 0 when a move was taken back, -1
// when the game is at its first position.
int undoGameMove();

// The "quit" command outside analysis: saves the learn file in learn mode,
// stops the input reader and ends the program with the status (1 instead
// of 0 when the learn file could not be saved).
[[noreturn]] void quitProgram(int status);
