// Standard-input reader thread for POSIX systems.
//
// A read blocked on a pipe cannot be woken by another thread, so the reader
// never blocks indefinitely: it waits for input with poll() in steps of
// 50 ms and looks at its stop flag between the waits. Reading in blocks
// instead of single bytes delivers the same bytes in the same order; only
// this thread reads standard input.
#include "platform/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

constexpr int pollStepMs = 50;

std::thread readerThread;
std::atomic<bool> stopRequested{false};
std::mutex finishedLock;
std::condition_variable finishedSignal;
bool readerFinished = false;

void markFinished() {
    std::lock_guard<std::mutex> guard(finishedLock);
    readerFinished = true;
    finishedSignal.notify_all();
}

void readerLoop(InputBytesHandler onBytes, InputEndHandler onEnd) {
    char block[4096];
    while (!stopRequested.load()) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, pollStepMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            onEnd();
            break;
        }
        if (ready == 0) continue;
        const ssize_t count = read(STDIN_FILENO, block, sizeof block);
        if (count > 0) {
            onBytes(block, static_cast<int>(count));
            continue;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // End of input (or an unrecoverable read error): no more bytes will
        // come, so the thread ends instead of retrying forever.
        onEnd();
        break;
    }
    markFinished();
}

}  // namespace

bool startConsoleReader(InputBytesHandler onBytes, InputEndHandler onEnd) {
    stopRequested.store(false);
    {
        std::lock_guard<std::mutex> guard(finishedLock);
        readerFinished = false;
    }
    try {
        readerThread = std::thread(readerLoop, onBytes, onEnd);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void stopConsoleReader(int waitMs) {
    if (!readerThread.joinable()) return;
    stopRequested.store(true);
    bool finished;
    {
        std::unique_lock<std::mutex> guard(finishedLock);
        finished = finishedSignal.wait_for(guard, std::chrono::milliseconds(waitMs),
                                           [] { return readerFinished; });
    }
    // A reader stuck inside a callback past the wait is left to the process end.
    if (finished)
        readerThread.join();
    else
        readerThread.detach();
}

void ignoreInterruptSignal() {
    std::signal(SIGINT, SIG_IGN);
}
