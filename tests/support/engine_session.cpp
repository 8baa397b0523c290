// Engine sessions over pipes for the protocol tests.
#include "engine_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A given command replaces the engine path, and the arguments follow either one: no command and
// the argument "x" give the engine path, then "x".
std::vector<std::string> programAndArguments(const std::vector<std::string>& command,
                                             const std::vector<std::string>& arguments) {
    std::vector<std::string> argv =
        command.empty() ? std::vector<std::string>{enginePath()} : command;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

}  // namespace

std::string enginePath() {
#ifdef TARNWICK_PATH
    return TARNWICK_PATH;
#else
    return "tarnwick";  // built without the engine: found on PATH
#endif
}

// The initializer of process_ uses scratch_, so scratch_ must stay declared before it. That order
// also ends the child before its directory is removed.
EngineSession::EngineSession(const std::vector<std::string>& arguments, bool waitForStartup,
                             const std::string& workdir, const std::vector<std::string>& command)
    : process_(programAndArguments(command, arguments),
               workdir.empty() ? scratch_.path() : workdir) {
    if (waitForStartup) {
        startedUp_ = process_.waitForPrefix("Created space", answerTimeoutMs);
        // A gtest ASSERT cannot be used in a constructor, so the result is also kept for
        // startedUp().
        EXPECT_TRUE(startedUp_) << "engine did not finish its start-up";
    }
}

void EngineSession::sendBatch(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    process_.sendRaw(text);
}

std::vector<std::string> EngineSession::exchange(const std::vector<std::string>& lines) {
    // The first ping is 1001. A fresh number each time keeps a late pong from an earlier exchange
    // from ending this one; such leftover lines are returned with the answer.
    const std::string pong = "pong " + std::to_string(++nextPing_);
    std::vector<std::string> batch = lines;
    batch.push_back("ping " + std::to_string(nextPing_));
    sendBatch(batch);
    std::vector<std::string> seen;
    const bool answered = process_.waitFor([&](const std::string& line) { return line == pong; },
                                           answerTimeoutMs, &seen);
    EXPECT_TRUE(answered) << "no " << pong;
    // Only an answered wait has the pong as its last line; after a time-out every line read is
    // kept.
    if (answered) seen.pop_back();
    return seen;
}

bool EngineSession::waitForPrefix(const std::string& prefix, std::vector<std::string>* seen,
                                  int timeoutMs) {
    return process_.waitForPrefix(prefix, timeoutMs, seen);
}

void EngineSession::quit() {
    send("quit");
    // An empty result from a time-out differs from 0 too, so both a hang and a non-zero status
    // fail here.
    EXPECT_EQ(process_.waitExit(answerTimeoutMs), 0);
}

bool readStatus(EngineSession& engine, StatusLine& status) {
    engine.send(".");
    Lines seen;
    if (!engine.waitForPrefix("stat01: ", &seen)) return false;
    // The matching line is the last one in seen; lines before it are dropped. With fewer than five
    // numbers, status may be partly overwritten.
    return std::sscanf(seen.back().c_str(), "stat01: %d %d %d %d %d", &status.centiseconds,
                       &status.nodes, &status.iteration, &status.movesLeft, &status.rootMoves) == 5;
}

bool waitForRootMoves(EngineSession& engine, int rootMoves, StatusLine& status) {
    const long long deadline = steadyMs() + answerTimeoutMs;
    while (steadyMs() < deadline) {
        if (!readStatus(engine, status)) return false;
        // Until both conditions hold, the status is asked for again after 20 ms.
        if (status.rootMoves == rootMoves && status.nodes > 0) return true;
        usleep(20000);
    }
    return false;
}

std::string lineWithPrefix(const Lines& lines, const std::string& prefix) {
    for (const auto& line : lines) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}
