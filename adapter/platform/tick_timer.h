// TickTimer: a thread that calls a callback at a fixed interval until it is
// stopped.
#pragma once

#include <functional>
#include <memory>

class TickTimer {
  public:
    TickTimer() = default;
    ~TickTimer();
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    // Starts the thread unless one exists: it sleeps the interval, then calls
    // the callback, as long as it runs.
    void start(int intervalMs, int threadPriority, std::function<void()> callback);
    // Stops the thread, waiting at most twice the interval for it. A thread
    // that is still inside its callback then is left to finish on its own
    // (reported by a false result); it never calls the callback again.
    bool stop();
    bool exists() const { return static_cast<bool>(shared_); }

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
