// startEngine: command line, child process, engine reader, handshake and
// the commands of a known start; and the main loop's started event.
#include "process/engine_startup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "config/adapter_config.h"
#include "logging/log.h"
#include "platform/clock.h"
#include "platform/priority.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/priority_follow.h"
#include "text/text_words.h"

LineReader engineReader;

namespace {

std::mutex handlerMutex;
std::function<bool(const std::string&)> engineLineHandler;

std::mutex startedMutex;
std::unique_ptr<Event> startedEventHolder;

Event loopEnd{false};

std::string startFailure;

// The start-up waits go in short steps, so that they end as soon as the
// engine has declared its features complete ("done=1") or has gone.
constexpr int HandshakeStepMs = 20;
// "done=0" asks for up to a minute.
constexpr int DoneWaitMs = 60000;

bool engineGone() {
    return engineReader.finished().isSet();
}

void protocolHandshake() {
    const int initTimeMs = effectiveInitTimeSeconds() * 1000;
    if (adapterConfig.protocol == 1) {
        for (int waited = 0; waited < initTimeMs && !engineGone(); waited += HandshakeStepMs)
            sleepMs(HandshakeStepMs);
        sendToEngine("xboard");
        return;
    }
    sendToEngine("xboard\nprotover 2");
    // The engine's feature lines arrive meanwhile on the engine reader,
    // which answers them. Without any, the engine gets InitTime (at least a
    // second) to get ready; "done=0" extends the wait to a minute. The
    // Delay pauses before the answers are the adapter's time, not the
    // engine's: a "done=0" behind many declarations is still read in time.
    // Up to a minute of pauses is left out, so that an engine that never
    // stops declaring still comes to an end.
    const int plainWaitMs = std::max(initTimeMs, 1000);
    const int64_t pausedBefore = delayPausesMs();
    for (int waited = 0; !engineFeatures.doneDeclared && !engineGone(); waited += HandshakeStepMs) {
        const int limit = engineFeatures.waitingForDone ? DoneWaitMs : plainWaitMs;
        const int64_t paused = std::min<int64_t>(delayPausesMs() - pausedBefore, DoneWaitMs);
        if (waited - paused >= limit) break;
        sleepMs(HandshakeStepMs);
    }
}

std::string describeStartError(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

}  // namespace

std::string engineCommandLine() {
    std::string commandLine = trimWhiteSpace(adapterConfig.program);
    if (adapterConfig.hashOnCommandline) {
        std::string hash = formattedHashCommand();
        if (!hash.empty()) commandLine += " " + hash;
    }
    // The command line must fit its 260-byte buffer with its terminator;
    // a longer one is not cut (that would start something else) but fails.
    if (commandLine.size() >= kMaxCommandLine) return "";
    return commandLine;
}

void setEngineLineHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    engineLineHandler = std::move(handler);
}

const std::string& startFailureReason() {
    return startFailure;
}

bool startEngine() {
    if (engineProcess.running()) return true;
    startFailure.clear();
    if (isEmptySetting(adapterConfig.program)) return false;

    std::string commandLine = engineCommandLine();
    logLine("Starting server: " +
                (commandLine.empty() ? trimWhiteSpace(adapterConfig.program) : commandLine),
            "S-");
    priorityFollow = false;
    engineProcess.priorityClass = kNormalPriorityClass;
    engineProcess.threadPriority = kThreadPriorityNormal;
    if (commandLine.empty() || engineProcess.create(commandLine) == 0) {
        startFailure = commandLine.empty()
                           ? "the engine's command line is too long"
                           : "cannot start " + trimWhiteSpace(adapterConfig.program) +
                                 describeStartError(engineProcess.startError);
        engineProcess.stop(adapterConfig.terminateHard);
        logLine("Error starting server program.", "S-");
        priorityFollow = true;
        return false;
    }

    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        handler = engineLineHandler;
    }
    if (!handler) handler = [](const std::string&) { return true; };
    engineReader.setup(engineProcess.takeOutputRead(), handler, true);
    engineReader.start(kThreadPriorityNormal);

    protocolHandshake();
    if (engineGone()) {
        const int status = engineProcess.reapExited(1000);
        startFailure =
            "the engine exited during start-up (exit status " + std::to_string(status) + ")";
        logLine(startFailure, "S-");
        priorityFollow = true;
        return false;
    }

    sendToEngine("new\nlevel 0 5 0\npost");
    if (!isEmptySetting(adapterConfig.initString)) sendToEngine(adapterConfig.initString);
    sendHashCommand();
    sendThreadsCommand();
    sendPonderMode();
    for (const std::string& text : pendingCommands.takeAll()) sendToEngine(text);

    applyEnginePriorities();
    priorityFollow = true;
    signalStartedEvent();
    return true;
}

void createStartedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex);
    startedEventHolder = std::make_unique<Event>(true);
}

void signalStartedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex);
    if (startedEventHolder) startedEventHolder->set();
}

bool startedEventExists() {
    std::lock_guard<std::mutex> lock(startedMutex);
    return static_cast<bool>(startedEventHolder);
}

Event* startedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex);
    return startedEventHolder.get();
}

void closeStartedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex);
    startedEventHolder.reset();
}

Event& loopEndRequest() {
    return loopEnd;
}
