// Held-back termination on POSIX systems: a handler that records the signal
// while holding and otherwise re-raises it with its default action. The
// handler is installed only for signals whose action is the default, so
// that a signal the parent chose to ignore stays ignored.
#include "platform/termination.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int heldSignals[] = {SIGTERM, SIGHUP};

std::atomic<bool> holding{false};
std::atomic<bool> quitting{false};
std::atomic<bool> requested{false};
volatile std::sig_atomic_t heldSignal = 0;

void endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onTermination(int signal) {
    if (quitting.load()) {
        requested.store(true);
        return;
    }
    if (holding.load()) {
        heldSignal = signal;
        return;
    }
    endBySignal(signal);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : heldSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void holdTermination() {
    installHandlers();
    holding.store(true);
}

void releaseTermination() {
    holding.store(false);
    if (heldSignal != 0) endBySignal(heldSignal);
}

void quitOnTermination() {
    installHandlers();
    quitting.store(true);
}

bool terminationRequested() {
    return requested.load();
}
