// The engine child process: creation on pipes, priorities, the end.
#include "process/engine_process.h"

#include <cerrno>

#include "logging/log.h"
#include "platform/child_spawn.h"
#include "platform/command_line.h"
#include "platform/priority.h"

namespace {

void reportRefusedPriority() {
    // Raising a priority needs a privilege the adapter may lack; the engine
    // then keeps its current priority and the adapter goes on.
    logLine("Priority change refused by the system", "S-");
}

}  // namespace

int EngineProcess::create(const std::string& commandLine) {
    ProgramLaunch launch = locateProgram(commandLine);
    startError = ENOENT;
    if (launch.arguments.empty()) return 0;
    uint32_t priority = priorityClass.load();
    SpawnedChild child = spawnChild(launch, priority);
    startError = child.error;
    if (child.id == 0) return 0;
    {
        std::lock_guard<std::mutex> lock(writeLock);
        inputWrite = child.inputWrite;
    }
    outputRead = child.outputRead;
    processId = child.id;
    int thread = threadPriority.load();
    if (thread != 0 && !setProcessMainThreadPriority(child.id, priority, thread))
        reportRefusedPriority();
    return child.id;
}

void EngineProcess::stop(bool hard) {
    int pid = processId.load();
    if (pid != 0 && hard) {
        if (!waitChildExit(pid, 5000)) killChild(pid);
    }
    if (pid != 0) releaseChild(pid);
    {
        // Our end of the engine's input goes in every case: a descriptor of
        // a forgotten process would only leak.
        std::lock_guard<std::mutex> lock(writeLock);
        closePipe(inputWrite);
        inputWrite = kNoPipe;
    }
    // The output end normally belongs to the engine reader, which closes
    // it when it ends; one never handed over is closed here.
    closePipe(outputRead);
    outputRead = kNoPipe;
    processId = 0;
}

int EngineProcess::reapExited(int waitMs) {
    int pid = processId.load();
    int status = -1;
    if (pid != 0 && !waitChildExit(pid, waitMs, &status)) status = -1;
    stop(false);
    return status;
}

void EngineProcess::setPriorityClass(uint32_t newClass) {
    priorityClass = newClass;
    int pid = processId.load();
    if (pid == 0) return;
    bool ok = setProcessPriorityClass(pid, newClass);
    // The whole process moved to the class's value: the main thread's own
    // offset is applied again on top of it.
    int thread = threadPriority.load();
    if (thread != 0) ok = setProcessMainThreadPriority(pid, newClass, thread) && ok;
    if (!ok) reportRefusedPriority();
}

void EngineProcess::setThreadPriority(int newPriority) {
    threadPriority = newPriority;
    int pid = processId.load();
    if (pid == 0) return;
    if (!setProcessMainThreadPriority(pid, priorityClass.load(), newPriority))
        reportRefusedPriority();
}

PipeHandle EngineProcess::takeOutputRead() {
    PipeHandle pipe = outputRead;
    outputRead = kNoPipe;
    return pipe;
}

bool EngineProcess::writeInput(const std::string& bytes) {
    // A failure means the engine has gone; its reader ends on its own.
    return writePipe(inputWrite, bytes.data(), bytes.size());
}
