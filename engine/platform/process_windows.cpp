// Processes on Windows: the process identifier, and a process handle's exit
// code for whether it still runs.
#include "platform/process.h"

#include <windows.h>

std::int64_t processId() {
    return static_cast<std::int64_t>(GetCurrentProcessId());
}

bool processAlive(std::int64_t id) {
    if (id <= 0 || id > 0xFFFFFFFFll) return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // No such process is ERROR_INVALID_PARAMETER; any other refusal (access
    // denied) means that it exists.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}
