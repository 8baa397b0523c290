// The quit sequence of the engine process: "quit", and the end of the
// process (by force after 5000 ms with TerminateHard). The search is ended
// before, by the xboard side.
#pragma once

void quitEngine();

// True once the quit sequence has begun: the engine's exit from then on is
// the one asked for.
bool engineQuitRequested();
