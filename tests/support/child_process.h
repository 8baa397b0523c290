// A program under test, started on pipes: the test writes lines to its
// standard input and reads its standard output line by line, every wait
// bounded by a time-out so that a hung program fails a test instead of
// hanging the suite.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    // argv[0] is the program path. An empty workdir keeps the test's own.
    // With mergeStderr the child's standard error joins its output pipe.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& workdir = "",
                          bool mergeStderr = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Writes text followed by a line feed; false when the pipe is closed.
    bool send(const std::string& line);
    // Writes raw bytes as they are.
    bool sendRaw(const std::string& bytes);
    // Closes the child's standard input (end of file for it).
    void closeInput();

    // The next output line without its line feed (carriage returns kept),
    // or nothing on time-out or end of output.
    std::optional<std::string> readLine(int timeoutMs);
    // Reads lines until one satisfies the predicate; every line read,
    // the matching one included, is appended to seen when given.
    bool waitFor(const std::function<bool(const std::string&)>& match, int timeoutMs,
                 std::vector<std::string>* seen = nullptr);
    // Shorthand: waits for a line that starts with prefix.
    bool waitForPrefix(const std::string& prefix, int timeoutMs,
                       std::vector<std::string>* seen = nullptr);
    // Reads every line that arrives until quietMs pass without output.
    std::vector<std::string> drain(int quietMs);
    // True when a whole line has already come through the pipe with the
    // ones read so far (the child wrote them together).
    bool hasBufferedLine() const { return buffer_.find('\n') != std::string::npos; }
    // True once the child has closed its output.
    bool outputClosed() const { return eof_; }

    // The exit status once the child has ended within the time-out;
    // a signal death is reported as 128 + signal number.
    std::optional<int> waitExit(int timeoutMs);
    // Ends the child at once (SIGKILL) and reaps it.
    void kill();

private:
    bool fillBuffer(int timeoutMs);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool eof_ = false;
    std::optional<int> exitStatus_;
    std::string buffer_;
};

// The number of a process that has ended (a child that exited at once and
// was reaped): no process has it for now.
pid_t endedProcessId();

// Milliseconds from a steady clock, for building deadlines in tests.
long long steadyMs();
