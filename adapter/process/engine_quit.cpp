// The quit sequence of the engine.
#include "process/engine_quit.h"

#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "platform/clock.h"
#include "platform/priority.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/engine_startup.h"

void quitEngine() {
    adapterState.statusPolling = StatusPolling::Off;
    priorityFollow = false;
    engineProcess.setPriorityClass(kNormalPriorityClass);
    engineProcess.setThreadPriority(kThreadPriorityNormal);

    SearchState state = adapterState.searchState;
    if (state == SearchState::Thinking) {
        // Move now, and give the move time to arrive and be passed on; the
        // one-second timer answers for an engine that stays silent.
        sendToEngine("?");
        adapterState.stopCountdown = 2;
        sleepMs(3000);
    } else if (state == SearchState::Analysing) {
        sendToEngine("exit");
    }

    if (engineProcess.running()) {
        sendToEngine("quit");
        engineProcess.stop(adapterConfig.terminateHard);
        priorityFollow = true;
    }
    if (startedEventExists()) {
        signalStartedEvent();
        priorityFollow = true;
    }
    loopEndRequest().set();
    priorityFollow = true;
}
