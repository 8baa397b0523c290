// LineReader: reads its pipe through a PipeReader, so that stop() ends a
// thread blocked on input without closing the pipe under it or killing it.
#include "process/line_reader.h"

#include <atomic>
#include <thread>

#include "platform/pipe.h"
#include "platform/priority.h"
#include "platform/thread_finish.h"

struct LineReader::Shared {
    PipeHandle pipe = kNoPipe;
    Callback callback;
    bool closeWhenDone = false;
    std::unique_ptr<PipeReader> reader;
    std::atomic<bool> stopRequested{false};
    Event finished{false};
    std::thread thread;

    void run() {
        std::string line;
        char buffer[4096];
        bool going = true;
        while (going && !stopRequested) {
            int n = reader->read(buffer, sizeof buffer);
            // Interrupted, or the end of input (a closed pipe, or the end of
            // a redirected file), or a read error.
            if (n <= 0) break;
            for (int i = 0; i < n && going; ++i) {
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
        if (closeWhenDone) closePipe(pipe);
        finished.set();
    }
};

LineReader::~LineReader() {
    stop();
}

void LineReader::setup(PipeHandle pipe, Callback callback, bool closeWhenDone) {
    if (started_) return;
    shared_ = std::make_shared<Shared>();
    shared_->pipe = pipe;
    shared_->reader = std::make_unique<PipeReader>(pipe);
    shared_->callback = std::move(callback);
    shared_->closeWhenDone = closeWhenDone;
}

void LineReader::start(int threadPriority) {
    if (started_ || !shared_) return;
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
    shared_->reader->interrupt();
    bool ended = finishThread(shared_->thread, shared_->finished, waitMs);
    started_ = false;
    return ended;
}

Event& LineReader::finished() {
    if (!shared_) shared_ = std::make_shared<Shared>();
    return shared_->finished;
}
