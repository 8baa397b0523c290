// Passing the adapter's priority on to the engine.
#include "process/priority_follow.h"

#include "config/adapter_config.h"
#include "logging/log.h"
#include "platform/priority.h"
#include "process/engine_process.h"

// Hands the adapter's priority over to the engine. The class is kept in savedPriorityClass and the
// thread priority in adapterConfig.priority: start-up fills both, applyEnginePriorities() gives
// them to a started engine, and followPriority() refreshes them and passes on what differs.
std::atomic<uint32_t> savedPriorityClass{kNormalPriorityClass};

void initAdapterPriority() {
    uint32_t ownClass = ownPriorityClass();
    savedPriorityClass = ownClass;
    adapterConfig.priority = ownMainThreadPriority();
    // The adapter itself runs normally; when the system refuses (lowering a
    // nice value needs a privilege), it goes on at the priority it has.
    if (ownClass != kNormalPriorityClass && !setOwnPriorityClass(kNormalPriorityClass))
        logLine("Priority change refused by the system", "** Adapter:");
    if (adapterConfig.priority != kThreadPriorityNormal)
        setCurrentThreadPriority(kThreadPriorityNormal);
}

void applyEnginePriorities() {
    // RunIdle overrides both the saved class and Priority.
    if (adapterConfig.runIdle) {
        engineProcess.setPriorityClass(kIdlePriorityClass);
        return;
    }
    uint32_t saved = savedPriorityClass.load();
    if (saved != kNormalPriorityClass) {
        engineProcess.setPriorityClass(saved);
        logPriorityClass(saved);
    }
    int priority = adapterConfig.priority;
    if (priority != 0) {
        engineProcess.setThreadPriority(priority);
        logThreadPriority(priority);
    }
}

void followPriority() {
    uint32_t ownClass = ownPriorityClass();
    int threadPriority = ownMainThreadPriority();
    // Normal is the class the adapter gave itself, so it counts as no new request: with idle saved
    // and normal read, the engine is still compared with idle.
    if (ownClass == kNormalPriorityClass) {
        ownClass = savedPriorityClass.load();
    } else {
        savedPriorityClass = ownClass;
    }
    if (threadPriority != 0) adapterConfig.priority = threadPriority;
    // The values are recorded before this return, so a change seen while following is held off
    // reaches the engine at a later check.
    if (!priorityFollow || adapterConfig.runIdle) return;
    if (ownClass != engineProcess.priorityClass.load()) {
        engineProcess.setPriorityClass(ownClass);
        logPriorityClass(ownClass);
    }
    int priority = adapterConfig.priority;
    if (priority != engineProcess.threadPriority.load()) {
        engineProcess.setThreadPriority(priority);
        logThreadPriority(priority);
    }
}
