// The adapter's ends of pipes (and its standard input): writing, closing,
// and reading on a thread that another thread can interrupt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A descriptor on Linux, a handle on Windows; kNoPipe when there is none.
using PipeHandle = std::intptr_t;
inline constexpr PipeHandle kNoPipe = -1;

// The adapter's standard input.
PipeHandle standardInputPipe();

// Writes all the bytes; false when the pipe is broken (the reader has gone).
bool writePipe(PipeHandle pipe, const char* bytes, size_t size);
void closePipe(PipeHandle pipe);

// Sets up the standard streams for protocol text: lines end in a bare line
// feed, and a write to a reader that has gone fails instead of ending the
// program.
void prepareStandardStreams();

// Blocking reads from one pipe or file on one thread; interrupt() from any
// other thread makes the read in progress, and every later one, return.
class PipeReader {
  public:
    explicit PipeReader(PipeHandle pipe);
    ~PipeReader();
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Bytes read (> 0); 0 at the end of the input or on a read error; -1
    // once interrupted.
    int read(char* buffer, int size);
    void interrupt();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
