// Alarm: a condition-variable wait up to the deadline.
#include "platform/alarm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread_finish.h"

// A worker thread sleeps on the condition variable and calls the callback once the deadline is
// reached; set and stop change the state under the mutex, then wake it to look again. The thread's
// lambda shares ownership of this state, which therefore lasts as long as the thread needs it.
// Before start, set has no effect.
struct Alarm::Shared {
    std::function<void()> callback;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<uint32_t> deadline;
    bool running = true;
    Event finished{false};
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (running) {
            if (!deadline) {
                wake.wait(lock);
                continue;
            }
            // The signed difference survives a wrap of the counter: deadline 5 at tick 4294967290
            // leaves 11 ms.
            const int32_t left = static_cast<int32_t>(*deadline - tickCountMs());
            if (left > 0) {
                wake.wait_for(lock, std::chrono::milliseconds(left));
                continue;
            }
            // Cleared before the callback, so each deadline fires once and a new one set inside
            // the callback is kept. The lock is released because set takes the same mutex.
            deadline.reset();
            lock.unlock();
            callback();
            lock.lock();
        }
        lock.unlock();
        finished.set();
    }
};

Alarm::~Alarm() {
    stop();
}

void Alarm::start(std::function<void()> callback) {
    if (shared_) return;
    auto shared = std::make_shared<Shared>();
    shared->callback = std::move(callback);
    shared->thread = std::thread([shared] { shared->run(); });
    shared_ = std::move(shared);
}

void Alarm::set(std::optional<uint32_t> deadlineTick) {
    if (!shared_) return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->deadline = deadlineTick;
    }
    shared_->wake.notify_all();
}

void Alarm::stop() {
    if (!shared_) return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->running = false;
    }
    shared_->wake.notify_all();
    finishThread(shared_->thread, shared_->finished, 1000);
    shared_.reset();
}
