// The search on several threads, over pipes: a legal move under every time
// rule, a prompt stop by "?", by the opponent's move while pondering and by
// "exit" and a move in analysis, "quit" in the middle of a search, and the
// "cores" and "memory" commands from the interface, the command line and
// the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "engine_session.h"
#include "position/attack_tables.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

constexpr const char* middlegameFen =
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7";

// True when text is a legal move of white in the middlegame position.
bool legalInMiddlegame(const std::string& text) {
    buildAttackTables();
    static Position position;
    if (setupFromFenLine(position, middlegameFen) != 0) return false;
    return isLegalMove(position, parseMove(position, text.c_str()));
}

// The allotment and the time used, from the search report's time line.
struct TimeLine {
    long long allotted = -1;
    int used = -1;
};

TimeLine timeLineOf(const Lines& lines) {
    TimeLine time;
    const std::string line = lineWithPrefix(lines, "Time      : ");
    std::sscanf(line.c_str(), "Time      : Time Alloc: %lld Clock Ticks Used (in Thousands): %d",
                &time.allotted, &time.used);
    return time;
}

bool isThinkingLine(const std::string& line) {
    int iteration, score, centiseconds, nodes;
    return std::sscanf(line.c_str(), "%d %d %d %d", &iteration, &score, &centiseconds, &nodes) == 4;
}

int processors() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string clampMessage(int wanted, int threads) {
    return "cores " + std::to_string(wanted) + " is out of range: using " +
           std::to_string(threads) + " of " + std::to_string(processors()) + " processors";
}

}  // namespace

TEST(ParallelSearch, EveryTimeRuleEndsInALegalMoveWithinTheAllotment) {
    const struct {
        const char* name;
        Lines commands;
    } cases[] = {
        {"seconds per move", {"st 1"}},
        {"level with an increment", {"level 0 0:20 0.2", "time 900", "otim 900"}},
        {"sudden death", {"level 0 1 0", "time 1500", "otim 6000"}},
        {"moves per control", {"level 40 0:30 0", "time 2000", "otim 2000"}},
    };
    for (const auto& c : cases) {
        EngineSession engine;
        Lines commands{"cores 2", "new", "force", std::string("setboard ") + middlegameFen};
        commands.insert(commands.end(), c.commands.begin(), c.commands.end());
        engine.exchange(commands);
        engine.send("go");
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen)) << c.name;
        EXPECT_TRUE(legalInMiddlegame(seen.back().substr(5))) << c.name << ": " << seen.back();
        const TimeLine time = timeLineOf(seen);
        ASSERT_GT(time.allotted, 0) << c.name;
        // The helpers end with the play thread's search: the move comes as
        // the allotment runs out. The margin covers a loaded machine's
        // scheduling and the sanitizer builds' slower nodes between two
        // looks at the clock (1.2 s beyond seen on a loaded machine), not a
        // search that runs on into its next iterations.
        EXPECT_LE(time.used, time.allotted + 3000) << c.name;
        engine.quit();
    }
}

TEST(ParallelSearch, QuestionMarkEndsTheSearchAtOnce) {
    EngineSession engine;
    engine.exchange(
        {"cores 3", "new", "force", std::string("setboard ") + middlegameFen, "st 600"});
    engine.send("go");
    ASSERT_TRUE(engine.process().waitFor(isThinkingLine, answerTimeoutMs));
    engine.send("?");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    EXPECT_TRUE(legalInMiddlegame(seen.back().substr(5))) << seen.back();
    EXPECT_LT(timeLineOf(seen).used, 600000);
    engine.quit();
}

TEST(ParallelSearch, PonderingEndsWithTheOpponentsMove) {
    EngineSession engine;
    engine.exchange({"cores 2", "new", "hard", "st 1"});
    engine.send("e2e4");
    ASSERT_TRUE(engine.waitForPrefix("move "));
    // Iteration 6 of the ponder search on all threads.
    ASSERT_TRUE(engine.waitForPrefix("pondering "));
    StatusLine pondering{};
    ASSERT_TRUE(readStatus(engine, pondering));
    EXPECT_GT(pondering.nodes, 0);
    // Nc3 is legal after any first reply of black: it ends the ponder
    // search, and the engine thinks and moves again.
    engine.send("b1c3");
    ASSERT_TRUE(engine.waitForPrefix("move "));
    engine.quit();
}

TEST(ParallelSearch, AnalysisOnAllThreadsFollowsMovesAndEndsWithExit) {
    EngineSession engine;
    engine.exchange({"cores 2", "new", "analyze"});
    StatusLine status{};
    ASSERT_TRUE(waitForRootMoves(engine, 20, status));
    engine.send("e2e4");
    ASSERT_TRUE(waitForRootMoves(engine, 20, status)) << "analysis of 1. e4";
    engine.send("e7e5");
    ASSERT_TRUE(waitForRootMoves(engine, 29, status)) << "analysis of 1. e4 e5";
    // Once "exit" is answered nothing searches: the engine answers in force
    // mode (thinking lines printed before it read "exit" may come first).
    engine.exchange({"exit"});
    const Lines afterExit = engine.exchange({"force", "g1f3"});
    for (const auto& line : afterExit) EXPECT_FALSE(isThinkingLine(line)) << line;
    engine.quit();
}

TEST(ParallelSearch, QuitDuringASearchEndsTheProgram) {
    EngineSession engine;
    engine.exchange({"cores 4", "new", "sd 40"});
    engine.send("go");
    StatusLine status{};
    ASSERT_TRUE(waitForRootMoves(engine, 20, status));
    engine.quit();
}

TEST(ParallelSearch, CoresAreClampedToTheProcessors) {
    EngineSession engine;
    const struct {
        std::string command;
        Lines expected;
    } cases[] = {
        {"cores 1", {}},
        {"cores " + std::to_string(processors()), {}},
        {"cores 0", {clampMessage(0, 1)}},
        {"cores -3", {clampMessage(-3, 1)}},
        {"cores 100000", {clampMessage(100000, processors())}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine.exchange({c.command}), c.expected) << c.command;
    engine.quit();
}

TEST(ParallelSearch, CoresFromTheCommandLineAndTheSettingsFile) {
    ScratchDirectory directory;
    directory.writeFile("tw-C10.3.ini", "cores 0\n");
    EngineSession engine({"-cores", "100000"}, false, directory.path());
    const Lines output = engine.exchange({});
    EXPECT_NE(std::find(output.begin(), output.end(), clampMessage(0, 1)), output.end());
    EXPECT_NE(std::find(output.begin(), output.end(), clampMessage(100000, processors())),
              output.end());
    engine.quit();
}

TEST(ParallelSearch, MemorySizesTheTableForTheWholeEngine) {
    EngineSession engine;
    // The book table and the tablebase cache take 16 MiB; the table and its
    // tags (a sixteenth of it) share the rest, in whole powers of two.
    const struct {
        const char* command;
        const char* entries;
    } cases[] = {
        {"memory 64", "Created space for 2097152 transposition table entries. "},
        {"memory 100", "Created space for 4194304 transposition table entries. "},
        {"memory 83", "Created space for 2097152 transposition table entries. "},
        {"memory 84", "Created space for 4194304 transposition table entries. "},
        {"memory 20", "Created space for 1048576 transposition table entries. "},
        {"memory 0", "Created space for 1048576 transposition table entries. "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.exchange({c.command}), Lines{c.entries}) << c.command;
    engine.quit();
}
