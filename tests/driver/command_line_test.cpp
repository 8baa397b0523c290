// The engine's answers to its command line: words it does not know, a mode
// given the wrong arguments, options written with two dashes, and the line
// that tells a user at a terminal how to go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_session.h"

namespace {

const std::string speedTestUsage = "tarnwick speedtest <input file> [<depth>]";
const std::string unknownWord = "tarnwick: unknown word: ";

// Command lines the engine refuses: it prints only its answer (no banner,
// nothing started) and exits with status 2.
TEST(CommandLine, RefusedCommandLinesAnswerAloneAndExitWithTwo) {
    const struct {
        Lines arguments;
        std::string firstLine;
        size_t lines;
    } cases[] = {
        {{"foo"}, unknownWord + "foo", 2},
        {{"makebook"}, unknownWord + "makebook", 2},  // the modes' case matters
        {{"foo", "-hash", "64"}, unknownWord + "foo", 2},
        {{"speedtest"}, "Usage:", 2},
        {{"speedtest", "games.pgn", "8", "extra"}, "Usage:", 2},
    };
    for (const auto& c : cases) {
        EngineSession engine(c.arguments, false);
        const Lines output = engine.process().drain(answerTimeoutMs);
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 2) << c.arguments[0];
        ASSERT_EQ(output.size(), c.lines)
            << c.arguments[0] << ": " << ::testing::PrintToString(output);
        EXPECT_EQ(output[0], c.firstLine);
        if (c.firstLine == "Usage:") {
            EXPECT_EQ(output[1], speedTestUsage) << "the depth is optional";
        }
    }
}

// Options run as commands whether written with one dash or two; a second
// option's dashes are taken off the same way.
TEST(CommandLine, OptionsTakeOneOrTwoDashes) {
    const std::string entries64 = "Created space for 4194304 transposition table entries. ";
    const struct {
        Lines arguments;
        Lines answers;  // after the start-up's own table
    } cases[] = {
        {{"-hash", "64"}, {entries64}},
        {{"--hash", "64"}, {entries64}},
        {{"--easy", "--hash", "64"}, {entries64}},
        {{"--sd", "1", "-hash", "64", "--force"}, {entries64}},
    };
    for (const auto& c : cases) {
        EngineSession engine(c.arguments);
        ASSERT_TRUE(engine.startedUp()) << c.arguments[0];
        EXPECT_EQ(engine.exchange({}), c.answers) << ::testing::PrintToString(c.arguments);
        engine.quit();
    }
}

// A session started by hand says, right after the banner, what the program
// is and how to end it; a mode, which ends by itself, does not.
TEST(CommandLine, ASessionTellsHowToUseItAndAModeDoesNot) {
    const std::string hint =
        "An xboard engine: start it from a chess interface, or type commands (new, e2e4, go, "
        "...); \"quit\" ends it.";
    {
        EngineSession engine({}, false);
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("Created space", &seen));
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen[seen.size() - 2].rfind("# Files: ", 0), 0u) << "the files line";
        EXPECT_EQ(seen[seen.size() - 3], hint);
        EXPECT_EQ(seen[seen.size() - 4], "") << "the banner's last line";
        engine.quit();
    }
    {
        EngineSession engine(
            {"speedtest", std::string(TEST_DATA_DIR) + "/speedtest_one_move.pgn", "3"}, false);
        const Lines output = engine.process().drain(answerTimeoutMs);
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0);
        for (const auto& line : output) EXPECT_NE(line, hint);
    }
}

}  // namespace
