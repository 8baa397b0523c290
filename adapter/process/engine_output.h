// The commands given before the engine runs, sent in order after its
// start-up dialogue (EngineLink::pending); and, for the tests that drive
// the adapter inside their own process, its one link's writing path.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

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

// The process-wide link's send and queue (see instances.cpp).
void sendToEngine(const std::string& text);
extern PendingCommands& pendingCommands;
