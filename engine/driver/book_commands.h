// The driver's side of the opening book: the learn file, the "book",
// "learn" and "nobook" commands, learning at "result", the save at "quit"
// and the book-building mode words.
#pragma once

#include <cstdint>

#include "driver/game.h"

// The learn file: "tw-C10.3.bin" in the working directory, or in the user's
// data directory when the working directory cannot hold it.
const char* learnFileName();

// Switches the book on (mode 1, "book") or on with learning (mode 2,
// "learn"), loading the learn file; the book stays off when the table
// cannot be allocated.
void switchBookOn(Game& game, std::int32_t mode);

// Switches the book off ("nobook", or "book off") and frees the table; in
// learn mode the learn file is saved first, as "quit" would.
void switchBookOff(Game& game);

// At "result": in learn mode, learns from the game for the result word.
void learnFromResult(Game& game, const char* result);

// At "quit": in learn mode, saves the learn file. Returns 0, or -1 when the
// save failed (the message is printed).
int saveLearningAtQuit(const Game& game);

// True for the mode words "exportBook", "makeBook" and "weedBook".
bool isBookModeWord(const char* word);

// Runs a book mode after the start-up and ends the program.
[[noreturn]] void runBookMode(Game& game, const char* word);
