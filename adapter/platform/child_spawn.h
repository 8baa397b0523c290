// Starting a child process on pipes, without a shell: its standard input is
// fed by a pipe whose write end the adapter keeps, its standard output and
// standard error both go into one pipe whose read end the adapter keeps.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SpawnedChild {
    pid_t pid = 0;        // 0 when the start failed
    int inputWrite = -1;  // feeds the child's standard input
    int outputRead = -1;  // carries the child's standard output and error
    int error = 0;        // the system's error number of a failed start
};

// Starts the program file arguments[0] (a path, not looked up on PATH: see
// locateProgram) with the arguments in the working directory (empty: the
// current one), at the given nice value (a refused change is ignored). The child runs in a session
// of its own, so signals meant for the adapter's terminal group do not reach it. The adapter's ends
// of the pipes are close-on-exec; the adapter's own standard handles are not touched. A program
// that cannot be executed counts as a failed start.
SpawnedChild spawnChild(const std::vector<std::string>& arguments,
                        const std::string& workingDirectory, int nice);

// Waits at most timeoutMs for the child to end and reaps it;
// true when it has ended. The exit status (128 + signal for a signal death,
// -1 when unknown) goes to status when given.
bool waitChildExit(pid_t pid, int timeoutMs, int* status = nullptr);
// Ends the child at once and reaps it.
void killChild(pid_t pid);
