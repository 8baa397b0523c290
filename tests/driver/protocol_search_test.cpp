// What the driver hands to the search and shows of it over pipes: the time
// allotment from the time-control commands, depth limits, thinking lines,
// the mate stop, the status line, analysis and pondering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

// After 1. f3 e5 2. g4 black mates at once with Qh4.
constexpr const char* foolsMateFen =
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2";
// The same position one move earlier: white to move, so that the engine
// (black after the set-up) thinks once the interface plays g2g4.
constexpr const char* beforeFoolsMateFen =
    "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq - 0 2";

// Plays g2g4 into the mate-in-one position and returns every line up to and
// including the engine's move.
Lines searchMateInOne(EngineSession& engine, const Lines& timeCommands) {
    Lines commands{std::string("setboard ") + beforeFoolsMateFen};
    commands.insert(commands.end(), timeCommands.begin(), timeCommands.end());
    engine.exchange(commands);
    engine.send("g2g4");
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("move ", &seen));
    return seen;
}

// The allotment reported for the engine's next move after the interface's
// move and the clocks given before it.
int allotmentAfter(EngineSession& engine, const Lines& clocks, const std::string& move) {
    engine.exchange(clocks);
    engine.send(move);
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("move ", &seen));
    const std::string report = lineWithPrefix(seen, "Time      : Time Alloc: ");
    return report.empty() ? -1 : std::atoi(report.c_str() + 24);
}

// When the interface's clock shows that a move cost far more than the
// engine's own search (a loaded processor, a slow interface), the next
// allotments set that cost aside for every move left to the control.
TEST(ProtocolSearch, AllotmentSetsAsideWhatMovesReallyCost) {
    const struct {
        const char* secondClock;  // the engine's clock after its first move
        bool costly;
    } cases[] = {{"time 400", true}, {"time 490", false}};
    for (const auto& c : cases) {
        EngineSession engine;
        engine.exchange({"new", "level 40 0:05 0"});
        // 40 moves on 5 s: (5000 - 250 - 40 * 15) / 40.
        EXPECT_EQ(allotmentAfter(engine, {"time 500", "otim 500"}, "e2e4"), 103);
        const int second = allotmentAfter(engine, {c.secondClock, "otim 490"}, "d2d4");
        if (c.costly) {
            // A second of the clock for a move of about 0.1 s: nothing is
            // left to share among the 39 moves to come.
            EXPECT_EQ(second, 0);
        } else {
            // As planned: (4900 - 250 - 39 * 15) / 39, or a little less.
            EXPECT_GE(second, 80);
            EXPECT_LE(second, 104);
        }
        engine.quit();
    }
}

TEST(ProtocolSearch, TimeControlCommandsSetTheAllotment) {
    const struct {
        Lines commands;
        const char* allotment;
    } cases[] = {
        {{"level 40 5 0", "time 30000", "otim 30000"}, "6666"},
        {{"level 0 5 0", "time 30000"}, "4347"},
        // Minutes and seconds: 330000 / 69, and for a 20-second game 20000 / 69.
        {{"level 0 5:30 0", "time 30000"}, "4782"},
        {{"level 0 0:20 0", "time 2000", "otim 2000"}, "289"},
        {{"level 0 5 0", "time 6000", "otim 90000"}, "1875"},
        {{"level 0 2 12"}, "7739"},
        // A fractional increment, as XBoard sends it: 120000 / 69 + 500 / 2.
        {{"level 0 2 0.5"}, "1989"},
        {{"level 0 2 0.25"}, "1864"},
        // Base time and clock beyond 32 bits are clamped: (2^31 - 1) / 69.
        {{"level 0 99999 0", "time 999999999"}, "31122951"},
        {{"level 40 5 0", "st 10", "time 100"}, "10000"},
        {{"level 40 5 0", "sd 5"}, "100000000000"},
        // 5 s left for the 40 moves to the control: an even share, less the
        // reserve and 15 ms a move, (5000 - 250 - 600) / 40, not 5000 / 32.
        {{"level 40 5 0", "time 500"}, "103"},
        {{"level 40 5 0", "otim 500"}, "6666"},
        // A clock sent while the engine played white stays white's clock.
        {{"black", "time 500", "white", "level 40 5 0"}, "6666"},
        // "go" after the game ended is ignored: the engine keeps its colour
        // (black), so the clock goes to black, who plays the set-up game.
        {{"result *", "go", "time 500", std::string("setboard ") + beforeFoolsMateFen,
          "level 40 5 0"},
         "103"},
    };
    for (const auto& c : cases) {
        EngineSession engine;
        const Lines seen = searchMateInOne(engine, c.commands);
        EXPECT_EQ(seen.back(), "move d8h4");
        const std::string report = lineWithPrefix(seen, "Time      : ");
        EXPECT_EQ(report.rfind(std::string("Time      : Time Alloc: ") + c.allotment +
                                   " Clock Ticks Used (in Thousands): ",
                               0),
                  0u)
            << report << " for " << c.commands[0];
        engine.quit();
    }
}

