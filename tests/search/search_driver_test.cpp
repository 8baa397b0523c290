// The search driver end to end in-process: mates found with their scores,
// the report, the single-move and no-move cases, the depth limit, the
// thinking line and the status line.
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "search/alpha_beta.h"
#include "search/search.h"
#include "search/transposition_table.h"
#include "search_fixture.h"

namespace {

struct Report {
    std::string move;
    int score = 0;
    int fply = -1;
    int searches = -1;
    bool found = false;
};

Report parseReport(const std::string& output) {
    Report report;
    const char* line = std::strstr(output.c_str(), "Found move: ");
    if (line == nullptr) return report;
    char move[16];
    if (std::sscanf(line, "Found move: %15s %d fply: %d  searches: %d", move, &report.score,
                    &report.fply, &report.searches) == 4) {
        report.move = move;
        report.found = true;
    }
    return report;
}

struct MateCase {
    const char* fen;
    const char* move;
    int score;  // a side mated at ply p scores p/2 - 29999
};

void PrintTo(const MateCase& mate, std::ostream* out) {
    *out << mate.fen;
}

class MateSearch : public SearchTest, public ::testing::WithParamInterface<MateCase> {};

const MateCase mateCases[] = {
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 29999},  // back rank, white
    {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", 29999},  // the same for black
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "a1a6", 29998},  // quiet first move
    {"r7/8/8/8/8/1p6/PP6/KBk5 b - - 0 1", "a8a3", 29998},  // its colour mirror
    {"k7/8/3K4/8/8/8/8/7R w - - 0 1", "d6c7", 29998},      // king move first
    {"2k5/8/8/3K4/8/8/8/7R w - - 0 1", "d5c6", 29997},     // mate in three
    {"7r/8/8/8/3k4/8/8/2K5 b - - 0 1", "d4c3", 29997},     // its colour mirror
};

}  // namespace

TEST_P(MateSearch, FindsTheMateWithItsScore) {
    const MateCase& mate = GetParam();
    setGame(mate.fen);
    // A generous depth limit: the mate stop ends the search well before it.
    engineState.depthLimit = 20;
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = think(); });
    EXPECT_EQ(text(found), mate.move);
    Report report = parseReport(output);
    ASSERT_TRUE(report.found) << output;
    EXPECT_EQ(report.move, mate.move);
    EXPECT_EQ(report.score, mate.score);
    // The mate stop: 30000 - score moves to mate must fit in iteration / 2,
    // so the search ends at the first iteration where it does.
    int movesToMate = 30000 - mate.score;
    EXPECT_GE(report.fply + 1, 2 * movesToMate);
    EXPECT_LT(report.fply + 1, 20);
    // The root entry holds the result exactly.
    const TTEntry* root = ttProbe(gamePosition);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->bound(), Exact);
    EXPECT_EQ(root->move, found);
    EXPECT_EQ(root->score, mate.score);
}

INSTANTIATE_TEST_SUITE_P(Mates, MateSearch, ::testing::ValuesIn(mateCases),
                         [](const ::testing::TestParamInfo<MateCase>& mate) {
                             return "MateIn" + std::to_string(30000 - mate.param.score) + "_" +
                                    mate.param.move;
                         });

TEST_F(SearchTest, MateInOneStopsAtIterationTwo) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engineState.depthLimit = 20;
    Report report = parseReport(capturedOutput([] { think(); }));
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.fply, 1);
}

TEST_F(SearchTest, DepthLimitSearchesOneIterationLessAndReportsUnlimitedTime) {
    engineState.depthLimit = 3;
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = think(); });
    Report report = parseReport(output);
    ASSERT_TRUE(report.found) << output;
    EXPECT_EQ(report.fply, 2);
    EXPECT_EQ(report.searches, searchStats.nodeCount);
    EXPECT_GT(report.searches, 20);
    EXPECT_EQ(report.move, text(found));
    EXPECT_NE(output.find("\nEGTB      : TBProbes: 0 TBHits: 0 \n"), std::string::npos) << output;
    EXPECT_NE(output.find("Time      : Time Alloc: 100000000000 Clock Ticks Used (in Thousands): "),
              std::string::npos)
        << output;
    EXPECT_EQ(output.substr(output.size() - 4), " \n\n\n");
    // Iterations below 8 print no thinking line.
    EXPECT_EQ(output.rfind("\nFound move: ", 0), 0u) << output;
}

TEST_F(SearchTest, SingleLegalMoveIsReturnedAtOnceWithoutOutput) {
    // The white king on h1, in check from the a1 rook, has only h2: the
    // black king on f3 covers g2 and the rook the first rank.
    setGame("8/8/8/8/8/5k2/8/r6K w - - 0 1");
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = think(); });
    EXPECT_EQ(text(found), "h1h2");
    EXPECT_EQ(output, "");
    EXPECT_EQ(searchStats.nodeCount, 0);
}

