// The adapter's tick counter and sleep, on the steady clock unless a test
// has installed a clock of its own.
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<const ClockSource*> installed{nullptr};

}  // namespace

uint32_t tickCountMs() {
    if (const ClockSource* source = installed.load()) return source->ticks();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    if (const ClockSource* source = installed.load()) {
        source->sleep(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void setClockSource(const ClockSource* source) {
    installed.store(source);
}
