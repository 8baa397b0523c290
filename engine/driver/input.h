// Input dispatch of the engine: the ring of received lines filled by the
// reader thread, and the poll that executes them on the play thread.
#pragma once

// Starts the reader thread with an empty ring. Called by the first pollInput.
void startInputThread();

// Checks the clock against the allotted time, executes every complete line
// received since the last call and answers a pending ping. Returns 1 if at
// least one line was executed, else 0.
int pollInput();

// Whether the end of standard input makes the engine quit once every line
// received before it has been executed (the default). The speed test turns
// it off: it runs to its end whatever its input does.
void setQuitAtEndOfInput(bool enabled);

// Shuts the reader down before the program ends ("quit").
void stopInputThread();
