// Starting a child process on pipes, without a shell: its standard input is
// fed by a pipe whose write end the adapter keeps, its standard output and
// standard error both go into one pipe whose read end the adapter keeps.
#pragma once

#include <cstdint>

#include "platform/command_line.h"
#include "platform/pipe.h"

// The process id of a child started by spawnChild; 0 for none.
using ChildId = int;

struct SpawnedChild {
    ChildId id = 0;                   // 0 when the start failed
    PipeHandle inputWrite = kNoPipe;  // feeds the child's standard input
    PipeHandle outputRead = kNoPipe;  // carries the child's standard output and error
    int error = 0;                    // the C library's error number (errno) of a failed start
};

// Starts the program that locateProgram found, in its working directory
// (empty: the current one), in the given priority class (a refused class is
// ignored). The child gets no console and runs apart from the adapter's
// terminal or console group, so interrupts meant for the adapter do not
// reach it. The adapter's ends of the pipes are not inherited by the child;
// the adapter's own standard handles are not touched. A program that cannot
// be executed counts as a failed start.
SpawnedChild spawnChild(const ProgramLaunch& launch, uint32_t priorityClass);

// Waits at most timeoutMs (on the adapter's clock) for the child to end; true when it
// has ended. The exit status (on Linux 128 + signal for a signal death; -1
// when unknown) goes to status when given.
bool waitChildExit(ChildId child, int timeoutMs, int* status = nullptr);
// Ends the child at once.
void killChild(ChildId child);
// Forgets the child: what the system keeps of it is released (it may go on
// running).
void releaseChild(ChildId child);
