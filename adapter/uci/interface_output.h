// The single path by which lines reach the chess interface.
#pragma once

#include <functional>
#include <mutex>
#include <string>

class InterfaceOutput {
  public:
    // Writes one line to standard output in one write (a line feed appended
    // when missing) under the interface write lock, and logs it with the tag
    // "C<". An empty text is ignored.
    void send(const std::string& text);
    // Replaces the destination of the lines (standard output when unset);
    // the replacement receives each complete line with its line feed. For
    // tests that run the front end inside their own process.
    void setWriter(std::function<void(const std::string&)> writer);

  private:
    std::mutex lock_;
    std::function<void(const std::string&)> writer_;
};

// The process-wide output's writer (see instances.cpp).
void setInterfaceWriter(std::function<void(const std::string&)> writer);
