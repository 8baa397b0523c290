// Starting a child process on pipes with CreateProcess (never through a
// command interpreter). Only the child's ends of the two pipes are made
// inheritable, and only for the time of the start.
#include "platform/child_spawn.h"

#include <windows.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/child_handles_windows.h"

namespace {

std::mutex childrenLock;
std::map<ChildId, ChildHandles> children;

void closeIfOpen(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// The C library's error number for the reason a start failed.
int errorNumberOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EINVAL;
    }
}

}  // namespace

ChildHandles childHandles(ChildId child) {
    std::lock_guard<std::mutex> guard(childrenLock);
    auto found = children.find(child);
    return found == children.end() ? ChildHandles{} : found->second;
}

SpawnedChild spawnChild(const ProgramLaunch& launch, uint32_t priorityClass) {
    SpawnedChild child;
    if (launch.commandLine.empty()) {
        child.error = ENOENT;
        return child;
    }

    // The engine's standard input (we write) and its output and error (we
    // read). Created not inheritable; the child's ends become inheritable
    // just for CreateProcess.
    HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!CreatePipe(&inputRead, &inputWrite, nullptr, 0)) {
        child.error = errorNumberOf(GetLastError());
        return child;
    }
    if (!CreatePipe(&outputRead, &outputWrite, nullptr, 0)) {
        child.error = errorNumberOf(GetLastError());
        closeIfOpen(inputRead);
        closeIfOpen(inputWrite);
        return child;
    }
    SetHandleInformation(inputRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(outputWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;

    // CreateProcess may write into the command line buffer.
    std::vector<char> commandLine(launch.commandLine.begin(), launch.commandLine.end());
    commandLine.push_back('\0');
    const char* program = launch.programPath.empty() ? nullptr : launch.programPath.c_str();
    const char* directory =
        launch.workingDirectory.empty() ? nullptr : launch.workingDirectory.c_str();
    const DWORD flags = priorityClass | CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS;

    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, flags,
                                   nullptr, directory, &startup, &started);
    const DWORD startError = ok ? 0 : GetLastError();
    // The child's ends are the child's now (or nobody's): the engine's exit
    // then ends our output pipe.
    closeIfOpen(inputRead);
    closeIfOpen(outputWrite);
    if (!ok) {
        child.error = errorNumberOf(startError);
        closeIfOpen(inputWrite);
        closeIfOpen(outputRead);
        return child;
    }

    child.id = static_cast<ChildId>(started.dwProcessId);
    child.inputWrite = reinterpret_cast<PipeHandle>(inputWrite);
    child.outputRead = reinterpret_cast<PipeHandle>(outputRead);
    std::lock_guard<std::mutex> guard(childrenLock);
    children[child.id] = ChildHandles{started.hProcess, started.hThread};
    return child;
}

bool waitChildExit(ChildId child, int timeoutMs, int* status) {
    ChildHandles handles = childHandles(child);
    if (status != nullptr) *status = -1;
    if (!handles.process) return true;
    const DWORD wait = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
    if (WaitForSingleObject(handles.process, wait) == WAIT_TIMEOUT) return false;
    DWORD exitCode = 0;
    if (status != nullptr && GetExitCodeProcess(handles.process, &exitCode))
        *status = static_cast<int>(exitCode);
    return true;
}

void killChild(ChildId child) {
    ChildHandles handles = childHandles(child);
    if (!handles.process) return;
    TerminateProcess(handles.process, 0);
    WaitForSingleObject(handles.process, INFINITE);
}

void releaseChild(ChildId child) {
    std::lock_guard<std::mutex> guard(childrenLock);
    auto found = children.find(child);
    if (found == children.end()) return;
    closeIfOpen(found->second.process);
    closeIfOpen(found->second.thread);
    children.erase(found);
}
