// Writing to the engine: the single path of every command text
// (sendToEngine), the queue of commands given before the engine runs, and
// the hash and ponder commands.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Writes one command text (possibly several lines) in one write, a line feed
// appended when missing, after the Delay pause; logs it with "S<". Without an
// engine the text is dropped but still logged. An empty text is ignored.
void sendToEngine(const std::string& text);

// The milliseconds of every Delay pause so far, on all threads: time the
// adapter spent, not the engine (the start-up wait leaves it out).
int64_t delayPausesMs();

// Sends the text when the engine runs, otherwise queues it.
void sendOrQueue(const std::string& text);

// Commands queued before the engine runs; sent in order after the start-up
// dialogue.
class PendingCommands {
  public:
    void add(const std::string& text);
    std::vector<std::string> takeAll();
    size_t size() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> texts_;
};

extern PendingCommands pendingCommands;

// The hash command formatted with Hash; empty when HashCommand is empty.
std::string formattedHashCommand();
// Sends the formatted hash command when the engine runs, HashOnCommandline
// is false and HashCommand is not empty.
void sendHashCommand();
// Sends ThreadsCommand formatted with Threads when the engine runs and the
// command is set.
void sendThreadsCommand();
// When the engine runs: "hard" (Ponder true) or "hard\neasy".
void sendPonderMode();
