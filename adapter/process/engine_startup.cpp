// startEngine: command line, child process, engine reader, handshake and
// the commands of a known start; and the main loop's started event.
#include "process/engine_startup.h"

#include <memory>
#include <mutex>

#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "config/text_words.h"
#include "logging/log.h"
#include "logging/priority_follow.h"
#include "platform/clock.h"
#include "platform/priority.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "process/engine_process.h"

LineReader engineReader;

namespace {

std::mutex handlerMutex;
std::function<bool(const std::string&)> engineLineHandler;

std::mutex startedMutex;
std::unique_ptr<Event> startedEventHolder;

Event loopEnd{false};

void protocolHandshake() {
    int initTimeMs = effectiveInitTimeSeconds() * 1000;
    if (adapterConfig.protocol == 1) {
        sleepMs(initTimeMs);
        sendToEngine("xboard");
        return;
    }
    sendToEngine("xboard\nprotover 2");
    sleepMs(1000);
    // The engine's feature lines arrive meanwhile on the engine reader,
    // which answers them; "done=0" asks for more time, "done=1" ends it.
    if (!engineFeatures.waitingForDone && initTimeMs > 0) sleepMs(initTimeMs - 1000);
    for (int step = 0; step < 59 && engineFeatures.waitingForDone; ++step) sleepMs(1000);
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

bool startEngine() {
    if (engineProcess.running()) return true;
    if (isEmptySetting(adapterConfig.program)) return false;

    std::string commandLine = engineCommandLine();
    logLine("Starting server: " +
                (commandLine.empty() ? trimWhiteSpace(adapterConfig.program) : commandLine),
            "S-");
    priorityFollow = false;
    engineProcess.priorityClass = kNormalPriorityClass;
    engineProcess.threadPriority = kThreadPriorityNormal;
    if (commandLine.empty() || engineProcess.create(commandLine) == 0) {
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

    sendToEngine("new\nlevel 0 5 0\npost");
    adapterState.lastLevel.moves = 0;
    adapterState.lastLevel.minutes = 5;
    adapterState.lastLevel.increment = 0;
    if (!isEmptySetting(adapterConfig.initString)) sendToEngine(adapterConfig.initString);
    sendHashCommand();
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
