// The dialogue log: time-stamped entries buffered in memory until the
// Logfile setting is applied, then written to "Relayo.log".
#include "logging/log.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "logging/text_file.h"
#include "platform/priority.h"
#include "platform/stopwatch.h"

namespace {

// Records tagged entries in one of three states: buffering in memory, writing to the open file, or
// discarding. Setting Logfile ends buffering until startLog is called again, and hands the
// buffered entries to the file if it opens. One mutex guards the clock, the flag, the buffer and
// the file; it is not recursive, so code holding it must not call logLine or another locking
// function here.
std::mutex logLock;
Stopwatch logClock;
bool logBuffering = true;
std::deque<std::string> buffer;
TextFile logFile;

// The word of a known value, or the value in decimal.
template <typename Value, size_t N>
std::string wordFor(Value value, const std::pair<Value, const char*> (&words)[N]) {
    for (const auto& [known, word] : words) {
        if (known == value) return word;
    }
    return std::to_string(value);
}

}  // namespace

void startLog() {
    std::lock_guard<std::mutex> lock(logLock);
    logBuffering = true;
    buffer.clear();
    logClock.restart();
}

void logLine(const std::string& text, const std::string& tag) {
    std::lock_guard<std::mutex> lock(logLock);
    // With buffering over and no file open, the entry is dropped before any formatting.
    if (!logBuffering && !logFile.isOpen()) return;
    uint32_t ms = logClock.elapsed();
    char prefix[64];
    // Milliseconds are padded to three digits, so 12045 ms gives "12.045: ".
    std::snprintf(prefix, sizeof prefix, "%u.%03u: ", ms / 1000, ms % 1000);
    std::string head = std::string(prefix) + tag + " ";
    if (logBuffering) {
        // Before Logfile is applied the buffer is the only record; it keeps
        // the newest entries once it is full.
        if (buffer.size() >= kMaxBufferedLogEntries) buffer.pop_front();
        buffer.push_back(head + text);
    } else {
        // The head goes out without a line end, so both parts share one line; the held lock keeps
        // other threads' entries from coming between them.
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
            // Buffered entries keep the stamps they got when logged, and the held lock puts them
            // ahead of any new entry.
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
    static const std::pair<unsigned, const char*> words[] = {
        {kNormalPriorityClass, "normal"},
        {kIdlePriorityClass, "idle"},
        {kHighPriorityClass, "high"},
        {kRealtimePriorityClass, "realtime"},
    };
    return wordFor(priorityClass, words);
}

std::string threadPriorityWord(int threadPriority) {
    static const std::pair<int, const char*> words[] = {
        {kThreadPriorityNormal, "normal"},
        {kThreadPriorityAboveNormal, "above normal"},
        {kThreadPriorityHighest, "highest"},
        {kThreadPriorityTimeCritical, "time critical"},
        {kThreadPriorityIdle, "idle"},
        {kThreadPriorityLowest, "lowest"},
        {kThreadPriorityBelowNormal, "below normal"},
    };
    return wordFor(threadPriority, words);
}

// The trailing line feed leaves no blank line in the file, because writeLine adds a line end only
// when the text lacks one.
void logPriorityClass(unsigned priorityClass) {
    logLine("Priority class set to " + priorityClassWord(priorityClass) + "\n", "S-");
}

void logThreadPriority(int threadPriority) {
    logLine("Thread priority set to " + threadPriorityWord(threadPriority) + "\n", "S-");
}
