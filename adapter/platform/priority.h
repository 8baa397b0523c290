// Process priority classes and thread priorities, and how they map onto the
// nice values of a Linux process and its threads.
//
// The adapter speaks in priority classes and thread priorities (the numbers
// below are the codes it logs). Linux has one nice value per thread, so:
//
//   class          nice of every thread     thread priority   added to main thread
//   Idle                19                  Idle (-15)         nice 19 (absolute)
//   BelowNormal         10                  Lowest (-2)        +4
//   Normal               0                  BelowNormal (-1)   +2
//   AboveNormal         -5                  Normal (0)          0
//   High               -10                  AboveNormal (1)    -2
//   Realtime           -20                  Highest (2)        -4
//                                           TimeCritical (15)  nice -20 (absolute)
//
// Results are clamped to -20..19. Reading a nice value back gives the class
// whose band holds it: 15 and above Idle, 1..14 BelowNormal, 0 Normal, -1..-7
// AboveNormal, -8..-15 High, below that Realtime. The adapter's own main
// thread always reads as Normal within its class, since its one nice value
// is already read as the class. Raising a priority needs a privilege the
// adapter may not have; such a refusal is reported by a false result and the
// caller goes on.
#pragma once

#include <sys/types.h>

#include <cstdint>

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

int niceForClass(uint32_t priorityClass);
uint32_t classForNice(int nice);
// The nice value of a main thread with this class and thread priority.
int niceForThread(uint32_t priorityClass, int threadPriority);

// The adapter's own class (from its current nice value) and main thread
// priority (always normal, see above).
uint32_t ownPriorityClass();
int ownMainThreadPriority();
// Sets the calling thread's nice value to that of the class.
bool setOwnPriorityClass(uint32_t priorityClass);
// Gives the calling thread a thread priority within the adapter's class.
bool setCurrentThreadPriority(int threadPriority);

// A child process: sets every thread of it to the class's nice value.
bool setProcessPriorityClass(pid_t pid, uint32_t priorityClass);
// A child process's main thread (whose id is the process id).
bool setProcessMainThreadPriority(pid_t pid, uint32_t priorityClass, int threadPriority);
// The current nice value of a thread (a process id names its main thread).
int threadNice(pid_t tid);
