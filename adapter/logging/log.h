// The dialogue log: every line read or written on both sides, with a time
// stamp (seconds since start) and a tag, kept in memory until the Logfile
// setting is first applied and then written to "Relayo.log".
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kLogFileName = "Relayo.log";
inline constexpr const char* kAdapterVersion = "Relayo 1.1";

// Buffered entries before Logfile is applied are bounded: beyond this many
// the oldest are dropped.
inline constexpr size_t kMaxBufferedLogEntries = 10000;

// Start of the run: buffering on, the log stopwatch restarted.
void startLog();
// One entry: "<s>.<ms>: <tag> <text>".
void logLine(const std::string& text, const std::string& tag);
// The Logfile setting: true opens "Relayo.log" (appending) and writes the
// buffered entries; false closes it and drops the buffer. Either way
// buffering stops.
void setLogfile(bool on);
bool logFileOpen();
// Closes the log file at shutdown.
void closeLog();
// Entries buffered so far (for tests).
std::vector<std::string> bufferedLogEntries();

// The two priority messages, logged with the tag "S-".
void logPriorityClass(unsigned priorityClass);
void logThreadPriority(int threadPriority);
std::string priorityClassWord(unsigned priorityClass);
std::string threadPriorityWord(int threadPriority);
