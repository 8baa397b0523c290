// The dialogue log: time-stamped entries buffered in memory until the
// Logfile setting is applied, then written to "Relayo.log".
#include "logging/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "logging/text_file.h"
#include "platform/stopwatch.h"

namespace {

std::mutex logLock;
Stopwatch logClock;
bool logBuffering = true;
std::deque<std::string> buffer;
TextFile logFile;

}  // namespace

void startLog() {
    std::lock_guard<std::mutex> lock(logLock);
    logBuffering = true;
    buffer.clear();
    logClock.restart();
}

void logLine(const std::string& text, const std::string& tag) {
    std::lock_guard<std::mutex> lock(logLock);
    if (!logBuffering && !logFile.isOpen()) return;
    uint32_t ms = logClock.elapsed();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%u.%03u: ", ms / 1000, ms % 1000);
    std::string head = std::string(prefix) + tag + " ";
    if (logBuffering) {
        // Before Logfile is applied the buffer is the only record; it keeps
        // the newest entries once it is full.
        if (buffer.size() >= kMaxBufferedLogEntries) buffer.pop_front();
        buffer.push_back(head + text);
    } else {
        logFile.write(head);
        logFile.writeLine(text);
    }
}

void setLogfile(bool on) {
    std::lock_guard<std::mutex> lock(logLock);
    if (on) {
        if (logFile.isOpen()) return;
        logBuffering = false;
        if (logFile.open(kLogFileName, TextFile::Access::Write, true)) {
            for (const std::string& entry : buffer) logFile.writeLine(entry);
        }
        buffer.clear();
    } else {
        logFile.close();
        buffer.clear();
        logBuffering = false;
    }
}

bool logFileOpen() {
    std::lock_guard<std::mutex> lock(logLock);
    return logFile.isOpen();
}

void closeLog() {
    std::lock_guard<std::mutex> lock(logLock);
    logFile.close();
}

std::vector<std::string> bufferedLogEntries() {
    std::lock_guard<std::mutex> lock(logLock);
    return {buffer.begin(), buffer.end()};
}

std::string priorityClassWord(unsigned priorityClass) {
    switch (priorityClass) {
        case 0x20:
            return "normal";
        case 0x40:
            return "idle";
        case 0x80:
            return "high";
        case 0x100:
            return "realtime";
        default:
            return std::to_string(priorityClass);
    }
}

std::string threadPriorityWord(int threadPriority) {
    switch (threadPriority) {
        case 0:
            return "normal";
        case 1:
            return "above normal";
        case 2:
            return "highest";
        case 15:
            return "time critical";
        case -15:
            return "idle";
        case -2:
            return "lowest";
        case -1:
            return "below normal";
        default:
            return std::to_string(threadPriority);
    }
}

void logPriorityClass(unsigned priorityClass) {
    logLine("Priority class set to " + priorityClassWord(priorityClass) + "\n", "S-");
}

void logThreadPriority(int threadPriority) {
    logLine("Thread priority set to " + threadPriorityWord(threadPriority) + "\n", "S-");
}
