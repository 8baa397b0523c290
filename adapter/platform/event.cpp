// Events on one process-wide mutex and condition variable, so that a wait
// for several events needs nothing more than a wait for one.
#include "platform/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Lets threads signal flags and block until one of them is set. The one mutex here guards the
// flags of all events, and set() wakes the waiters, which each look through their own list again.
std::mutex& hubMutex() {
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& hubSignal() {
    static std::condition_variable signal;
    return signal;
}

}  // namespace

Event::Event(bool autoReset) : autoReset_(autoReset) {}

void Event::set() {
    {
        std::lock_guard<std::mutex> lock(hubMutex());
        signalled_ = true;
    }
    // Waiters may want different events, so waking just one could pick a thread this event does
    // not concern.
    hubSignal().notify_all();
}

void Event::reset() {
    std::lock_guard<std::mutex> lock(hubMutex());
    signalled_ = false;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> lock(hubMutex());
    return signalled_;
}

bool Event::wait(int timeoutMs) {
    return waitForAnyEvent({this}, timeoutMs) == 0;
}

int waitForAnyEvent(std::initializer_list<Event*> events, int timeoutMs) {
    std::unique_lock<std::mutex> lock(hubMutex());
    int found = -1;
    // Runs with the lock held, so one set() of an auto-reset event releases a single waiter. It is
    // also checked before blocking, so a time-out of 0 polls.
    auto anySignalled = [&] {
        int index = 0;
        for (Event* event : events) {
            if (event && event->signalled_) {
                found = index;
                if (event->autoReset_) event->signalled_ = false;
                return true;
            }
            // Null entries count too: a null followed by a signalled event returns 1.
            ++index;
        }
        return false;
    };
    if (timeoutMs < 0) {
        hubSignal().wait(lock, anySignalled);
    } else {
        hubSignal().wait_for(lock, std::chrono::milliseconds(timeoutMs), anySignalled);
    }
    return found;
}
