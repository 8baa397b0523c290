// The system's clock on Windows: the millisecond tick counter (which wraps
// after 49.7 days) and Sleep.
#include "platform/clock.h"

#include <windows.h>

uint32_t systemTickCountMs() {
    return static_cast<uint32_t>(GetTickCount());
}

void systemSleepMs(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}
