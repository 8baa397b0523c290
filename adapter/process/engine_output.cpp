// sendToEngine and the commands built on it.
#include "process/engine_output.h"

#include <atomic>

#include "config/adapter_config.h"
#include "logging/log.h"
#include "platform/clock.h"
#include "process/engine_process.h"
#include "text/text_words.h"

PendingCommands pendingCommands;

namespace {

std::atomic<int64_t> pausedMs{0};

}  // namespace

void sendToEngine(const std::string& text) {
    if (text.empty()) return;
    // The pause comes before the lock, so other writers are not held up.
    const int pause = effectiveDelayMs();
    pausedMs += pause;
    sleepMs(pause);
    std::lock_guard<std::mutex> lock(engineWriteLock);
    std::string command = text;
    if (command.back() != '\n') command += '\n';
    // A failed write means the engine has gone: its reader then ends and
    // the adapter shuts down, so the failure itself needs no handling.
    engineProcess.writeInput(command);
    logLine(command, "S<");
}

int64_t delayPausesMs() {
    return pausedMs.load();
}

void sendOrQueue(const std::string& text) {
    if (engineProcess.running()) {
        sendToEngine(text);
    } else {
        pendingCommands.add(text);
    }
}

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

std::string formattedHashCommand() {
    if (isEmptySetting(adapterConfig.hashCommand)) return "";
    return formatWithInt(adapterConfig.hashCommand, adapterConfig.hash);
}

void sendHashCommand() {
    if (!engineProcess.running() || adapterConfig.hashOnCommandline) return;
    std::string command = formattedHashCommand();
    if (!command.empty()) sendToEngine(command);
}

void sendThreadsCommand() {
    if (!engineProcess.running() || isEmptySetting(adapterConfig.threadsCommand)) return;
    sendToEngine(formatWithInt(adapterConfig.threadsCommand, adapterConfig.threads));
}

void sendPonderMode() {
    if (!engineProcess.running()) return;
    sendToEngine(adapterConfig.ponder ? "hard" : "hard\neasy");
}
