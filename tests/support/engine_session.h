// A tarnwick process under test, the one engine-over-pipes harness of the
// suites: started in its own scratch directory (so that no settings file of
// the test's directory is read), with helpers to exchange commands and
// collect the answers up to a ping's pong.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_directory.h"

// Generous bound for any single answer; far above what a loaded 2-core
// machine needs, but a hung engine still fails the test.
inline constexpr int answerTimeoutMs = 30000;

using Lines = std::vector<std::string>;

class EngineSession {
  public:
    // Starts the engine with the arguments after the program name. With
    // waitForStartup the constructor reads past the banner up to the first
    // "Created space" line of the start-up. A command given starts the
    // program instead of the built engine: the words before the arguments,
    // for example env with settings, runuser, or a copy of the engine.
    explicit EngineSession(const std::vector<std::string>& arguments = {},
                           bool waitForStartup = true, const std::string& workdir = "",
                           const std::vector<std::string>& command = {});

    ChildProcess& process() { return process_; }
    bool startedUp() const { return startedUp_; }

    void send(const std::string& line) { process_.send(line); }
    // Sends all lines in one write.
    void sendBatch(const std::vector<std::string>& lines);

    // Sends the lines followed by "ping N" (a fresh N) and returns every
    // output line before the "pong N". A missing pong is a test failure.
    std::vector<std::string> exchange(const std::vector<std::string>& lines);

    // Reads lines until one starts with prefix; the lines read, the match
    // included, are appended to seen when given. False on time-out.
    bool waitForPrefix(const std::string& prefix, std::vector<std::string>* seen = nullptr,
                       int timeoutMs = answerTimeoutMs);

    // Sends "quit" and expects a clean exit.
    void quit();

  private:
    ScratchDirectory scratch_;
    ChildProcess process_;
    bool startedUp_ = false;
    int nextPing_ = 1000;
};

// The built engine's path.
std::string enginePath();

// The fields of the "stat01: " line answered to ".".
struct StatusLine {
    int centiseconds = 0, nodes = 0, iteration = 0, movesLeft = 0, rootMoves = 0;
};

// Sends "." and reads the status line; false when none came or it did not
// have its five numbers.
bool readStatus(EngineSession& engine, StatusLine& status);

// Asks for the status line until a running search has the given number of
// root moves and has counted nodes (a new search starts on the main loop's
// next turn); false when that does not happen within the answer time-out.
bool waitForRootMoves(EngineSession& engine, int rootMoves, StatusLine& status);

// The first line that starts with prefix, or "" when there is none.
std::string lineWithPrefix(const Lines& lines, const std::string& prefix);
