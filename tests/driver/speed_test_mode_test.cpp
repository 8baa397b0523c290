// The "speedtest" mode on the game files the project ships.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

const std::string dataDir = TEST_DATA_DIR;

// Runs the speed test to its end and returns its output after the start-up;
// the exit status must be the one given. The mode works silently through a
// fixed amount of moves: a sanitizer build, which checks the whole position
// after every make and unmake, needs some 30 s for the make/unmake rates
// alone on a loaded machine. The bound only keeps a hung engine from holding
// the suite.
constexpr int modeTimeoutMs = 10 * answerTimeoutMs;

Lines runSpeedTest(const Lines& arguments, int status = 0) {
    Lines argv{"speedtest"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    EngineSession engine(argv);
    Lines output = engine.process().drain(modeTimeoutMs);
    EXPECT_EQ(engine.process().waitExit(modeTimeoutMs), status);
    return output;
}

bool contains(const Lines& lines, const std::string& wanted) {
    for (const auto& line : lines) {
        if (line == wanted) return true;
    }
    return false;
}

int numberAfter(const Lines& lines, const std::string& prefix) {
    for (const auto& line : lines) {
        if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
    }
    return -1;
}

TEST(SpeedTestMode, MissingGameFileIsReported) {
    EXPECT_EQ(runSpeedTest({dataDir + "/no-such-file.pgn", "3"}, 1),
              Lines{"Cannot open game file: " + dataDir + "/no-such-file.pgn"});
}

TEST(SpeedTestMode, SearchTestAlongAStoredGame) {
    const Lines output = runSpeedTest({dataDir + "/speedtest_games.pgn", "5"});
    ASSERT_FALSE(output.empty());
    // The first game only, up to its result, with the move numbers printed
    // before white's moves and again after black's.
    EXPECT_EQ(output[0].rfind("1.c4 2.e6 2.Nf3 3.d5 3.d4 4.Nf6 ", 0), 0u) << output[0];
    EXPECT_NE(output[0].find(" 41.Kh8 41.Qf4 "), std::string::npos) << output[0];
    EXPECT_TRUE(contains(output, " starting Search speed test ... "));
    int reports = 0;
    for (const auto& line : output) {
        if (line.rfind("Found move: ", 0) != 0) continue;
        ++reports;
        EXPECT_NE(line.find(" fply: 4 "), std::string::npos) << "depth 5 stops before iteration 5";
    }
    EXPECT_EQ(reports, 40) << "one search after each of the game's 40 full moves";
    EXPECT_GE(numberAfter(output, "Total Time: "), 0);
    EXPECT_GT(numberAfter(output, "Total Nodes: "), 0);
}

// The node count of the search test along the shipped game is the search's
// signature: it changes with anything the search, the move ordering, the
// evaluation or move generation compute, and with nothing else. A change
// meant to alter the search updates tests/data/search_signature.txt with it;
// a change meant only to make things faster must leave it alone.
TEST(SpeedTestMode, SearchSignatureIsUnchanged) {
    std::ifstream file(dataDir + "/search_signature.txt");
    int expected = -1;
    ASSERT_TRUE(file >> expected);
    const Lines output = runSpeedTest({dataDir + "/speedtest_games.pgn", "8"});
    EXPECT_EQ(numberAfter(output, "Total Nodes: "), expected);
}

TEST(SpeedTestMode, IllegalMoveEndsTheGameAndTheTestRunsOnWhatWasRead) {
    const Lines output = runSpeedTest({dataDir + "/speedtest_illegal.pgn", "3"});
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output[0], "1.e4 2.e5 2.Illegal move in file: Ke3 ");
    int reports = 0;
    for (const auto& line : output) reports += line.rfind("Found move: ", 0) == 0;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(contains(output, "  EOF "));
}

TEST(SpeedTestMode, GameEndingInMateStillReportsEverySearch) {
    const Lines output = runSpeedTest({dataDir + "/speedtest_mate.pgn", "3"});
    ASSERT_GE(output.size(), 2u);
    // The mate ends the game while it is read, as in play.
    EXPECT_EQ(output[0], "1.e4 2.e5 2.Qh5 3.Nc6 3.Bc4 4.Nf6 4.1-0 {White Mates}");
    EXPECT_EQ(output[1], "Qxf7# ");
    int reports = 0;
    for (const auto& line : output) reports += line.rfind("Found move: ", 0) == 0;
    EXPECT_EQ(reports, 3) << "one search after each of the three full moves before the mate";
}

TEST(SpeedTestMode, SingleStoredMoveRunsNoSearch) {
    const Lines output = runSpeedTest({dataDir + "/speedtest_one_move.pgn", "3"});
    EXPECT_EQ(numberAfter(output, "Total Nodes: "), 0);
    for (const auto& line : output) EXPECT_NE(line.rfind("Found move: ", 0), 0u) << line;
}

TEST(SpeedTestMode, MakeUnmakeAndMoveGenerationRates) {
    const Lines output = runSpeedTest({dataDir + "/speedtest_illegal.pgn"});
    const std::regex makeUnmake(R"(400000 make/unmake at \d+ make/unmake per second\. )");
    const std::regex moveGen(R"(400000 MoveGen at -?\d+ MoveGen per second\. )");
    bool sawMakeUnmake = false, sawMoveGen = false;
    for (const auto& line : output) {
        sawMakeUnmake |= std::regex_match(line, makeUnmake);
        sawMoveGen |= std::regex_match(line, moveGen);
    }
    EXPECT_TRUE(sawMakeUnmake);
    EXPECT_TRUE(sawMoveGen);
    EXPECT_TRUE(contains(output, " Game stored, starting makeUnmake speed test ... "));
    EXPECT_TRUE(contains(output, " starting MoveGen speed test ... "));
}

}  // namespace
