// Input dispatch of the engine: the ring of received lines filled by the
// reader thread, and the poll that executes them on the play thread.
#pragma once

#include "driver/game.h"

// Starts the reader thread with an empty ring. Called by the first pollInput.
void startInputThread();

// Executes the line held back from the last search, then every complete
// line received since the last call, and answers a pending ping. Returns 1 if
// at least one line was executed, else 0.
int pollInput(Game& game);

// The hook the search polls: like pollInput, but a line that must wait for
// the search to end (effectDuringSearch) is held back, the search is asked
// to stop, and no later line is taken before the held one has run.
InputHook searchInputHook(Game& game);

// Runs the line held back from the last search, if any. Returns false when
// that line changed the game, so that the move found no longer belongs to
// it; true otherwise.
bool runHeldLine(Game& game);

// True while a line is held back for the end of the search.
bool lineHeld();

// Whether the end of standard input makes the engine quit once every line
// received before it has been executed (the default). The speed test turns
// it off: it runs to its end whatever its input does.
void setQuitAtEndOfInput(bool enabled);

// Shuts the reader down before the program ends ("quit").
void stopInputThread();
