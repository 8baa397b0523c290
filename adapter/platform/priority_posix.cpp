// Priority classes and thread priorities on Linux nice values (the mapping
// is written down in nice_values.h).
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/nice_values.h"

namespace {

// Turns priority classes and thread priorities into Linux nice values and back, and applies them
// thread by thread. Every change goes through setNice, which clamps the value and reports a
// refusal as false. The adapter's class is not stored: ownPriorityClass derives it from the
// calling thread's nice value, and setCurrentThreadPriority builds on that. Setting a child's
// class overwrites its main thread's own offset, so that offset has to be applied afterwards.
int clampNice(int nice) {
    return std::clamp(nice, -20, 19);
}

pid_t currentThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

bool setNice(pid_t tid, int nice) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), clampNice(nice)) == 0;
}

}  // namespace

int niceForClass(uint32_t priorityClass) {
    switch (priorityClass) {
        case kIdlePriorityClass:
            return 19;
        case kBelowNormalPriorityClass:
            return 10;
        case kAboveNormalPriorityClass:
            return -5;
        case kHighPriorityClass:
            return -10;
        case kRealtimePriorityClass:
            return -20;
        default:
            return 0;
    }
}

uint32_t classForNice(int nice) {
    if (nice >= 15) return kIdlePriorityClass;
    if (nice >= 1) return kBelowNormalPriorityClass;
    if (nice == 0) return kNormalPriorityClass;
    if (nice >= -7) return kAboveNormalPriorityClass;
    if (nice >= -15) return kHighPriorityClass;
    return kRealtimePriorityClass;
}

int niceForThread(uint32_t priorityClass, int threadPriority) {
    // The extremes bypass the formula: Realtime with Idle would otherwise give -20 + 30 = 10, not
    // 19.
    if (threadPriority == kThreadPriorityIdle) return 19;
    if (threadPriority == kThreadPriorityTimeCritical) return -20;
    // High with Lowest gives -10 + 4 = -6; Realtime with Highest gives -24, clamped to -20.
    return clampNice(niceForClass(priorityClass) - 2 * threadPriority);
}

int threadNice(int tid) {
    // A result of -1 is both a valid nice value and the error return, so errno is cleared first
    // and decides; a failed lookup reads as 0.
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : 0;
}

uint32_t ownPriorityClass() {
    return classForNice(threadNice(currentThreadId()));
}

int ownMainThreadPriority() {
    return kThreadPriorityNormal;
}

bool setOwnPriorityClass(uint32_t priorityClass) {
    return setNice(currentThreadId(), niceForClass(priorityClass));
}

bool setCurrentThreadPriority(int threadPriority) {
    if (threadPriority == kThreadPriorityNormal) return true;  // keeps the class's value
    return setNice(currentThreadId(), niceForThread(ownPriorityClass(), threadPriority));
}

bool setProcessPriorityClass(ChildId pid, uint32_t priorityClass) {
    int nice = niceForClass(priorityClass);
    std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (!dir) return setNice(pid, nice);
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // setNice stands before the && so that a refusal for one thread does not skip the
        // remaining ones.
        ok = setNice(static_cast<pid_t>(std::atoi(entry->d_name)), nice) && ok;
    }
    closedir(dir);
    return ok;
}

bool setProcessMainThreadPriority(ChildId pid, uint32_t priorityClass, int threadPriority) {
    return setNice(pid, niceForThread(priorityClass, threadPriority));
}
