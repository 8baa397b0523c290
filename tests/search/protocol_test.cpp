// The search seen through the engine's protocol: the table size messages of
// "hash", and a "hash" received while the engine thinks, which stops that
// search and is carried out once it has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_session.h"

#ifdef TARNWICK_PATH

namespace {

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

const char* const Created4M = "Created space for 4194304 transposition table entries. ";
const char* const Created1M = "Created space for 1048576 transposition table entries. ";
const char* const TooSmall = "The transposition table size must be > 16777216 bytes";

}  // namespace

TEST(SearchProtocol, HashCommandMessages) {
    EngineSession engine;
    ASSERT_TRUE(engine.startedUp());
    struct {
        const char* command;
        std::vector<std::string> lines;
    } cases[] = {
        {"hash 64", {Created4M}},
        {"hash 100", {Created4M}},
        {"hash 8", {TooSmall, Created1M}},
        {"hash 16", {Created1M}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine.exchange({c.command}), c.lines) << c.command;
    // 4096 MiB no longer fits the table's 32-bit byte count: refused (it
    // used to wrap to 0 bytes), and the table stays as it was.
    const std::vector<std::string> refused = engine.exchange({"hash 4096"});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(startsWith(refused[0], "The transposition table size must be at most "))
        << refused[0];
}

TEST(SearchProtocol, HashDuringASearchWaitsForItsEnd) {
    EngineSession engine;
    ASSERT_TRUE(engine.startedUp());
    ChildProcess& process = engine.process();
    // No time limit: the search runs until it is told to stop.
    process.send("sd 40");
    process.send("go");
    std::vector<std::string> lines;
    // A thinking line of iteration 8 shows the search is under way.
    ASSERT_TRUE(process.waitForPrefix("  8 ", answerTimeoutMs, &lines));
    process.send("hash 64");
    process.send("?");
    lines.clear();
    ASSERT_TRUE(process.waitForPrefix("move ", answerTimeoutMs, &lines));
    int report = -1, created = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (startsWith(lines[i], "Time      : Time Alloc: ")) report = i;
        if (lines[i] == Created4M) created = i;
    }
    ASSERT_GE(report, 0);
    ASSERT_GE(created, 0) << "the table was not reallocated at the end of the search";
    EXPECT_GT(created, report);
    // The new table serves the next search.
    EXPECT_EQ(engine.exchange({"hash 64"}), std::vector<std::string>{Created4M});
}

// An analysis with a depth limit ends by itself and then waits for input,
// instead of the main loop starting the same search again every turn. The
// status line tells: it counts from the start of the search it reports, so
// a second after the analysis printed its last iteration it must show at
// least that second, which a search restarted meanwhile would not.
TEST(SearchProtocol, AnalysisWithADepthLimitWaitsForInput) {
    EngineSession engine;
    ASSERT_TRUE(engine.startedUp());
    engine.exchange({"setboard 8/5k2/8/3p4/3P4/8/5K2/8 w - - 0 1", "sd 9"});
    engine.process().send("analyze");
    ASSERT_TRUE(engine.process().waitForPrefix("  8 ", answerTimeoutMs));
    sleep(1);
    std::string status;
    for (const std::string& line : engine.exchange({"."})) {
        if (status.empty() && startsWith(line, "stat01: ")) status = line;
    }
    int centiseconds = -1, nodes = 0, iteration = 0, left = 0, all = 0;
    ASSERT_EQ(std::sscanf(status.c_str(), "stat01: %d %d %d %d %d", &centiseconds, &nodes,
                          &iteration, &left, &all),
              5)
        << status;
    EXPECT_GE(centiseconds, 100) << status;
    engine.exchange({"exit"});
}

TEST(SearchProtocol, PonderingLinesUntilTheOpponentMoves) {
    EngineSession engine;
    ASSERT_TRUE(engine.startedUp());
    ChildProcess& process = engine.process();
    for (const char* command : {"new", "hard", "sd 2", "e2e4"}) process.send(command);
    ASSERT_TRUE(process.waitForPrefix("move ", answerTimeoutMs));
    // From iteration 6 on each iteration names the best-scored reply so far:
    // "pondering %s %6d [%2d-%2d]" with the iteration and the shallowest
    // depth the previous one used.
    std::vector<std::string> lines;
    ASSERT_TRUE(process.waitForPrefix("pondering ", answerTimeoutMs, &lines));
    char move[16];
    int score = 0, iteration = 0, shallowest = 0;
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "pondering %15s %d [%d-%d]", move, &score,
                          &iteration, &shallowest),
              4)
        << lines.back();
    char expected[64];
    std::snprintf(expected, sizeof expected, "pondering %s %6d [%2d-%2d]", move, score, iteration,
                  shallowest);
    EXPECT_EQ(lines.back(), expected);
    EXPECT_EQ(iteration, 6);
    EXPECT_LE(shallowest, iteration);
    EXPECT_GE(shallowest, 1);
    // The opponent's move ends pondering with an empty line; the search
    // for the answer follows.
    process.send("d2d4");
    lines.clear();
    ASSERT_TRUE(process.waitForPrefix("move ", answerTimeoutMs, &lines));
    int lastPondering = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (startsWith(lines[i], "pondering ")) lastPondering = i;
    }
    ASSERT_GE(static_cast<int>(lines.size()), lastPondering + 4);
    EXPECT_EQ(lines[lastPondering + 1], "");
    EXPECT_EQ(lines[lastPondering + 2], "");
    EXPECT_TRUE(startsWith(lines[lastPondering + 3], "Found move: ")) << lines[lastPondering + 3];
}

#endif
