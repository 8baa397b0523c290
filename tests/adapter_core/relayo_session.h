// The real relayo program over pipes, run in a temporary directory with a
// configuration that starts the fake engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "core_fixture.h"

class RelayoSessionTest : public AdapterCoreTest {
  protected:
    // Generous bounds: the machine may be loaded; nothing waits for them
    // unless something is wrong.
    static constexpr int kReplyMs = 30000;
    static constexpr int kStartMs = 90000;

    // The fake engine's command line with a record, transcript and pid
    // file in the temporary directory, a script with the given rules, and
    // extra arguments.
    std::string fakeEngine(const std::string& scriptRules, const std::string& extra = "");
    // Writes Relayo.eng with the [OPTIONS] lines (Program first) and
    // further sections appended as given.
    void writeConfig(const std::string& program, const std::string& options,
                     const std::string& more = "");
    // Starts relayo in the temporary directory; prefix arguments run it
    // through another program (for example nice).
    // With mergeStderr its standard error is read with its output.
    std::unique_ptr<ChildProcess> startRelayo(const std::vector<std::string>& prefix = {},
                                              const std::vector<std::string>& arguments = {},
                                              bool mergeStderr = false);
    // "isready" and its "readyok"; returns the milliseconds it took, or -1.
    long long startEngine(ChildProcess& relayo, int timeoutMs = kStartMs);

    std::vector<std::string> record() const { return readLines(path("record.txt")); }
    std::vector<std::string> transcript() const { return readLines(path("transcript.txt")); }
    int enginePid() const;
    // Lines of the log file.
    std::string logText() const { return readFile(path("Relayo.log")); }
};
