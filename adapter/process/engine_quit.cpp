// The quit sequence of the engine.
#include "process/engine_quit.h"

#include <atomic>

#include "config/adapter_config.h"
#include "platform/priority.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/engine_startup.h"

namespace {

// Sends the engine "quit", stops its process and then ends the main loop; the flag is set first
// and never cleared again.
std::atomic<bool> quitRequested{false};

}  // namespace

bool engineQuitRequested() {
    return quitRequested;
}

void quitEngine() {
    quitRequested = true;
    // While this is false, followPriority() returns before touching the engine.
    priorityFollow = false;
    engineProcess.setPriorityClass(kNormalPriorityClass);
    engineProcess.setThreadPriority(kThreadPriorityNormal);

    if (engineProcess.running()) {
        sendToEngine("quit");
        engineProcess.stop(adapterConfig.terminateHard);
        priorityFollow = true;
    }
    if (startedEventExists()) {
        signalStartedEvent();
        priorityFollow = true;
    }
    // Reached with or without a running engine.
    loopEndRequest().set();
    priorityFollow = true;
}
