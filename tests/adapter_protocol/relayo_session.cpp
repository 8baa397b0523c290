// The adapter session fixture of the protocol tests.
#include "relayo_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace {

// A file that does not exist yet gives an empty list, so a caller can poll before the engine has
// recorded anything.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

std::string fakeEnginePath() {
    return FAKE_ENGINE_PATH;
}

RelayoSession::RelayoSession() : directory_(scratch_.path()) {}

// The temporary stream is closed at the end of its statement, so the whole script is on disk
// before the command is returned and used.
std::string RelayoSession::fakeEngineCommand(const std::string& script) const {
    std::ofstream(directory_ + "/script.txt") << script;
    // Relative file names under --dir keep the engine's command line short:
    // the adapter refuses command lines of 260 bytes or more.
    return fakeEnginePath() + " --dir " + directory_ + " --record record.txt --script script.txt";
}

void RelayoSession::launch(const std::string& engineCommand,
                           const std::vector<std::string>& optionLines) {
    ASSERT_FALSE(directory_.empty()) << "no temporary directory";
    std::ofstream config(directory_ + "/Relayo.eng");
    config << "[OPTIONS]\n";
    config << "Program=" << engineCommand << "\n";
    config << "InitTime=0\n";
    for (const std::string& line : optionLines) config << line << "\n";
    config << "[EXTRAS]\n";
    config << "Marker=mark %s|string\n";
    // Closed before the adapter starts, so that it cannot read a configuration still partly in the
    // stream's buffer.
    config.close();
    adapter_.emplace(std::vector<std::string>{RELAYO_PATH}, directory_);
}

std::vector<std::string> RelayoSession::startFakeEngine(
    const std::string& script, const std::vector<std::string>& optionLines) {
    launch(fakeEngineCommand(script), optionLines);
    ready();
    // This uses up the first marker, so a test's next call returns only what the engine received
    // after start-up.
    return engineCommandsSinceMark();
}

RelayoSession::~RelayoSession() {
    // For a test that ended before the adapter did: end of input comes first, and the kill only
    // follows if the adapter is still running after the full reply time.
    if (adapter_ && adapter_->started() && !adapter_->waitExit(0)) {
        adapter_->closeInput();
        if (!adapter_->waitExit(ReplyTimeoutMs)) adapter_->kill();
    }
    adapter_.reset();
}

void RelayoSession::send(const std::string& line) {
    ASSERT_TRUE(adapter_->send(line)) << line;
}

std::string RelayoSession::expect(const std::string& prefix, int timeoutMs) {
    std::vector<std::string> seen = linesUntil(prefix, timeoutMs);
    // After a time-out the list may still hold other lines, so the last one is checked again
    // before it is returned as the match.
    if (seen.empty() || seen.back().rfind(prefix, 0) != 0) return "";
    return seen.back();
}

std::vector<std::string> RelayoSession::linesUntil(const std::string& prefix, int timeoutMs) {
    std::vector<std::string> seen;
    const bool found = adapter_->waitForPrefix(prefix, timeoutMs, &seen);
    EXPECT_TRUE(found) << "no line starting with \"" << prefix << "\"";
    return seen;
}

void RelayoSession::ready() {
    send("isready");
    expect("readyok");
}

std::vector<std::string> RelayoSession::engineRecord() const {
    return readLines(directory_ + "/record.txt");
}

bool RelayoSession::waitForEngineLine(const std::string& text, int timeoutMs) {
    return waitForEngineLines({text}, timeoutMs);
}

// Matches the texts as a subsequence, with other lines allowed between them: "a", "b" is found in
// "a", "x", "b" but not in "b", "a". Each pass reads the record anew and starts matching over.
bool RelayoSession::waitForEngineLines(const std::vector<std::string>& texts, int timeoutMs) {
    const long long deadline = steadyMs() + timeoutMs;
    for (;;) {
        const std::vector<std::string> lines = engineRecord();
        size_t matched = 0;
        for (size_t i = markedLines_; i < lines.size() && matched < texts.size(); ++i) {
            if (lines[i] == texts[matched]) ++matched;
        }
        if (matched == texts.size()) return true;
        // Tested only after a pass over the record, so even a zero time-out looks once.
        if (steadyMs() > deadline) return false;
        // Polling the record file: the wait is bounded by the deadline, the
        // pause only keeps the loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> RelayoSession::engineCommandsSinceMark() {
    // A fresh number for each call keeps an earlier marker from ending the wait.
    const std::string marker = "mark " + std::to_string(++markerCount_);
    send("setoption name Marker value " + std::to_string(markerCount_));
    EXPECT_TRUE(waitForEngineLine(marker)) << "the engine never received " << marker;
    const std::vector<std::string> lines = engineRecord();
    std::vector<std::string> since;
    size_t i = markedLines_;
    for (; i < lines.size() && lines[i] != marker; ++i) since.push_back(lines[i]);
    // Steps past the marker: a first record of "new", "post", "mark 1" returns two lines and sets
    // the index to 3. If the marker never came, all lines read count as returned.
    markedLines_ = i < lines.size() ? i + 1 : lines.size();
    return since;
}

void RelayoSession::quitAndWait() {
    send("quit");
    const std::optional<int> status = adapter_->waitExit(ReplyTimeoutMs);
    ASSERT_TRUE(status.has_value()) << "the adapter did not end after quit";
    EXPECT_EQ(*status, 0);
}
