// EngineProcess: the xboard engine running as a child process, with the
// adapter's ends of its two pipes, and the priorities it runs at.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/pipe.h"

struct EngineProcess {
    // The child's process id; 0 when no engine runs. The engine runs exactly
    // when this is not 0.
    std::atomic<int> processId{0};
    // The engine's standard output and error (handed to the engine reader).
    PipeHandle outputRead = kNoPipe;
    // Held for each text written to the engine (and while its pipe is
    // closed): the link's write lock.
    std::mutex writeLock;
    // The engine's standard input; guarded by writeLock.
    PipeHandle inputWrite = kNoPipe;
    std::atomic<uint32_t> priorityClass{0x20};
    std::atomic<int> threadPriority{0};
    int startError = 0;  // the system's error number of the last failed create

    bool running() const { return processId.load() != 0; }

    // Starts the command line (see platform/command_line.h for how it is
    // split and where the child runs) at the stored priority class and thread
    // priority. Returns the process id, 0 on failure.
    int create(const std::string& commandLine);
    // With hard: waits at most 5000 ms for the process to end and kills it
    // when it has not. In every case the adapter's end of the input pipe is
    // closed and the process is forgotten (running() becomes false).
    void stop(bool hard);
    // An engine whose output has ended: waits at most waitMs for its exit,
    // reaps it and forgets it. Returns its exit status (-1 when unknown).
    int reapExited(int waitMs);
    // Store the value and, when the engine runs, apply it.
    void setPriorityClass(uint32_t priorityClass);
    void setThreadPriority(int threadPriority);
    // Hands the output pipe's read end over (to the engine reader, which
    // closes it when it ends); kNoPipe when there is none.
    PipeHandle takeOutputRead();
    // Writes the bytes to the engine's input; false when there is no engine
    // or the pipe is broken. The caller holds writeLock.
    bool writeInput(const std::string& bytes);
};

// The process-wide link's process (see instances.cpp).
extern EngineProcess& engineProcess;
