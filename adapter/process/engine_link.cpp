// The link to the engine: writing to it, its start-up dialogue and its
// quit, the main loop's events, and the priority it runs at.
#include "process/engine_link.h"

#include <algorithm>
#include <cstring>

#include "logging/log.h"
#include "platform/clock.h"
#include "text/text_words.h"

namespace {

// The start-up waits go in short steps, so that they end as soon as the
// engine has declared its features complete ("done=1") or has gone.
constexpr int HandshakeStepMs = 20;
// "done=0" asks for up to a minute.
constexpr int DoneWaitMs = 60000;

std::string describeStartError(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

}  // namespace

void PendingCommands::add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(text);
}

std::vector<std::string> PendingCommands::takeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> all(texts_.begin(), texts_.end());
    texts_.clear();
    return all;
}

size_t PendingCommands::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.size();
}

void PendingCommands::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
}

void EngineLink::send(const std::string& text) {
    if (text.empty()) return;
    // The pause comes before the lock, so other writers are not held up.
    const int pause = config_.effectiveDelayMs();
    pausedMs_ += pause;
    sleepMs(pause);
    std::lock_guard<std::mutex> lock(process.writeLock);
    std::string command = text;
    if (command.back() != '\n') command += '\n';
    // A failed write means the engine has gone: its reader then ends and
    // the adapter shuts down, so the failure itself needs no handling.
    process.writeInput(command);
    logLine(command, "S<");
}

void EngineLink::sendOrQueue(const std::string& text) {
    if (running()) {
        send(text);
    } else {
        pending.add(text);
    }
}

std::string EngineLink::formattedHashCommand() const {
    if (isEmptySetting(config_.hashCommand)) return "";
    return formatWithInt(config_.hashCommand, config_.hash);
}

void EngineLink::sendHashCommand() {
    if (!running() || config_.hashOnCommandline) return;
    std::string command = formattedHashCommand();
    if (!command.empty()) send(command);
}

void EngineLink::sendThreadsCommand() {
    if (!running() || isEmptySetting(config_.threadsCommand)) return;
    send(formatWithInt(config_.threadsCommand, config_.threads));
}

void EngineLink::sendPonderMode() {
    if (!running()) return;
    send(config_.ponder ? "hard" : "hard\neasy");
}

std::string EngineLink::commandLine() const {
    std::string commandLine = trimWhiteSpace(config_.program);
    if (config_.hashOnCommandline) {
        std::string hash = formattedHashCommand();
        if (!hash.empty()) commandLine += " " + hash;
    }
    // The command line must fit its 260-byte buffer with its terminator;
    // a longer one is not cut (that would start something else) but fails.
    if (commandLine.size() >= kMaxCommandLine) return "";
    return commandLine;
}

void EngineLink::setLineHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(handlerMutex_);
    lineHandler_ = std::move(handler);
}

void EngineLink::protocolHandshake() {
    const int initTimeMs = config_.effectiveInitTimeSeconds() * 1000;
    if (config_.protocol == 1) {
        for (int waited = 0; waited < initTimeMs && !engineGone(); waited += HandshakeStepMs)
            sleepMs(HandshakeStepMs);
        send("xboard");
        return;
    }
    send("xboard\nprotover 2");
    // The engine's feature lines arrive meanwhile on the engine reader,
    // which answers them. Without any, the engine gets InitTime (at least a
    // second) to get ready; "done=0" extends the wait to a minute. The
    // Delay pauses before the answers are the adapter's time, not the
    // engine's: a "done=0" behind many declarations is still read in time.
    // Up to a minute of pauses is left out, so that an engine that never
    // stops declaring still comes to an end.
    const int plainWaitMs = std::max(initTimeMs, 1000);
    const int64_t pausedBefore = delayPausesMs();
    for (int waited = 0; !features.doneDeclared && !engineGone(); waited += HandshakeStepMs) {
        const int limit = features.waitingForDone ? DoneWaitMs : plainWaitMs;
        const int64_t paused = std::min<int64_t>(delayPausesMs() - pausedBefore, DoneWaitMs);
        if (waited - paused >= limit) break;
        sleepMs(HandshakeStepMs);
    }
}

