// TickTimer: the interval sleep is a wait on a condition variable, so a
// stop wakes the thread at once instead of waiting out the interval.
#include "platform/tick_timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/event.h"
#include "platform/priority.h"
#include "platform/thread_finish.h"

// Runs a callback on its own thread after each interval until stop() clears running and wakes it.
// The thread shares ownership of this state, so one left behind by stop() still has valid data,
// and a later start() builds a new state without reviving the old thread. The mutex guards
// running.
struct TickTimer::Shared {
    int intervalMs = 1000;
    std::function<void()> callback;
    std::mutex mutex;
    std::condition_variable wake;
    bool running = true;
    Event finished{false};
    std::thread thread;
};

TickTimer::~TickTimer() {
    stop();
}

void TickTimer::start(int intervalMs, int threadPriority, std::function<void()> callback) {
    if (shared_) return;
    auto shared = std::make_shared<Shared>();
    shared->intervalMs = intervalMs;
    shared->callback = std::move(callback);
    shared->thread = std::thread([shared, threadPriority] {
        setCurrentThreadPriority(threadPriority);
        std::unique_lock<std::mutex> lock(shared->mutex);
        while (shared->running) {
            shared->wake.wait_for(lock, std::chrono::milliseconds(shared->intervalMs),
                                  [&] { return !shared->running; });
            if (!shared->running) break;
            // The callback runs unlocked, so stop() can take the mutex during a slow call.
            lock.unlock();
            shared->callback();
            lock.lock();
        }
        lock.unlock();
        shared->finished.set();
    });
    shared_ = std::move(shared);
}

bool TickTimer::stop() {
    if (!shared_) return true;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->running = false;
    }
    shared_->wake.notify_all();
    // The thread must be joined or detached before the state goes: destroying a joinable
    // std::thread terminates the program.
    bool ended = finishThread(shared_->thread, shared_->finished, 2 * shared_->intervalMs);
    shared_.reset();
    return ended;
}