TEST(ProtocolSearch, MateInOneStopsAtTheSecondIteration) {
    EngineSession engine;
    const Lines seen = searchMateInOne(engine, {});
    std::regex found(R"(Found move: d8h4 \+29999 fply: 1  searches: \d+ )");
    EXPECT_TRUE(std::regex_match(lineWithPrefix(seen, "Found move: "), found))
        << lineWithPrefix(seen, "Found move: ");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "0-1 {Black Mates}");
    engine.quit();
}

TEST(ProtocolSearch, DepthLimitThreeSearchesTwoIterations) {
    EngineSession engine;
    engine.exchange({"new", "sd 3"});
    engine.send("e2e4");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    const std::string report = lineWithPrefix(seen, "Found move: ");
    std::regex found(R"(Found move: [a-h][1-8][a-h][1-8] [+-]\d+ fply: 2  searches: \d+ )");
    EXPECT_TRUE(std::regex_match(report, found)) << report;
    EXPECT_EQ(lineWithPrefix(seen, "EGTB      : "), "EGTB      : TBProbes: 0 TBHits: 0 ");
    engine.quit();
}

// A thinking line: "%3d  %6d  %5d %8d " and the moves, each followed by a
// blank, padded with five blanks per move short of nine.
void expectThinkingLineFormat(const std::string& line) {
    int iteration = 0, score = 0, centiseconds = 0, nodes = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %n", &iteration, &score, &centiseconds, &nodes,
                          &consumed),
              4)
        << line;
    char fields[64];
    std::snprintf(fields, sizeof fields, "%3d  %6d  %5d %8d ", iteration, score, centiseconds,
                  nodes);
    ASSERT_EQ(line.rfind(fields, 0), 0u) << line;
    EXPECT_GE(iteration, 8) << line;
    const std::string variation = line.substr(std::string(fields).size());
    if (std::regex_match(variation, std::regex(R"([a-h][1-8][a-h][1-8][NBRQ]? !!)"))) return;
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(variation, parts,
                                 std::regex(R"(((?:[a-h][1-8][a-h][1-8][NBRQ]? )+)( *))")))
        << line;
    const auto moves = std::count(parts[1].first, parts[1].second, ' ');
    const auto padding = parts[2].length();
    EXPECT_EQ(padding, moves < 9 ? 5 * (9 - moves) : 0) << line;
}

TEST(ProtocolSearch, ThinkingLinesStartAtTheEighthIterationInTheirFormat) {
    EngineSession engine;
    engine.exchange({"setboard 8/5k2/8/3p4/3P4/8/5K2/8 w - - 0 1", "sd 11"});
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    int thinkingLines = 0;
    for (const auto& line : seen) {
        if (line.empty() || line.rfind("Found move: ", 0) == 0 || line.rfind("EGTB", 0) == 0 ||
            line.rfind("Time ", 0) == 0 || line.rfind("move ", 0) == 0)
            continue;
        ++thinkingLines;
        expectThinkingLineFormat(line);
    }
    EXPECT_GT(thinkingLines, 0);
    EXPECT_NE(lineWithPrefix(seen, "Found move: ").find(" fply: 10 "), std::string::npos);
    engine.quit();
}

// A new game that arrives while the engine thinks drops the move found for
// the old game, even though that move is legal in the new one.
TEST(ProtocolSearch, ANewGameDuringTheSearchDropsTheOldMove) {
    EngineSession engine;
    engine.exchange({"new", "st 60"});
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(engine.process().waitFor(
        [](const std::string& line) {
            int iteration, score, centiseconds, nodes;
            return std::sscanf(line.c_str(), "%d %d %d %d", &iteration, &score, &centiseconds,
                               &nodes) == 4;
        },
        answerTimeoutMs, &seen));
    Lines after = engine.exchange({"new"});
    // The second ping is answered by the main loop, after the search ended.
    Lines later = engine.exchange({});
    after.insert(after.end(), later.begin(), later.end());
    for (const auto& line : after) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    engine.quit();
}

TEST(ProtocolSearch, StatusLineAnswersInEveryMode) {
    EngineSession engine;
    StatusLine status{};
    ASSERT_TRUE(readStatus(engine, status));
    EXPECT_EQ(status.nodes, 0);
    EXPECT_EQ(status.rootMoves, 0);
    engine.quit();
}