bool EngineLink::start() {
    if (running()) return true;
    startFailure_.clear();
    if (isEmptySetting(config_.program)) return false;

    const std::string line = commandLine();
    logLine("Starting server: " + (line.empty() ? trimWhiteSpace(config_.program) : line), "S-");
    priorityFollow = false;
    process.priorityClass = kNormalPriorityClass;
    process.threadPriority = kThreadPriorityNormal;
    if (line.empty() || process.create(line) == 0) {
        startFailure_ = line.empty() ? "the engine's command line is too long"
                                     : "cannot start " + trimWhiteSpace(config_.program) +
                                           describeStartError(process.startError);
        process.stop(config_.terminateHard);
        logLine("Error starting server program.", "S-");
        priorityFollow = true;
        return false;
    }

    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex_);
        handler = lineHandler_;
    }
    if (!handler) handler = [](const std::string&) { return true; };
    reader.setup(process.takeOutputRead(), handler, true);
    reader.start(kThreadPriorityNormal);

    protocolHandshake();
    if (engineGone()) {
        const int status = process.reapExited(1000);
        startFailure_ =
            "the engine exited during start-up (exit status " + std::to_string(status) + ")";
        logLine(startFailure_, "S-");
        priorityFollow = true;
        return false;
    }

    send("new\nlevel 0 5 0\npost");
    if (!isEmptySetting(config_.initString)) send(config_.initString);
    sendHashCommand();
    sendThreadsCommand();
    sendPonderMode();
    for (const std::string& text : pending.takeAll()) send(text);

    applyEnginePriorities();
    priorityFollow = true;
    signalStarted();
    return true;
}

void EngineLink::quit() {
    quitRequested_ = true;
    priorityFollow = false;
    process.setPriorityClass(kNormalPriorityClass);
    process.setThreadPriority(kThreadPriorityNormal);

    if (running()) {
        send("quit");
        process.stop(config_.terminateHard);
        priorityFollow = true;
    }
    if (startedEventExists()) {
        signalStarted();
        priorityFollow = true;
    }
    loopEnd_.set();
    priorityFollow = true;
}

void EngineLink::createStartedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex_);
    startedEvent_ = std::make_unique<Event>(true);
}

void EngineLink::signalStarted() {
    std::lock_guard<std::mutex> lock(startedMutex_);
    if (startedEvent_) startedEvent_->set();
}

bool EngineLink::startedEventExists() {
    std::lock_guard<std::mutex> lock(startedMutex_);
    return static_cast<bool>(startedEvent_);
}

Event* EngineLink::startedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex_);
    return startedEvent_.get();
}

void EngineLink::closeStartedEvent() {
    std::lock_guard<std::mutex> lock(startedMutex_);
    startedEvent_.reset();
}

void EngineLink::initAdapterPriority() {
    uint32_t ownClass = ownPriorityClass();
    savedPriorityClass_ = ownClass;
    config_.priority = ownMainThreadPriority();
    // The adapter itself runs normally; when the system refuses (lowering a
    // nice value needs a privilege), it goes on at the priority it has.
    if (ownClass != kNormalPriorityClass && !setOwnPriorityClass(kNormalPriorityClass))
        logLine("Priority change refused by the system", "** Adapter:");
    if (config_.priority != kThreadPriorityNormal) setCurrentThreadPriority(kThreadPriorityNormal);
}

void EngineLink::applyEnginePriorities() {
    if (config_.runIdle) {
        process.setPriorityClass(kIdlePriorityClass);
        return;
    }
    uint32_t saved = savedPriorityClass_.load();
    if (saved != kNormalPriorityClass) {
        process.setPriorityClass(saved);
        logPriorityClass(saved);
    }
    int priority = config_.priority;
    if (priority != 0) {
        process.setThreadPriority(priority);
        logThreadPriority(priority);
    }
}

void EngineLink::followPriority() {
    uint32_t ownClass = ownPriorityClass();
    int threadPriority = ownMainThreadPriority();
    if (ownClass == kNormalPriorityClass) {
        ownClass = savedPriorityClass_.load();
    } else {
        savedPriorityClass_ = ownClass;
    }
    if (threadPriority != 0) config_.priority = threadPriority;
    if (!priorityFollow || config_.runIdle) return;
    if (ownClass != process.priorityClass.load()) {
        process.setPriorityClass(ownClass);
        logPriorityClass(ownClass);
    }
    int priority = config_.priority;
    if (priority != process.threadPriority.load()) {
        process.setThreadPriority(priority);
        logThreadPriority(priority);
    }
}
