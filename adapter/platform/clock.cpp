// The adapter's tick counter and sleep, on the system's clock unless a test
// has installed a clock of its own.
#include "platform/clock.h"

#include <atomic>

namespace {

std::atomic<const ClockSource*> installed{nullptr};

}  // namespace

uint32_t tickCountMs() {
    if (const ClockSource* source = installed.load()) return source->ticks();
    return systemTickCountMs();
}

void sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    if (const ClockSource* source = installed.load()) {
        source->sleep(milliseconds);
        return;
    }
    systemSleepMs(milliseconds);
}

void setClockSource(const ClockSource* source) {
    installed.store(source);
}