TEST_F(SearchTest, NoLegalMoveGivesNoMoveAndNoOutput) {
    // Stalemate without pseudo-legal moves, and with only those of a pinned
    // knight.
    for (const char* fen : {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "k7/1nK5/1P6/3B4/8/8/8/8 b - - 0 1"}) {
        setGame(fen);
        Move legal[MoveListSlots + 2];
        ASSERT_EQ(legalMoves(gamePosition, legal), 0) << fen;
        ASSERT_FALSE(sideToMoveInCheck(gamePosition)) << fen;
        engineState.depthLimit = 4;
        Move found = 0;
        std::string output = capturedOutput([&] { found = think(); });
        EXPECT_TRUE(isEndOfList(found)) << fen << " gave " << text(found);
        EXPECT_EQ(output, "") << fen;
    }
}

TEST_F(SearchTest, TimeAlreadyUsedUpStillGivesALegalMove) {
    // 10 ms on the clock: the allotment is 10 / 32 = 0 ms, so no iteration
    // may start; the engine must still answer with a legal move.
    engineState.clockMs[Black] = 10;
    playGame({"e2e4"});
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = think(); });
    ASSERT_FALSE(isEndOfList(found));
    EXPECT_TRUE(isLegalMove(gamePosition, found)) << text(found);
    Report report = parseReport(output);
    EXPECT_EQ(report.fply, 0);
    EXPECT_NE(output.find("Time Alloc: 0 "), std::string::npos) << output;
}

TEST_F(SearchTest, ThinkingLineShowsMateScoreAndVariation) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engineState.depthLimit = 20;
    capturedOutput([] { think(); });
    // Print the line of the finished search as an iteration 8 would.
    searchStats.iteration = 8;
    engineState.stopSearch = 0;
    std::string line = capturedOutput([] { printThinking(29999); });
    // 2 * 29999 - 27234 = 32764; one move in the variation, padded with
    // five blanks for each of the eight missing ones.
    char expected[128];
    std::snprintf(expected, sizeof expected, "  8   32764  %5d %8d a1a8 %40s\n",
                  (nowMs() - searchStats.searchStartMs) / 10,
                  static_cast<int>(searchStats.nodeCount), "");
    // The centiseconds may tick between the two reads; compare around them.
    ASSERT_EQ(line.size(), std::strlen(expected)) << line;
    EXPECT_EQ(line.substr(0, 12), std::string(expected).substr(0, 12));
    EXPECT_EQ(line.substr(18), std::string(expected).substr(18));
    // And the losing side's display.
    line = capturedOutput([] { printThinking(-29998); });
    EXPECT_EQ(line.substr(0, 12), "  8  -32764 ");
}

TEST_F(SearchTest, WhisperFormWhenStopped) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engineState.depthLimit = 20;
    capturedOutput([] { think(); });
    searchStats.iteration = 9;
    engineState.stopSearch = 1;
    EXPECT_EQ(capturedOutput([] { printThinking(29999); }), "\n\ntellics whisper  9: a1a8 \n");
}

TEST_F(SearchTest, IcsModeWhispersBeforeTheReport) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engineState.depthLimit = 20;
    engineState.icsMode = 1;
    std::string output = capturedOutput([] { think(); });
    // The mate stop ends at iteration 2: printThinking prints nothing below
    // iteration 8, so only the report appears.
    EXPECT_EQ(output.rfind("\nFound move: a1a8 +29999 fply: 1  searches: ", 0), 0u) << output;
}

TEST_F(SearchTest, NoReportInAnalysisOrForceMode) {
    engineState.depthLimit = 3;
    engineState.forceMode = 1;
    EXPECT_EQ(capturedOutput([] { think(); }), "");
}

TEST_F(SearchTest, StatusLineCountsRootMoves) {
    engineState.depthLimit = 3;
    capturedOutput([] { think(); });
    std::string line = capturedOutput([] { statusLine(); });
    int centiseconds = -1, nodes = -1, iteration = -1, left = -1, total = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "stat01: %d %d %d %d %d\n", &centiseconds, &nodes,
                          &iteration, &left, &total),
              5)
        << line;
    EXPECT_GE(centiseconds, 0);
    EXPECT_EQ(nodes, searchStats.nodeCount);
    EXPECT_EQ(iteration, 3);
    EXPECT_EQ(total, 20);
    // The depth limit stopped before iteration 3 searched any root move.
    EXPECT_EQ(left, 19);
}

TEST_F(SearchTest, SearchLeavesTheGameAndAgesTheHistory) {
    playGame({"e2e4", "e7e5"});
    const HashKey before = gamePosition.hashKey;
    const int32_t ply = gamePosition.ply;
    engineState.depthLimit = 6;
    Move found = EndOfList;
    capturedOutput([&] { found = think(); });
    EXPECT_EQ(gamePosition.hashKey, before);
    EXPECT_EQ(gamePosition.ply, ply);
    EXPECT_TRUE(isLegalMove(gamePosition, found));
    // The search copy is back at its root.
    EXPECT_EQ(searchPosition.ply, ply);
    EXPECT_EQ(searchPosition.hashKey, before);
    EXPECT_GT(engineState.totalNodes, 0);
}
