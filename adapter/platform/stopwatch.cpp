// Stopwatch and Countdown on the wrapping tick counter.
#include "platform/stopwatch.h"

#include "platform/clock.h"

uint32_t Stopwatch::measured() const {
    // Unsigned subtraction is taken modulo 2^32, so a wrap of the counter
    // between the start and now is harmless.
    return tickCountMs() - startTick_.load();
}

void Stopwatch::restart() {
    total_ = 0;
    startTick_ = tickCountMs();
    running_ = true;
}

uint32_t Stopwatch::stop() {
    if (running_.exchange(false)) total_ = total_.load() + measured();
    return total_.load();
}

uint32_t Stopwatch::elapsed() const {
    uint32_t total = total_.load();
    if (running_.load()) total += measured();
    return total;
}

void Stopwatch::resume() {
    startTick_ = tickCountMs();
    running_ = true;
}

void Countdown::restart(int limitMs) {
    Stopwatch::restart();
    setLimit(limitMs);
}

void Countdown::setLimit(int limitMs) {
    limit_ = limitMs < 0 ? 0u : static_cast<uint32_t>(limitMs);
}

void Countdown::stopAndClear() {
    Stopwatch::stop();
    setLimit(0);
}

uint32_t Countdown::remaining() const {
    uint32_t spent = Stopwatch::elapsed();
    uint32_t limit = limit_.load();
    return spent >= limit ? 0u : limit - spent;
}
