/*
 * Runs a child program on two pipes and turns its output into lines. Bytes enter one shared buffer
 * through fillBuffer alone; readLine cuts lines from it, and waitFor and drain are built on
 * readLine. waitExit fills the same buffer while it polls, so that output can still be read
 * afterwards. The exit status is kept once the child is reaped, so that its process id is not
 * waited for or signalled again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

long long steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

pid_t endedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workdir,
                           bool mergeStderr) {
    // With SIGPIPE ignored, a write to a child that has closed its input makes sendRaw return
    // false instead of ending the test process.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (argv.empty() || pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (mergeStderr) dup2(out[1], 2);
        // A copy of in[1] left open here would keep the child from ever seeing end of file on its
        // input.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        // A failed chdir or execv shows only as exit status 126 or 127; started() is true by then.
        if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid_ < 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
    // Programs started later must not inherit these ends, or closeInput would not bring end of
    // file to this child.
    fcntl(toChild_, F_SETFD, FD_CLOEXEC);
    fcntl(fromChild_, F_SETFD, FD_CLOEXEC);
}

ChildProcess::~ChildProcess() {
    // End of file lets the child finish by itself within two seconds before it is killed.
    closeInput();
    if (pid_ > 0 && !exitStatus_) {
        if (!waitExit(2000)) kill();
    }
    if (fromChild_ >= 0) close(fromChild_);
}

bool ChildProcess::sendRaw(const std::string& bytes) {
    if (toChild_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(toChild_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ChildProcess::send(const std::string& line) { return sendRaw(line + "\n"); }

void ChildProcess::closeInput() {
    if (toChild_ >= 0) {
        close(toChild_);
        toChild_ = -1;
    }
}

// After true the caller looks again, though an interrupted read has added nothing; after false,
// eof_ tells the end of output from a time-out.
bool ChildProcess::fillBuffer(int timeoutMs) {
    if (eof_ || fromChild_ < 0) return false;
    pollfd p{fromChild_, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (r <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return true;
        eof_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

// The buffer is searched before the clock is checked, so a line already received is returned even
// with a time-out of 0. From "a\nb" it returns "a" and keeps "b" until its line feed or the end of
// output comes.
std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        long long left = deadline - steadyMs();
        if (left <= 0 || eof_) break;
        if (!fillBuffer(static_cast<int>(left)) && eof_) break;
    }
    if (eof_ && !buffer_.empty() && buffer_.find('\n') == std::string::npos) {
        std::string rest;
        rest.swap(buffer_);
        return rest;
    }
    return std::nullopt;
}

bool ChildProcess::waitFor(const std::function<bool(const std::string&)>& match, int timeoutMs,
                           std::vector<std::string>* seen) {
    // One deadline covers all lines: if the first takes 400 of 1000 ms, 600 are left for the next.
    const long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        long long left = deadline - steadyMs();
        if (left < 0) return false;
        auto line = readLine(static_cast<int>(left));
        if (!line) return false;
        if (seen) seen->push_back(*line);
        if (match(*line)) return true;
    }
}

bool ChildProcess::waitForPrefix(const std::string& prefix, int timeoutMs,
                                 std::vector<std::string>* seen) {
    return waitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeoutMs,
                   seen);
}

std::vector<std::string> ChildProcess::drain(int quietMs) {
    std::vector<std::string> lines;
    while (auto line = readLine(quietMs)) lines.push_back(*line);
    return lines;
}

std::optional<int> ChildProcess::waitExit(int timeoutMs) {
    if (exitStatus_) return exitStatus_;
    if (pid_ <= 0) return std::nullopt;
    const long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitStatus_;
        }
        if (r < 0) return std::nullopt;
        if (steadyMs() >= deadline) return std::nullopt;
        // Keep reading so that a child blocked on a full output pipe can end.
        if (!fillBuffer(5)) usleep(2000);
    }
}

void ChildProcess::kill() {
    if (pid_ > 0 && !exitStatus_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitStatus_ = 128 + SIGKILL;
    }
}
