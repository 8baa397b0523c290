// A running adapter for the protocol tests: relayo started in a temporary
// directory with its own configuration file, driving a scripted engine
// (the fake xboard engine, or the real one) that records what it receives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_directory.h"

// Generous bounds for every wait: a loaded two-core machine may be slow, but
// a hung adapter must still fail the test instead of hanging the suite.
constexpr int ReplyTimeoutMs = 20000;

class RelayoSession {
  public:
    // Makes the session's temporary directory (removed again at the end).
    RelayoSession();
    ~RelayoSession();
    RelayoSession(const RelayoSession&) = delete;
    RelayoSession& operator=(const RelayoSession&) = delete;

    // The Program setting for the fake engine with the given script (rules
    // one a line), recording what it receives in the session's directory.
    std::string fakeEngineCommand(const std::string& script) const;

    // Writes Relayo.eng and starts the adapter in the session's directory.
    // engineCommand: the whole Program setting. optionLines: more lines of
    // the [OPTIONS] section. The [EXTRAS] section always defines "Marker",
    // a string option whose value reaches the engine as "mark <value>".
    void launch(const std::string& engineCommand, const std::vector<std::string>& optionLines);
    // Launches on the fake engine with the given script, passes "isready"
    // and returns what the engine received during its start-up dialogue.
    std::vector<std::string> startFakeEngine(const std::string& script,
                                             const std::vector<std::string>& optionLines = {});

    const std::string& directory() const { return directory_; }
    ChildProcess& adapter() { return *adapter_; }

    void send(const std::string& line);
    // The next line starting with prefix (every line read is kept in
    // interfaceLines()); fails the test and returns "" on time-out.
    std::string expect(const std::string& prefix, int timeoutMs = ReplyTimeoutMs);
    // Lines read until and including the next one starting with prefix.
    std::vector<std::string> linesUntil(const std::string& prefix, int timeoutMs = ReplyTimeoutMs);
    // "isready" and its "readyok" (the first one starts the engine).
    void ready();

    // Every line the engine has received so far.
    std::vector<std::string> engineRecord() const;
    // Waits until the engine has received a line equal to text, after the
    // lines already returned by engineCommandsSinceMark; false on time-out.
    bool waitForEngineLine(const std::string& text, int timeoutMs = ReplyTimeoutMs);
    // The same for several lines that must arrive in this order.
    bool waitForEngineLines(const std::vector<std::string>& texts, int timeoutMs = ReplyTimeoutMs);
    // Sends a marker through the adapter and returns what the engine received
    // since the previous marker (the marker itself left out). Because the
    // adapter handles interface commands one after the other, everything a
    // command before the marker sent to the engine is in the result.
    std::vector<std::string> engineCommandsSinceMark();

    // "quit", then both processes must end.
    void quitAndWait();

  private:
    ScratchDirectory scratch_;  // removed after the processes have ended
    std::string directory_;
    std::optional<ChildProcess> adapter_;
    size_t markedLines_ = 0;
    int markerCount_ = 0;
};

// The scripted fake engine built beside the tests.
std::string fakeEnginePath();
