// A clock for the adapter's tests of long waits: time passes only when the
// adapter sleeps, by the amount it sleeps, so that waits of seconds take
// milliseconds. Each sleep still yields for a moment of real time, and first
// waits (really, boundedly) until a condition the test names holds, so that
// what other threads are doing meanwhile (reading the engine's answer) has
// happened before the adapter looks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/clock.h"

class VirtualClock {
  public:
    // Installed from construction to destruction.
    explicit VirtualClock(std::function<bool()> settled = [] { return true; }) {
        settled_ = std::move(settled);
        now_.store(1000);
        setClockSource(&source_);
    }
    ~VirtualClock() {
        setClockSource(nullptr);
        settled_ = nullptr;
    }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // Virtual milliseconds since the clock was installed.
    uint32_t elapsed() const { return now_.load() - 1000; }

  private:
    static uint32_t ticks() { return now_.load(); }
    static void sleep(int milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (settled_ && !settled_() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        now_.fetch_add(static_cast<uint32_t>(milliseconds));
    }

    static inline std::atomic<uint32_t> now_{0};
    static inline std::function<bool()> settled_;
    const ClockSource source_{ticks, sleep};
};
