// The adapter runtime test fixture.
#include "core_fixture.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "config/adapter_config.h"
#include "logging/log.h"
#include "options/extra_options.h"
#include "options/visible_list.h"
#include "process/engine_features.h"
#include "process/engine_output.h"

void AdapterCoreTest::SetUp() {
    char cwd[4096];
    // TearDown needs some directory to return to, so the root stands in when the current one
    // cannot be read.
    previousDir_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    scratch_.emplace();
    dir_ = scratch_->path();
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    adapterConfig.reset();
    engineFeatures.reset();
    clearExtraOptions();
    clearVisibleList();
    pendingCommands.clear();
    closeLog();
    startLog();
}

void AdapterCoreTest::TearDown() {
    closeLog();
    // The process leaves the scratch directory before its owner is destroyed. A failure is only
    // added, not asserted, so that the reset below still runs.
    if (chdir(previousDir_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previousDir_;
    scratch_.reset();
}

void AdapterCoreTest::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream out(path(name), std::ios::binary);
    out << content;
}

std::string AdapterCoreTest::readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> AdapterCoreTest::readLines(const std::string& fullPath) {
    std::vector<std::string> lines;
    // A file that cannot be opened gives an empty list, which lets waitForFileLine start before
    // the file exists.
    std::ifstream in(fullPath);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Signal 0 delivers nothing and only tests for the process. A child that has ended but was not yet
// waited for still exists, so this stays false until it is collected. Ids of 0 and below are
// refused because kill would address process groups.
bool processGone(int pid) {
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

bool waitForFileLine(const std::string& fullPath, const std::string& wanted, int timeoutMs,
                     std::vector<std::string>* lines) {
    long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        std::vector<std::string> current = AdapterCoreTest::readLines(fullPath);
        bool found = false;
        for (const auto& line : current) found = found || line == wanted;
        if (lines) *lines = current;
        // The deadline is tested after the read, so even a time-out of 0 looks at the file once.
        if (found) return true;
        if (steadyMs() > deadline) return false;
        usleep(20000);
    }
}
