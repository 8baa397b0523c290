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
