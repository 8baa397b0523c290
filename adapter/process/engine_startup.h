// Starting the engine: the command line, the child process, the engine
// reader, the protocol handshake and the commands that bring the engine
// into a known state; and the started event of the main loop.
#pragma once

#include <functional>
#include <string>

#include "platform/event.h"
#include "process/line_reader.h"

// The size of the engine's command-line buffer, terminator included: a
// command line of this many bytes or more is not started (it is logged as
// a failed start).
inline constexpr size_t kMaxCommandLine = 260;

// The command line: Program trimmed, with the hash argument when
// HashOnCommandline is set. Empty when it does not fit kMaxCommandLine.
std::string engineCommandLine();

// The handler of every engine output line (the xboard back end's
// handleEngineLine). Installed by the program before the first start.
void setEngineLineHandler(std::function<bool(const std::string&)> handler);

// Starts the engine unless it runs and takes it through the start-up
// dialogue; true when it runs afterwards. Runs on the interface reader.
bool startEngine();
// Why the last startEngine failed, for the user (empty when Program is not
// set, or nothing failed).
const std::string& startFailureReason();

// The engine reader (on the engine's output pipe).
extern LineReader engineReader;

// The main loop's started event: created at start-up, consumed by the main
// loop. signalStartedEvent() signals it while it exists; after it has been
// consumed it does nothing.
void createStartedEvent();
void signalStartedEvent();
bool startedEventExists();
// The main loop takes the event out (it then no longer exists). Returns the
// event for the main loop's wait, or null when there is none.
Event* startedEvent();
void closeStartedEvent();

// Set by quitEngine: the main loop's wait (the current one or the next)
// ends the loop.
Event& loopEndRequest();
