// The search seen through the engine's protocol: the table size messages of
// "hash", and a "hash" received while the engine thinks, which is carried
// out only when that search has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"

#ifdef TARNWICK_PATH

namespace {

constexpr int Timeout = 30000;

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The engine in an empty directory of its own, so that no settings file is
// read; past its start-up message.
class Engine {
  public:
    Engine() {
        char pattern[] = "/tmp/search-protocol-XXXXXX";
        directory_ = mkdtemp(pattern) != nullptr ? pattern : "";
        process_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{TARNWICK_PATH}, directory_);
        started_ = process_->waitForPrefix("Created space for 1048576 transposition table entries",
                                           Timeout);
    }
    ~Engine() {
        process_->send("quit");
        if (!process_->waitExit(Timeout)) process_->kill();
        if (!directory_.empty()) rmdir(directory_.c_str());
    }
    bool started() const { return started_; }
    ChildProcess& process() { return *process_; }

    // The lines printed in answer to the commands, up to the pong of a ping.
    std::vector<std::string> answer(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) process_->send(command);
        process_->send("ping 77");
        std::vector<std::string> lines;
        EXPECT_TRUE(process_->waitFor([](const std::string& l) { return l == "pong 77"; }, Timeout,
                                      &lines));
        if (!lines.empty() && lines.back() == "pong 77") lines.pop_back();
        return lines;
    }

  private:
    std::string directory_;
    std::unique_ptr<ChildProcess> process_;
    bool started_ = false;
};

const char* const Created4M = "Created space for 4194304 transposition table entries. ";
const char* const Created1M = "Created space for 1048576 transposition table entries. ";
const char* const TooSmall = "The transposition table size must be > 16777216 bytes";

}  // namespace

TEST(SearchProtocol, HashCommandMessages) {
    Engine engine;
    ASSERT_TRUE(engine.started());
    struct {
        const char* command;
        std::vector<std::string> lines;
    } cases[] = {
        {"hash 64", {Created4M}},          {"hash 100", {Created4M}},
        {"hash 8", {TooSmall, Created1M}}, {"hash 4096", {TooSmall, Created1M}},
        {"hash 16", {Created1M}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine.answer({c.command}), c.lines) << c.command;
}

TEST(SearchProtocol, HashDuringASearchWaitsForItsEnd) {
    Engine engine;
    ASSERT_TRUE(engine.started());
    ChildProcess& process = engine.process();
    // No time limit: the search runs until it is told to stop.
    process.send("sd 40");
    process.send("go");
    std::vector<std::string> lines;
    // A thinking line of iteration 8 shows the search is under way.
    ASSERT_TRUE(process.waitForPrefix("  8 ", Timeout, &lines));
    process.send("hash 64");
    process.send("?");
    lines.clear();
    ASSERT_TRUE(process.waitForPrefix("move ", Timeout, &lines));
    int report = -1, created = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (startsWith(lines[i], "Time      : Time Alloc: ")) report = i;
        if (lines[i] == Created4M) created = i;
    }
    ASSERT_GE(report, 0);
    ASSERT_GE(created, 0) << "the table was not reallocated at the end of the search";
    EXPECT_GT(created, report);
    // The new table serves the next search.
    EXPECT_EQ(engine.answer({"hash 64"}), std::vector<std::string>{Created4M});
}

#endif
