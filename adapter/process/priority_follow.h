// The priority the engine runs at: the adapter's own class saved at start,
// the engine's priorities after its start, and the five-second check that
// passes on what the interface does to the adapter's priority.
#pragma once

#include <atomic>
#include <cstdint>

// The adapter's class as read at start (or later changed by the interface).
extern std::atomic<uint32_t> savedPriorityClass;

// Start-up: saves the adapter's class, reads its main thread priority into
// Priority, and puts the adapter itself back to normal.
void initAdapterPriority();
// End of the engine's start-up dialogue: RunIdle, saved class, Priority.
void applyEnginePriorities();
// The five-second check of the main loop.
void followPriority();
