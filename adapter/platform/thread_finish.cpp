// Timed thread ends: join when the thread has said it is done, otherwise
// detach and count it.
#include "platform/thread_finish.h"

#include <atomic>

namespace {
std::atomic<int> abandoned{0};
}

bool finishThread(std::thread& thread, Event& finished, int waitMs) {
    if (!thread.joinable()) return true;
    if (finished.wait(waitMs)) {
        thread.join();
        return true;
    }
    thread.detach();
    ++abandoned;
    return false;
}

int abandonedThreadCount() {
    return abandoned.load();
}
