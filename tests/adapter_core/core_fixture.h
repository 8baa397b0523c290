// Test fixture of the adapter runtime tests: a fresh temporary directory as
// the current directory, and every process-wide record back at its start.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scratch_directory.h"

class AdapterCoreTest : public ::testing::Test {
  public:
    static std::string readFile(const std::string& fullPath);
    static std::vector<std::string> readLines(const std::string& fullPath);

  protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the temporary directory.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& content) const;

    std::string dir_;

  private:
    std::optional<ScratchDirectory> scratch_;
    std::string previousDir_;
};

// True when no process of that id exists any more.
bool processGone(int pid);

// Polls a file until it holds the wanted line (true) or the time-out passes
// (false); the lines read the last time go to lines when given.
bool waitForFileLine(const std::string& fullPath, const std::string& wanted, int timeoutMs,
                     std::vector<std::string>* lines = nullptr);
