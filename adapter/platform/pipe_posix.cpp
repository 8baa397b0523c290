// Pipes on POSIX descriptors. A reader poll()s its descriptor together with
// a wake-up pipe, so that interrupt() ends a read blocked on input without
// closing the descriptor under it.
#include "platform/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

// Writes whole buffers to descriptors and lets a thread block in read() until input, its end, or
// interrupt() from another thread. The two threads meet in State: interrupt() sets the flag, then
// writes a byte to the wake-up pipe, and read() checks both. That byte is never drained, and the
// flag is never cleared. The reader closes only its wake-up pipe; the descriptor it reads stays
// open.
PipeHandle standardInputPipe() {
    return STDIN_FILENO;
}

bool writePipe(PipeHandle pipe, const char* bytes, size_t size) {
    if (pipe < 0) return false;
    size_t done = 0;
    while (done < size) {
        // A write may take only part: with 4 of 10 bytes taken, the next starts at offset 4 with 6
        // left.
        ssize_t n = ::write(static_cast<int>(pipe), bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void closePipe(PipeHandle pipe) {
    if (pipe >= 0) ::close(static_cast<int>(pipe));
}

void prepareStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
}

struct PipeReader::State {
    int fd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> interrupted{false};
};

PipeReader::PipeReader(PipeHandle pipe) : state_(std::make_unique<State>()) {
    state_->fd = static_cast<int>(pipe);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) == 0) {
        state_->wakeRead = wake[0];
        state_->wakeWrite = wake[1];
    }
}

PipeReader::~PipeReader() {
    if (state_->wakeRead >= 0) ::close(state_->wakeRead);
    if (state_->wakeWrite >= 0) ::close(state_->wakeWrite);
}

int PipeReader::read(char* buffer, int size) {
    for (;;) {
        if (state_->interrupted) return -1;
        pollfd fds[2] = {{state_->fd, POLLIN, 0}, {state_->wakeRead, POLLIN, 0}};
        int ready = poll(fds, state_->wakeRead >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        // Tested before the input, so an interrupt wins even when bytes are waiting.
        if (state_->interrupted || (fds[1].revents & POLLIN)) return -1;
        // A hang-up or error also goes on to the read, which delivers bytes still buffered before
        // it reports the end.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        ssize_t n = ::read(state_->fd, buffer, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return 0;
        }
        return static_cast<int>(n);
    }
}

void PipeReader::interrupt() {
    state_->interrupted = true;
    char byte = 1;
    ssize_t ignored = ::write(state_->wakeWrite, &byte, 1);
    (void)ignored;
}
