// Engine clock on a monotonic time source, and sleeping.
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The origin is a local static, so whichever call comes first sets it, exactly once even when
// several threads arrive together; every later call returns that same point.
SteadyClock::time_point programStart() {
    static const SteadyClock::time_point start = SteadyClock::now();
    return start;
}

}  // namespace

std::int32_t nowMs() {
    const auto elapsed = SteadyClock::now() - programStart();
    // The cast drops the fraction of a millisecond: 1999 microseconds give 1.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Truncated to 32 bits like every engine timestamp (wraps after ~24 days).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

std::int64_t wallClockSeconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

std::int64_t wallClockNanoseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// A count of zero or less asks for no pause; a positive one is a minimum, which the scheduler may
// exceed.
void sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
