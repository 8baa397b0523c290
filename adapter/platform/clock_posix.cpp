// The system's clock on Linux: the steady clock and real sleeps.
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint32_t systemTickCountMs() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void systemSleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
