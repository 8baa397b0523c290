// The adapter's tick counter and sleep on Windows: the system's millisecond
// tick counter (which wraps after 49.7 days) and Sleep.
#include "platform/clock.h"

#include <windows.h>

uint32_t tickCountMs() {
    return static_cast<uint32_t>(GetTickCount());
}

void sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    Sleep(static_cast<DWORD>(milliseconds));
}
