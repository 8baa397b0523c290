// Held-back termination on Windows, where the requests to end a console
// program are console control events: Ctrl-Break, the console window
// closing, the user logging off, the system shutting down (Ctrl-C is
// ignored altogether, see ignoreInterruptSignal). The handler runs on a
// thread of its own, so it can wait: while a file is being replaced it
// waits for the replacement to end, and while the engine plays it marks the
// request and gives the play thread time to quit in order (the system ends
// the process once the handler returns from a close, log-off or shutdown
// event; after a Ctrl-Break it goes on).
#include "platform/termination.h"

#include <windows.h>

#include <atomic>

namespace {

// Within the system's own limit for a close event (5 seconds).
constexpr int orderlyQuitWaitMs = 4500;
constexpr DWORD waitStepMs = 10;

std::atomic<bool> holding{false};
std::atomic<bool> quitting{false};
std::atomic<bool> requested{false};

BOOL WINAPI onControlEvent(DWORD event) {
    if (event == CTRL_C_EVENT) return FALSE;
    if (quitting.load()) {
        requested.store(true);
        if (event == CTRL_BREAK_EVENT) return TRUE;
        // The play thread ends the process when it has quit.
        for (int waited = 0; waited < orderlyQuitWaitMs; waited += waitStepMs) Sleep(waitStepMs);
        return TRUE;
    }
    while (holding.load()) Sleep(waitStepMs);
    // The default handling ends the process.
    return FALSE;
}

void installHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

}  // namespace

void holdTermination() {
    installHandler();
    holding.store(true);
}

void releaseTermination() {
    holding.store(false);
}

void quitOnTermination() {
    installHandler();
    quitting.store(true);
}

bool terminationRequested() {
    return requested.load();
}
