// Processes on POSIX systems: getpid and the null signal.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

std::int64_t processId() {
    return static_cast<std::int64_t>(getpid());
}

bool processAlive(std::int64_t id) {
    // 0 and negative numbers name process groups, not a process.
    if (id <= 0 || id != static_cast<pid_t>(id)) return true;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}
