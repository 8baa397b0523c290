// Standard-input reader thread for Windows. Standard input may be a pipe
// (an interface), a console (a person typing) or a redirected file.
//
// The thread blocks in ReadFile. To stop it, the stopping side sets the
// stop flag and wakes the read: a console read gets one carriage-return key
// event written into the console's input buffer, and any read is cancelled
// with CancelSynchronousIo, repeated until the thread has ended or the wait
// is over (a cancel that comes just before the thread enters ReadFile is
// lost, the next one is not).
#include "platform/console_input.h"

#include <windows.h>

#include <csignal>

namespace {

constexpr DWORD wakeStepMs = 10;

HANDLE readerThread = nullptr;
HANDLE standardInput = INVALID_HANDLE_VALUE;
volatile LONG stopRequested = 0;
InputBytesHandler bytesHandler = nullptr;
InputEndHandler endHandler = nullptr;

bool stopping() {
    return InterlockedCompareExchange(&stopRequested, 0, 0) != 0;
}

DWORD WINAPI readerLoop(LPVOID) {
    char block[4096];
    while (!stopping()) {
        DWORD got = 0;
        const BOOL ok = ReadFile(standardInput, block, sizeof block, &got, nullptr);
        if (stopping()) break;
        if (ok && got > 0) {
            bytesHandler(block, static_cast<int>(got));
            continue;
        }
        if (!ok && GetLastError() == ERROR_OPERATION_ABORTED) continue;
        // End of input (a closed pipe, the end of a file, a closed console):
        // no more bytes will come, so the thread ends.
        endHandler();
        break;
    }
    return 0;
}

// One key-down event of a carriage return, which completes a console read
// that is waiting for a line.
void wakeConsoleRead() {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.uChar.AsciiChar = '\r';
    DWORD written = 0;
    // Fails when standard input is no console; the cancel below then serves.
    WriteConsoleInputA(standardInput, &record, 1, &written);
}

}  // namespace

bool startConsoleReader(InputBytesHandler onBytes, InputEndHandler onEnd) {
    bytesHandler = onBytes;
    endHandler = onEnd;
    InterlockedExchange(&stopRequested, 0);
    standardInput = GetStdHandle(STD_INPUT_HANDLE);
    if (standardInput == INVALID_HANDLE_VALUE || standardInput == nullptr) return false;
    readerThread = CreateThread(nullptr, 0, readerLoop, nullptr, 0, nullptr);
    return readerThread != nullptr;
}

void stopConsoleReader(int waitMs) {
    if (!readerThread) return;
    InterlockedExchange(&stopRequested, 1);
    if (GetFileType(standardInput) == FILE_TYPE_CHAR) wakeConsoleRead();
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMs > 0 ? waitMs : 0);
    for (;;) {
        CancelSynchronousIo(readerThread);
        const ULONGLONG now = GetTickCount64();
        const DWORD step = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        if (WaitForSingleObject(readerThread, step < wakeStepMs ? step : wakeStepMs) !=
            WAIT_TIMEOUT)
            break;
        if (GetTickCount64() >= deadline) break;
    }
    // A reader that has not ended by now is left to the process end.
    CloseHandle(readerThread);
    readerThread = nullptr;
}

void ignoreInterruptSignal() {
    // Ctrl-C in the console, and the C library's signal for it.
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::signal(SIGINT, SIG_IGN);
}
