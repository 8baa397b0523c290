// Sequences that once went wrong, run through the engine's protocol: side
// changes under take-backs, table sizes out of range, the help and version
// options, the modes' exit statuses and a ponder series that runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_session.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

// True when text is a legal move of the position reached from fen by the
// moves given (coordinate text), on the test's own board.
bool legalAfter(const std::string& fen, const Lines& moves, const std::string& text) {
    static Position board;
    buildAttackTables();
    if (setupFromFenLine(board, fen.c_str()) != 0) return false;
    for (const auto& move : moves) {
        const Move parsed = parseMove(board, move.c_str());
        if (!isLegalMove(board, parsed)) return false;
        makeMove(board, parsed);
    }
    const Move parsed = parseMove(board, text.c_str());
    return isLegalMove(board, parsed);
}

const std::string initialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct SideChangeGame {
    Lines commands;        // sent before "go"
    std::string fen;       // where the game must stand then
    Lines moves;           // played on fen
    std::string onlyMove;  // the one legal answer, when there is one
};

TEST(ProtocolFaults, MovesAfterSideChangesAndTakeBacksAreLegal) {
    const SideChangeGame games[] = {
        {{"new", "force", "e2e4", "white", "undo"}, initialFen, {}, ""},
        {{"new", "force", "e2e4", "c7c5", "black", "white", "undo"}, initialFen, {"e2e4"}, ""},
        {{"setboard k7/8/4n3/3pP3/8/6q1/8/7K w - d6 0 1", "black", "white"},
         "k7/8/4n3/3pP3/8/6q1/8/7K w - d6 0 1",
         {},
         "e5d6"},
    };
    for (const auto& game : games) {
        EngineSession engine;
        Lines commands{"sd 3"};
        commands.insert(commands.end(), game.commands.begin(), game.commands.end());
        const Lines answers = engine.exchange(commands);
        for (const auto& line : answers) ADD_FAILURE() << "unexpected: " << line;
        engine.send("go");
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen)) << game.commands.back();
        const std::string move = seen.back().substr(5);
        EXPECT_TRUE(legalAfter(game.fen, game.moves, move)) << move << " after " << game.fen;
        if (!game.onlyMove.empty()) {
            EXPECT_EQ(move, game.onlyMove);
        }
        engine.quit();
    }
}

TEST(ProtocolFaults, TableSizesOutOfRangeAreRefused) {
    EngineSession engine;
    const std::string tooSmall = "The transposition table size must be > 16777216 bytes";
    const std::string smallest = "Created space for 1048576 transposition table entries. ";
    // A negative size is below the smallest table: the smallest it is.
    EXPECT_EQ(engine.exchange({"hash -1"}), (Lines{tooSmall, smallest}));
    EXPECT_EQ(engine.exchange({"hash -2147483648"}), (Lines{tooSmall, smallest}));
    // Beyond what a table can have: refused, and the table stays.
    const Lines refused = engine.exchange({"hash 2147483647"});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("The transposition table size must be at most ", 0), 0u)
        << refused[0];
    EXPECT_EQ(engine.exchange({"hash 16"}), Lines{smallest});
    engine.quit();
}

TEST(ProtocolFaults, HelpAndVersionAnswerAndExit) {
    for (const char* option : {"--help", "-h"}) {
        EngineSession engine({option}, false);
        const Lines output = engine.process().drain(answerTimeoutMs);
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0) << option;
        ASSERT_FALSE(output.empty()) << option;
        EXPECT_EQ(output[0].rfind("Usage: tarnwick", 0), 0u) << output[0];
        for (const auto& line : output) {
            EXPECT_EQ(line.find("Illegal move"), std::string::npos) << line;
            EXPECT_EQ(line.find("Created space"), std::string::npos) << "the engine started";
        }
    }
    EngineSession engine({"--version"}, false);
    EXPECT_EQ(engine.process().drain(answerTimeoutMs), Lines{"Tarnwick C10.3"});
    EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0);
}

