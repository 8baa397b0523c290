// Standard-input reader thread of the engine. The thread only moves bytes
// from standard input to a consumer callback; the driver decides what a line
// is. It can be stopped cleanly even while no input arrives.
#pragma once

// Receives the bytes read, in order, on the reader thread. count > 0.
using InputBytesHandler = void (*)(const char* bytes, int count);
// Called once on the reader thread when standard input has ended (end of
// file or a read error); no bytes follow.
using InputEndHandler = void (*)();

// Starts the reader thread; false when the thread could not be created.
bool startConsoleReader(InputBytesHandler onBytes, InputEndHandler onEnd);

// Asks the reader thread to end and waits for it at most waitMs
// milliseconds; a thread still blocked after that is left detached.
void stopConsoleReader(int waitMs);

// The engine ignores the interrupt signal: an interface may send it to
// interrupt its engine, and the engine must not end because of it.
void ignoreInterruptSignal();
