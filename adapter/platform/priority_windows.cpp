// Priority classes and thread priorities on Windows: the classes and thread
// priorities the adapter speaks in are Windows's own, applied as they are.
#include "platform/priority.h"

#include <windows.h>

#include "platform/child_handles_windows.h"

uint32_t ownPriorityClass() {
    return GetPriorityClass(GetCurrentProcess());
}

int ownMainThreadPriority() {
    int priority = GetThreadPriority(GetCurrentThread());
    return priority == THREAD_PRIORITY_ERROR_RETURN ? kThreadPriorityNormal : priority;
}

bool setOwnPriorityClass(uint32_t priorityClass) {
    return SetPriorityClass(GetCurrentProcess(), priorityClass) != 0;
}

bool setCurrentThreadPriority(int threadPriority) {
    return SetThreadPriority(GetCurrentThread(), threadPriority) != 0;
}

bool setProcessPriorityClass(ChildId child, uint32_t priorityClass) {
    ChildHandles handles = childHandles(child);
    return handles.process && SetPriorityClass(handles.process, priorityClass) != 0;
}

bool setProcessMainThreadPriority(ChildId child, uint32_t, int threadPriority) {
    ChildHandles handles = childHandles(child);
    return handles.thread && SetThreadPriority(handles.thread, threadPriority) != 0;
}
