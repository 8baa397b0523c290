// The "perft" command-line mode: suite files, the depth limit, the divide,
// and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "position/perft.h"
#include "test_fixture.h"

namespace {

// Runs the perft command line in-process and checks its exit status and printed text. The tests
// pass arguments to runMode, which captures stdout around one call and returns both results. Suite
// text first goes through writeSuite, whose path is then an ordinary argument.
struct ModeResult {
    int status;
    std::string output;
};

// The words are copied because argv needs writable characters that outlive the call. Pointers are
// taken only after the insertion, which may move the strings, and the closing null is not counted
// in argc.
ModeResult runMode(std::vector<std::string> words) {
    words.insert(words.begin(), {"tarnwick", "perft"});
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    const int status = runPerftMode(static_cast<int>(words.size()), argv.data());
    return {status, ::testing::internal::GetCapturedStdout()};
}

std::string writeSuite(const char* name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so the text is written before the
    // path is used.
    std::ofstream(path) << text;
    return path;
}

TEST(PerftModeTest, SuiteFilePassesAndFails) {
    const std::string good = writeSuite(
        "good.epd",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 20 ;D2 400 ;D3 8902\n"
        "4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15 ;D2 66\n");
    ModeResult result = runMode({good});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("depth 3; expected 8902; found 8902"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\n2 passed, 0 failed\n"), std::string::npos) << result.output;

    // The depth limit picks the deepest field within it.
    result = runMode({good, "2"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("depth 2; expected 400; found 400"), std::string::npos)
        << result.output;

    // The first line expects 401 where 400 is right, and the second has no kings; with the last
    // line that makes three failures.
    const std::string bad =
        writeSuite("bad.epd",
                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D2 401\n"
                   "8/8/8/8/8/8/8/8 w - - ;D1 1\n"
                   "4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15\n"
                   // The deepest count is right, the one the staged check
                   // compares with one ply less deep is not.
                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 21 ;D2 400\n");
    result = runMode({bad});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("found 400; staged at depth 1 20;"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\n1 passed, 3 failed\n"), std::string::npos) << result.output;

    result = runMode({::testing::TempDir() + "missing.epd"});
    EXPECT_EQ(result.status, 1);
}

TEST(PerftModeTest, DivideListsEveryRootMove) {
    // The counts are Black's king moves from e8: a queen or rook on b8 leaves d7, e7 and f7, a
    // knight takes away only d7, and a bishop takes none of the five.
    ModeResult result = runMode({"2", "4k3/1P6/8/8/8/8/8/4K3", "w", "-", "-"});
    EXPECT_EQ(result.status, 0) << result.output;
    for (const char* line : {"b7b8q 3\n", "b7b8n 4\n", "b7b8r 3\n", "b7b8b 5\n", "Nodes: "})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    result = runMode({"1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("e2e4 1\n"), std::string::npos);
    EXPECT_NE(result.output.find("Nodes: 20\n"), std::string::npos) << result.output;
    EXPECT_EQ(runMode({"2", "8/8/8/8/8/8/8/8 w - -"}).status, 1);
    // Missing arguments give 2, distinct from the 1 for a refused position or failed suite.
    EXPECT_EQ(runMode({}).status, 2);
}

}  // namespace