TEST(ProtocolFaults, ModeExitStatusesTellFailure) {
    const std::string dataDir = TEST_DATA_DIR;
    const struct {
        Lines arguments;
        int status;
    } cases[] = {
        {{"speedtest", dataDir + "/no-such-file.pgn", "3"}, 1},
        {{"speedtest"}, 2},
        {{"speedtest", dataDir + "/speedtest_one_move.pgn", "3"}, 0},
        {{"perft", dataDir + "/speedtest_one_move.pgn"}, 1},  // no position to check
        {{"perft", "0", initialFen}, 0},
        {{"perft", "2", initialFen}, 0},
    };
    for (const auto& c : cases) {
        EngineSession engine(c.arguments, false);
        engine.process().drain(answerTimeoutMs);
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), c.status)
            << c.arguments[0] << " " << c.arguments.back();
    }
}

// A line longer than a command may be (511 characters) is refused whole,
// with one error line naming its command: neither its head nor its tail
// runs, and the lines after it run as usual.
TEST(ProtocolFaults, OverlongLinesAreRefusedWhole) {
    auto padded = [](const std::string& head, std::size_t length, const std::string& tail = "") {
        return head + std::string(length - head.size() - tail.size(), ' ') + tail;
    };
    const std::string longest = padded("e2e5", 511);
    const struct {
        Lines commands;
        Lines answer;
    } cases[] = {
        {{longest}, {"Illegal move: " + longest}},
        {{padded("e2e5", 512)}, {"Error (line too long): e2e5"}},
        {{"name " + std::string(505, 'x') + " quit"}, {"Error (line too long): name"}},
        {{"new", "force", padded("name", 600, "result 1-0"), "e2e4"},
         {"Error (line too long): name"}},
        {{padded("  new", 5000, "quit"), "e2e5"},
         {"Error (line too long): new", "Illegal move: e2e5"}},
    };
    EngineSession engine;
    for (const auto& c : cases) {
        EXPECT_EQ(engine.exchange(c.commands), c.answer) << c.commands.back().substr(0, 20);
    }
    engine.quit();
}

// A depth limit of N searches iterations 1 to N - 1, and one at the least:
// "sd 1" searches (and finds the mate in one) instead of playing the first
// move it generates.
TEST(ProtocolFaults, DepthLimitsSearchAtLeastOneIteration) {
    const struct {
        const char* fen;
        int depth;
        const char* report;  // the start of the report line
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "Found move: a1a8 +29999 fply: 1 "},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "Found move: a1a8 +29999 fply: 1 "},
        {initialFen.c_str(), 1, " fply: 1 "},
        {initialFen.c_str(), 2, " fply: 1 "},
        {initialFen.c_str(), 3, " fply: 2 "},
        {initialFen.c_str(), 5, " fply: 4 "},
    };
    for (const auto& c : cases) {
        EngineSession engine;
        engine.exchange({std::string("setboard ") + c.fen, "sd " + std::to_string(c.depth)});
        engine.send("go");
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
        const std::string report = lineWithPrefix(seen, "Found move: ");
        EXPECT_NE(report.find(c.report), std::string::npos) << c.depth << ": " << report;
        EXPECT_EQ(report.find("-30000"), std::string::npos) << report;
        engine.quit();
    }
}

// A ponder search that runs through all its iterations prints its series
// once: a "?" afterwards (or any command that ends a ponder) starts no second
// series on the same position.
TEST(ProtocolFaults, APonderSeriesThatRunsOutIsPrintedOnce) {
    EngineSession engine;
    // More than 100 reversible plies make every node a draw, so each ponder
    // iteration is a handful of nodes. In ICS mode the engine's draw claim
    // ends nothing.
    Lines commands{"ics freechess", "setboard 5B1k/8/8/8/8/8/8/K5R1 w - - 0 1", "force"};
    for (int i = 0; i < 26; ++i) {
        for (const char* move : {"a1b1", "h8h7", "b1a1", "h7h8"}) commands.push_back(move);
    }
    commands.insert(commands.end(), {"sd 2", "hard"});
    engine.exchange(commands);
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    ASSERT_TRUE(engine.process().waitFor(
        [](const std::string& line) { return line.find("[47-") != std::string::npos; },
        answerTimeoutMs, &seen))
        << "the ponder series did not run out";
    // The series ends with an empty line; the main loop then has turns of
    // its own before each of the two answers below.
    for (const Lines& batch : {Lines{"?"}, Lines{}, Lines{"."}}) {
        for (const auto& line : engine.exchange(batch)) {
            EXPECT_EQ(line.rfind("pondering ", 0), std::string::npos) << "a second series";
        }
    }
    engine.quit();
}

}  // namespace
