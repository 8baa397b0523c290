// Pipes on Windows handles. A reader blocks in ReadFile; interrupt() sets a
// flag and cancels the read with CancelSynchronousIo, again and again for a
// short while, since a cancel that comes just before the reader enters
// ReadFile is lost. A read that cannot be cancelled (a console read on an
// old system) is left to the caller's bounded wait for the thread.
#include "platform/pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

HANDLE asHandle(PipeHandle pipe) {
    return reinterpret_cast<HANDLE>(pipe);
}

constexpr int kCancelTries = 20;
constexpr DWORD kCancelStepMs = 5;

}  // namespace

PipeHandle standardInputPipe() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return kNoPipe;
    return reinterpret_cast<PipeHandle>(input);
}

bool writePipe(PipeHandle pipe, const char* bytes, size_t size) {
    if (pipe == kNoPipe) return false;
    size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(size - done > 65536 ? 65536 : size - done);
        if (!WriteFile(asHandle(pipe), bytes + done, chunk, &written, nullptr)) return false;
        done += written;
    }
    return true;
}

void closePipe(PipeHandle pipe) {
    if (pipe != kNoPipe) CloseHandle(asHandle(pipe));
}

void prepareStandardStreams() {
    // The C library would turn every line feed into CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
}

struct PipeReader::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::atomic<bool> interrupted{false};
    std::atomic<bool> reading{false};  // a thread is inside read()
    std::mutex lock;                   // guards readerThread
    HANDLE readerThread = nullptr;     // the thread inside read(), if any
};

PipeReader::PipeReader(PipeHandle pipe) : state_(std::make_unique<State>()) {
    state_->handle = asHandle(pipe);
}

PipeReader::~PipeReader() {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (state_->readerThread) CloseHandle(state_->readerThread);
}

int PipeReader::read(char* buffer, int size) {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        if (!state_->readerThread) {
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                            &state_->readerThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
        }
    }
    auto readBlock = [&]() -> int {
        for (;;) {
            if (state_->interrupted) return -1;
            DWORD got = 0;
            BOOL ok = ReadFile(state_->handle, buffer, static_cast<DWORD>(size), &got, nullptr);
            if (state_->interrupted) return -1;
            if (ok && got > 0) return static_cast<int>(got);
            if (!ok && GetLastError() == ERROR_OPERATION_ABORTED) continue;
            // A broken pipe, the end of a file, or a read error.
            return 0;
        }
    };
    state_->reading = true;
    int result = readBlock();
    state_->reading = false;
    return result;
}

void PipeReader::interrupt() {
    state_->interrupted = true;
    HANDLE thread;
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        thread = state_->readerThread;
    }
    if (!thread) return;
    for (int i = 0; i < kCancelTries && state_->reading; ++i) {
        CancelSynchronousIo(thread);
        Sleep(kCancelStepMs);
    }
}
