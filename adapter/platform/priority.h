// Process priority classes and thread priorities, for the adapter itself and
// for the engine it starts. The adapter speaks in Windows priority classes
// and thread priorities (the numbers below are the codes it logs); on
// Windows they are applied as they are, on Linux they map onto nice values
// (platform/nice_values.h). Raising a priority needs a privilege the adapter
// may not have; such a refusal is reported by a false result and the caller
// goes on.
#pragma once

#include <cstdint>

#include "platform/child_spawn.h"

enum PriorityClass : uint32_t {
    kNormalPriorityClass = 0x20,
    kIdlePriorityClass = 0x40,
    kHighPriorityClass = 0x80,
    kRealtimePriorityClass = 0x100,
    kBelowNormalPriorityClass = 0x4000,
    kAboveNormalPriorityClass = 0x8000,
};

enum ThreadPriority : int {
    kThreadPriorityIdle = -15,
    kThreadPriorityLowest = -2,
    kThreadPriorityBelowNormal = -1,
    kThreadPriorityNormal = 0,
    kThreadPriorityAboveNormal = 1,
    kThreadPriorityHighest = 2,
    kThreadPriorityTimeCritical = 15,
};

// The adapter's own class and main thread priority. Called on the main
// thread.
uint32_t ownPriorityClass();
int ownMainThreadPriority();
// Sets the adapter's own class.
bool setOwnPriorityClass(uint32_t priorityClass);
// Gives the calling thread a thread priority within the adapter's class.
bool setCurrentThreadPriority(int threadPriority);

// A child process: its class, and its main thread's priority within it.
bool setProcessPriorityClass(ChildId child, uint32_t priorityClass);
bool setProcessMainThreadPriority(ChildId child, uint32_t priorityClass, int threadPriority);