TEST(ProtocolSearch, AnalysisFollowsMovesAndTakeBacksAndLeavesWithExit) {
    EngineSession engine;
    engine.exchange({"new", "analyze"});
    StatusLine status{};
    ASSERT_TRUE(waitForRootMoves(engine, 20, status));
    EXPECT_GE(status.movesLeft, 0);
    EXPECT_LT(status.movesLeft, 20);

    engine.send("e2e4");
    engine.send("e7e5");
    ASSERT_TRUE(waitForRootMoves(engine, 29, status)) << "analysis of 1. e4 e5";
    engine.send("undo");
    ASSERT_TRUE(waitForRootMoves(engine, 20, status)) << "analysis of 1. e4 after the undo";

    // Leaving analysis keeps the program running in force mode: a move is
    // recorded and not answered.
    const Lines afterExit = engine.exchange({"exit", "force", "e7e5"});
    for (const auto& line : afterExit) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    EXPECT_EQ(engine.exchange({"g1f3", "b8c6", "undo", "undo", "undo"}), Lines{});
    engine.quit();
}

TEST(ProtocolSearch, QuitDuringAnalysisOnlyLeavesAnalysis) {
    EngineSession engine;
    engine.exchange({"new", "analyze"});
    StatusLine status{};
    ASSERT_TRUE(waitForRootMoves(engine, 20, status));
    engine.exchange({"quit"});
    EXPECT_EQ(engine.exchange({"e2e4"}), Lines{});
    EXPECT_FALSE(engine.process().waitExit(0).has_value());
    engine.quit();
}

TEST(ProtocolSearch, PonderingStartsAfterTheEnginesFirstMove) {
    EngineSession engine;
    engine.exchange({"new", "hard", "sd 4"});
    // The main loop has had a turn with pondering on before the status line
    // is asked for; a ponder search at the game's first position would
    // answer it from inside its node polling, with nodes counted.
    engine.exchange({});
    StatusLine status{};
    ASSERT_TRUE(readStatus(engine, status));
    EXPECT_EQ(status.nodes, 0) << "pondered before the first move of the game";
    engine.send("e2e4");
    ASSERT_TRUE(engine.waitForPrefix("move "));
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("pondering ", &seen));
    std::regex pondering(R"(pondering [a-h][1-8][a-h][1-8][NBRQ]? +-?\d+ \[ *-?\d+- *-?\d+\])");
    EXPECT_TRUE(std::regex_match(seen.back(), pondering)) << seen.back();
    engine.send("easy");
    engine.quit();
}

// The search report of the engine's last move: its full plies and nodes.
struct SearchReport {
    int plies = -1;
    long long nodes = -1;
};

SearchReport reportBefore(EngineSession& engine) {
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("move ", &seen, 20000)) << "no move";
    const std::regex report(R"(Found move: .* fply: (-?\d+) +searches: (\d+))");
    SearchReport found;
    std::smatch match;
    for (const std::string& line : seen) {
        if (std::regex_search(line, match, report)) {
            found.plies = std::stoi(match[1]);
            found.nodes = std::stoll(match[2]);
        }
    }
    return found;
}

// A "?" that arrives with "go", before the search has begun (here while a
// new table is being set up), asks for the move of that search: the engine
// moves after one iteration instead of using its 30 seconds.
TEST(ProtocolSearch, MoveNowBeforeTheSearchBeginsIsActedOn) {
    EngineSession engine;
    engine.exchange({"new", "st 30", "force", "e2e4"});
    engine.sendBatch({"hash 64", "go", "?"});
    EXPECT_EQ(reportBefore(engine).plies, 1) << "the early ? was lost";
    // A "?" while the opponent is to move is for no search: the engine's
    // next search uses its second.
    engine.exchange({"?", "st 1"});
    engine.send("d2d4");
    EXPECT_GT(reportBefore(engine).plies, 2) << "a stale ? cut the next search short";
    engine.quit();
}

// "nps": the search counts nodes as its time, so that "st" bounds the
// nodes; "nps 0" is the wall clock again.
TEST(ProtocolSearch, NodeRateMakesTheMoveTimeANodeCount) {
    EngineSession engine;
    engine.exchange({"new", "nps 1000", "st 5", "force", "e2e4"});
    engine.send("go");
    // 5 s at 1000 nodes a second; the clock is looked at every 20001 nodes.
    const SearchReport counted = reportBefore(engine);
    EXPECT_GE(counted.nodes, 0) << "no search report";
    EXPECT_LE(counted.nodes, 5000 + 20001);
    engine.exchange({"nps 0", "st 1"});
    engine.send("d2d4");
    EXPECT_GT(reportBefore(engine).nodes, 5000 + 20001) << "still counting nodes";
    engine.quit();
}

}  // namespace
