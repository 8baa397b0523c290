// Requests to end the process (SIGTERM, and SIGHUP when the terminal goes).
// An interface may send one right after "quit" (xboard does), before the
// engine has even read the "quit", and what it learned must still be saved:
// while the engine plays, a request is turned into a "quit" of its own; and
// while a file is being replaced, a request waits until it is done. At
// other times (the command-line modes) a request ends the process at once.
#pragma once

// From now on, termination requests are held back.
void holdTermination();
// Ends holding back; a request held back meanwhile ends the process now.
void releaseTermination();

// From now on a request only marks terminationRequested(): the program
// ends itself in order.
void quitOnTermination();
// True once a request arrived after quitOnTermination.
bool terminationRequested();
