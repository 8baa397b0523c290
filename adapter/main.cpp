// The adapter's entry: start-up, the main thread's wait loop, the
// one-second timer tick, and the order of shutdown. The main thread does no
// protocol work: the interface reader, the engine reader and the timer
// thread do.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "config/adapter_state.h"
#include "config/config_file.h"
#include "logging/log.h"
#include "logging/priority_follow.h"
#include "platform/event.h"
#include "platform/priority.h"
#include "platform/thread_finish.h"
#include "platform/tick_timer.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/engine_quit.h"
#include "process/engine_startup.h"
#include "process/line_reader.h"
#include "uci/fallback_bestmove.h"
#include "uci/interface_commands.h"
#include "xboard/engine_line.h"

namespace {

constexpr int kMainLoopWaitMs = 5000;
constexpr int kTickIntervalMs = 1000;

TickTimer tickTimer;

// Once a second: the status request of an active search, and the adapter's
// own answer when the engine has not answered a stop in time.
void onTick() {
    if (adapterState.statusPolling == StatusPolling::Active) sendToEngine(".");
    int countdown = adapterState.stopCountdown;
    // The engine's move clears the countdown from the engine reader; the
    // exchange makes sure a move that arrives now is not answered twice.
    while (countdown != 0 &&
           !adapterState.stopCountdown.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) {
        fallbackBestmove();
        sendToEngine("new");
    }
}

// Waits until the engine could not be started, the engine's output ends,
// the interface reader ends or the quit sequence asks to stop; wakes every
// five seconds to keep the engine's priority in step with the adapter's.
void runMainLoop(LineReader& interfaceReader) {
    bool waitingForStart = true;
    for (;;) {
        Event* first = waitingForStart ? startedEvent() : &engineReader.finished();
        int signalled = waitForAnyEvent({first, &interfaceReader.finished(), &loopEndRequest()},
                                        kMainLoopWaitMs);
        if (signalled < 0) {
            followPriority();
            continue;
        }
        if (signalled == 0 && waitingForStart) {
            closeStartedEvent();
            tickTimer.start(kTickIntervalMs, kThreadPriorityNormal, onTick);
            if (!engineReader.exists()) return;  // the engine could not be started
            waitingForStart = false;
            continue;
        }
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A write to an engine or interface that has gone must fail, not kill us.
    std::signal(SIGPIPE, SIG_IGN);

    startLog();
    logLine(kAdapterVersion, "** Adapter:");
    initAdapterPriority();

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    readChosenConfigFile(arguments);

    createStartedEvent();
    engineProcess.threadPriority = kThreadPriorityNormal;
    setEngineLineHandler(handleEngineLine);

    LineReader interfaceReader;
    interfaceReader.setup(0, handleInterfaceLine, false);
    interfaceReader.start(kThreadPriorityNormal);

    runMainLoop(interfaceReader);

    interfaceReader.stop(1000);
    if (startedEventExists()) {
        closeStartedEvent();
    } else if (engineProcess.running()) {
        quitEngine();
    }
    engineReader.stop(1000);
    tickTimer.stop();
    closeLog();

    if (abandonedThreadCount() > 0) {
        // A thread that did not end in time may still use the process-wide
        // records: end without destroying them under it.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
