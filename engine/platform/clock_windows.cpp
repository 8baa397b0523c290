// Engine clock and sleeping on Windows: the performance counter as the
// monotonic time source, Sleep for the pauses.
#include "platform/clock.h"

#include <windows.h>

#include <chrono>
#include <ctime>

namespace {

struct CounterOrigin {
    LARGE_INTEGER start;
    LARGE_INTEGER frequency;
    CounterOrigin() {
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
    }
};

const CounterOrigin& origin() {
    static const CounterOrigin value;
    return value;
}

}  // namespace

std::int32_t nowMs() {
    const CounterOrigin& from = origin();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const long long ticks = now.QuadPart - from.start.QuadPart;
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const long long frequency = from.frequency.QuadPart;
    const long long ms = ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
    // Truncated to 32 bits like every engine timestamp (wraps after ~24 days).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

std::int64_t wallClockSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int64_t wallClockNanoseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

void sleepMs(int milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}
