// Stopwatch and Countdown: elapsed and remaining milliseconds measured with
// the wrapping tick counter. Shared between threads, so every field is a
// single atomic word.
#pragma once

#include <atomic>
#include <cstdint>

class Stopwatch {
  public:
    virtual ~Stopwatch() = default;
    // Total 0, running, started now.
    virtual void restart();
    // When running: adds the time since the start to the total and stops.
    // Returns the total.
    virtual uint32_t stop();
    // The total plus, while running, the time since the start.
    virtual uint32_t elapsed() const;
    // Starts now and runs; the total is kept.
    virtual void resume();

    bool running() const { return running_.load(); }

  protected:
    uint32_t measured() const;

    std::atomic<uint32_t> startTick_{0};
    std::atomic<uint32_t> total_{0};
    std::atomic<bool> running_{false};
};

// A stopwatch with a limit, which also tells the time left before it.
class Countdown : public Stopwatch {
  public:
    using Stopwatch::restart;
    // Restart, then set the limit.
    void restart(int limitMs);
    // A negative limit is stored as 0.
    void setLimit(int limitMs);
    uint32_t limit() const { return limit_.load(); }
    // Stop, and limit 0 (so the time left reads 0).
    void stopAndClear();
    // Limit minus the elapsed time, or 0 once the elapsed time reaches it.
    uint32_t remaining() const;

  private:
    std::atomic<uint32_t> limit_{0};
};
