// Starting a child process on pipes with fork and exec (no shell). A
// close-on-exec status pipe tells the parent whether the exec succeeded.
#include "platform/child_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/nice_values.h"

namespace {

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

SpawnedChild spawnChild(const ProgramLaunch& launch, uint32_t priorityClass) {
    SpawnedChild child;
    const std::vector<std::string>& arguments = launch.arguments;
    if (arguments.empty() || arguments[0].empty()) {
        child.error = ENOENT;
        return child;
    }
    const int nice = niceForClass(priorityClass);
    const std::string& workingDirectory = launch.workingDirectory;

    // Everything the child needs is prepared before the fork: after it only
    // async-signal-safe calls are made.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();

    int input[2] = {-1, -1}, output[2] = {-1, -1}, status[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0) return child;
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) {
        closeIfOpen(input[0]);
        closeIfOpen(input[1]);
        closeIfOpen(output[0]);
        closeIfOpen(output[1]);
        return child;
    }

    pid_t pid = fork();
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies, so only the three standard
        // descriptors reach the engine.
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        setsid();
        setpriority(PRIO_PROCESS, 0, nice);
        signal(SIGPIPE, SIG_DFL);
        int error = 0;
        if (directory && chdir(directory) != 0) {
            error = errno;
        } else {
            execv(argv[0], argv.data());
            error = errno;
        }
        ssize_t ignored = write(status[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    closeIfOpen(input[0]);
    closeIfOpen(output[1]);
    closeIfOpen(status[1]);
    if (pid < 0) {
        closeIfOpen(input[1]);
        closeIfOpen(output[0]);
        closeIfOpen(status[0]);
        return child;
    }

    int error = 0;
    ssize_t got;
    do {
        got = read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    closeIfOpen(status[0]);
    if (got > 0) {
        // The exec failed: the child has ended with nothing started.
        child.error = error;
        waitpid(pid, nullptr, 0);
        closeIfOpen(input[1]);
        closeIfOpen(output[0]);
        return child;
    }
    child.id = pid;
    child.inputWrite = input[1];
    child.outputRead = output[0];
    return child;
}

bool waitChildExit(ChildId pid, int timeoutMs, int* status) {
    const uint32_t start = tickCountMs();
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            if (status != nullptr) {
                *status = done != pid        ? -1
                          : WIFEXITED(raw)   ? WEXITSTATUS(raw)
                          : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                             : -1;
            }
            return true;
        }
        if (static_cast<int>(tickCountMs() - start) >= timeoutMs) return false;
        sleepMs(10);
    }
}

void killChild(ChildId pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void releaseChild(ChildId pid) {
    // An ended child is reaped; one still running is reaped by the system
    // once the adapter has ended.
    waitpid(pid, nullptr, WNOHANG);
}
