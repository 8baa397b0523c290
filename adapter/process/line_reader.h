// LineReader: a thread that reads one pipe and hands each complete
// line to a callback. A line ends at a line feed; carriage returns are
// dropped; bytes after the last line feed are no line. The reader ends at the end of input, on a
// read error other than an interruption, when the callback returns false, or when it is stopped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/pipe.h"

class LineReader {
  public:
    using Callback = std::function<bool(const std::string& line)>;

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The pipe to read and the callback; with closeWhenDone the reader
    // closes the pipe when its thread ends.
    void setup(PipeHandle pipe, Callback callback, bool closeWhenDone);
    // Creates the thread at the given thread priority, unless one exists.
    void start(int threadPriority);
    // Asks the thread to end and waits at most waitMs for it. A thread that
    // is still inside its callback then is left to finish on its own and is
    // reported by a false result; it hands no further line to the callback.
    bool stop(int waitMs = 1000);
    // A thread was started and has not been stopped.
    bool exists() const { return started_; }
    // Signalled (and left signalled) when the thread has ended.
    Event& finished();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    bool started_ = false;
};
