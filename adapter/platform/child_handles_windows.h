// The process and main-thread handles of the children that spawnChild has
// started and releaseChild has not yet forgotten (Windows only).
#pragma once

#include <windows.h>

#include "platform/child_spawn.h"

struct ChildHandles {
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
};

// Null handles for a child that is not known.
ChildHandles childHandles(ChildId child);
