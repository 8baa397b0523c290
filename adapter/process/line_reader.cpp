// LineReader: poll()s its descriptor together with a wake-up pipe, so that
// stop() ends a thread blocked on input without closing the descriptor
// under it or killing it.
#include "process/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/priority.h"
#include "platform/thread_finish.h"

struct LineReader::Shared {
    int fd = -1;
    Callback callback;
    bool closeWhenDone = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> stopRequested{false};
    Event finished{false};
    std::thread thread;

    ~Shared() {
        if (wakeRead >= 0) close(wakeRead);
        if (wakeWrite >= 0) close(wakeWrite);
    }

    void run() {
        std::string line;
        char buffer[4096];
        bool going = true;
        while (going && !stopRequested) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
            int ready = poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (stopRequested || (fds[1].revents & POLLIN)) break;
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                break;
            }
            // End of input (a closed pipe, or the end of a redirected file).
            if (n == 0) break;
            for (ssize_t i = 0; i < n && going; ++i) {
                char c = buffer[i];
                if (c == '\r') continue;
                if (c != '\n') {
                    line += c;
                    continue;
                }
                if (stopRequested) {
                    going = false;
                    break;
                }
                going = callback(line);
                line.clear();
            }
        }
        // Only complete lines count: bytes after the last line feed are
        // not a command and are dropped with the end of input.
        if (closeWhenDone && fd >= 0) close(fd);
        finished.set();
    }
};

LineReader::~LineReader() {
    stop();
}

void LineReader::setup(int fd, Callback callback, bool closeWhenDone) {
    if (started_) return;
    shared_ = std::make_shared<Shared>();
    shared_->fd = fd;
    shared_->callback = std::move(callback);
    shared_->closeWhenDone = closeWhenDone;
}

void LineReader::start(int threadPriority) {
    if (started_ || !shared_) return;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) return;
    shared_->wakeRead = wake[0];
    shared_->wakeWrite = wake[1];
    auto shared = shared_;
    started_ = true;
    shared_->thread = std::thread([shared, threadPriority] {
        setCurrentThreadPriority(threadPriority);
        shared->run();
    });
}

bool LineReader::stop(int waitMs) {
    if (!started_) return true;
    shared_->stopRequested = true;
    char byte = 1;
    ssize_t ignored = write(shared_->wakeWrite, &byte, 1);
    (void)ignored;
    bool ended = finishThread(shared_->thread, shared_->finished, waitMs);
    started_ = false;
    return ended;
}

Event& LineReader::finished() {
    if (!shared_) shared_ = std::make_shared<Shared>();
    return shared_->finished;
}
