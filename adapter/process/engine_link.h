// EngineLink: the adapter's one link to its engine. It holds the child
// process and its pipes, the reader of the engine's output, the commands
// given before the engine runs, the lock every write to the engine takes,
// the features the engine declared and whether the engine's priority
// follows the adapter's; it starts the engine (the start-up dialogue) and
// quits it. main owns it and hands it by reference to the session's sinks,
// the front end and the option table; it reads the settings it was given.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "config/adapter_config.h"
#include "platform/event.h"
#include "platform/priority.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/line_reader.h"

// The size of the engine's command-line buffer, terminator included: a
// command line of this many bytes or more is not started (it is logged as
// a failed start).
inline constexpr size_t kMaxCommandLine = 260;

class EngineLink {
  public:
    explicit EngineLink(AdapterConfig& config) : config_(config) {}
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    EngineProcess process;
    LineReader reader;  // on the engine's output
    PendingCommands pending;
    EngineFeatures features;
    // Off while the engine is being started or quit: the five-second
    // priority check then does nothing.
    std::atomic<bool> priorityFollow{true};

    bool running() const { return process.running(); }

    // Writes one command text (possibly several lines) in one write, a line
    // feed appended when missing, after the Delay pause; logs it with "S<".
    // Without an engine the text is dropped but still logged. An empty text
    // is ignored.
    void send(const std::string& text);
    // Sends the text when the engine runs, otherwise queues it.
    void sendOrQueue(const std::string& text);
    // The milliseconds of every Delay pause so far, on all threads: time the
    // adapter spent, not the engine (the start-up wait leaves it out).
    int64_t delayPausesMs() const { return pausedMs_.load(); }

    // The hash command formatted with Hash; empty when HashCommand is empty.
    std::string formattedHashCommand() const;
    // When the engine runs: the hash command (unless it went on the command
    // line), the threads command when one is set, "hard" or "hard\neasy".
    void sendHashCommand();
    void sendThreadsCommand();
    void sendPonderMode();

    // Program trimmed, with the hash argument when HashOnCommandline is set;
    // empty when it does not fit kMaxCommandLine.
    std::string commandLine() const;
    // The handler of every engine output line (the session's).
    void setLineHandler(std::function<bool(const std::string&)> handler);
    // Starts the engine unless it runs and takes it through the start-up
    // dialogue; true when it runs afterwards. Runs on the interface reader.
    bool start();
    // Why the last start failed, for the user (empty when Program is not
    // set, or nothing failed).
    const std::string& startFailure() const { return startFailure_; }
    // The quit sequence: priorities back to normal, "quit", the process
    // stopped (hard with TerminateHard), the main loop told to end.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // The main loop's started event: created at start-up, consumed by the
    // main loop. signalStarted() signals it while it exists; after it has
    // been consumed it does nothing. startedEvent() is null once consumed.
    void createStartedEvent();
    void signalStarted();
    bool startedEventExists();
    Event* startedEvent();
    void closeStartedEvent();
    // Set by quit(): the main loop's wait (the current one or the next)
    // ends the loop.
    Event& loopEndRequest() { return loopEnd_; }

    // Start-up of the adapter: saves its class, reads its main thread
    // priority into Priority, and puts the adapter itself back to normal.
    void initAdapterPriority();
    // End of the engine's start-up dialogue: RunIdle, saved class, Priority.
    void applyEnginePriorities();
    // The five-second check of the main loop.
    void followPriority();

  private:
    void protocolHandshake();
    bool engineGone() { return reader.finished().isSet(); }

    AdapterConfig& config_;
    std::mutex handlerMutex_;
    std::function<bool(const std::string&)> lineHandler_;
    std::mutex startedMutex_;
    std::unique_ptr<Event> startedEvent_;
    Event loopEnd_{false};
    std::string startFailure_;
    std::atomic<bool> quitRequested_{false};
    std::atomic<int64_t> pausedMs_{0};
    // The adapter's class as read at start (or later changed by the interface).
    std::atomic<uint32_t> savedPriorityClass_{kNormalPriorityClass};
};
