// The search driver end to end in-process: mates found with their scores,
// the report, the single-move and no-move cases, the depth limit, the
// thinking line and the status line.
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/search.h"
#include "search/search_threads.h"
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
    limits.depthLimit = 20;
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = runThink(); });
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
    const std::optional<TTEntry> root = ttProbe(gamePosition);
    ASSERT_TRUE(root.has_value());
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
    limits.depthLimit = 20;
    Report report = parseReport(capturedOutput([&] { runThink(); }));
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.fply, 1);
}

TEST_F(SearchTest, DepthLimitSearchesOneIterationLessAndReportsUnlimitedTime) {
    limits.depthLimit = 3;
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = runThink(); });
    Report report = parseReport(output);
    ASSERT_TRUE(report.found) << output;
    EXPECT_EQ(report.fply, 2);
    EXPECT_EQ(report.searches, search.stats.nodeCount);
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
    std::string output = capturedOutput([&] { found = runThink(); });
    EXPECT_EQ(text(found), "h1h2");
    EXPECT_EQ(output, "");
    EXPECT_EQ(search.stats.nodeCount, 0);
}

TEST_F(SearchTest, NoLegalMoveGivesNoMoveAndNoOutput) {
    // Stalemate without pseudo-legal moves, and with only those of a pinned
    // knight.
    for (const char* fen : {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "k7/1nK5/1P6/3B4/8/8/8/8 b - - 0 1"}) {
        setGame(fen);
        Move legal[MoveListSlots + 2];
        ASSERT_EQ(legalMoves(gamePosition, legal), 0) << fen;
        ASSERT_FALSE(sideToMoveInCheck(gamePosition)) << fen;
        limits.depthLimit = 4;
        Move found = 0;
        std::string output = capturedOutput([&] { found = runThink(); });
        EXPECT_TRUE(isEndOfList(found)) << fen << " gave " << text(found);
        EXPECT_EQ(output, "") << fen;
    }
}

TEST_F(SearchTest, TimeAlreadyUsedUpStillGivesALegalMove) {
    // 10 ms on the clock: the allotment is 10 / 32 = 0 ms, so no iteration
    // may start; the engine must still answer with a legal move.
    limits.clockMs[Black] = 10;
    playGame({"e2e4"});
    Move found = EndOfList;
    std::string output = capturedOutput([&] { found = runThink(); });
    ASSERT_FALSE(isEndOfList(found));
    EXPECT_TRUE(isLegalMove(gamePosition, found)) << text(found);
    Report report = parseReport(output);
    EXPECT_EQ(report.fply, 0);
    EXPECT_NE(output.find("Time Alloc: 0 "), std::string::npos) << output;
}

TEST_F(SearchTest, ThinkingLineShowsMateScoreAndVariation) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    limits.depthLimit = 20;
    capturedOutput([&] { runThink(); });
    // Print the line of the finished search as an iteration 8 would.
    search.stats.iteration = 8;
    search.stopRequested = 0;
    std::string line = capturedOutput([&] { printThinking(search, 29999); });
    // 2 * 29999 - 27234 = 32764; one move in the variation, padded with
    // five blanks for each of the eight missing ones.
    char expected[128];
    std::snprintf(expected, sizeof expected, "  8   32764  %5d %8d a1a8 %40s\n",
                  (nowMs() - search.stats.searchStartMs) / 10,
                  static_cast<int>(search.stats.nodeCount), "");
    // The centiseconds may tick between the two reads; compare around them.
    ASSERT_EQ(line.size(), std::strlen(expected)) << line;
    EXPECT_EQ(line.substr(0, 12), std::string(expected).substr(0, 12));
    EXPECT_EQ(line.substr(18), std::string(expected).substr(18));
    // And the losing side's display.
    line = capturedOutput([&] { printThinking(search, -29998); });
    EXPECT_EQ(line.substr(0, 12), "  8  -32764 ");
}

TEST_F(SearchTest, VariationPlaysOnlyLegalTableMoves) {
    // The root's entry holds a move of another position (a king from e1 to
    // e5): the variation ends before it instead of playing it.
    setGame("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    ttStore(gamePosition, 8, gameMove("e1e5"), 100, -32000, 32000, 0);
    search.position = gamePosition;
    search.stats.iteration = 8;
    search.stopRequested = 0;
    const std::string line = capturedOutput([&] { printThinking(search, 100); });
    EXPECT_EQ(line.substr(0, 12), "  8     100 ");
    EXPECT_EQ(line.find("e1e5"), std::string::npos) << line;
    EXPECT_EQ(search.position.ply, gamePosition.ply);
    EXPECT_EQ(search.position.hashKey, gamePosition.hashKey);
}

TEST_F(SearchTest, VariationWalkLeavesWhatTheSearchReadsAlone) {
    // The thinking line walks the variation through the table; the slots of
    // the position the search reads from the plies above a node (check
    // flags, exchange gains) stay as they were, so printing thinking lines
    // cannot change what a search finds next.
    setGame("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    limits.depthLimit = 6;
    reportSearch = false;
    capturedOutput([&] { runThink(); });
    static Position before;
    before = search.position;
    search.stats.iteration = 8;
    search.stopRequested = 0;
    const std::string line = capturedOutput([&] { printThinking(search, 0); });
    ASSERT_NE(line.find("h5f7"), std::string::npos) << line;
    for (int32_t ply = 0; ply < HistoryCapacity; ++ply) {
        ASSERT_EQ(search.position.bestCaptureGain[ply], before.bestCaptureGain[ply]) << ply;
        ASSERT_EQ(search.position.inCheck[ply], before.inCheck[ply]) << ply;
    }
}

TEST_F(SearchTest, ResumedMateIsNeverShownBeyondTheLargestMateScore) {
    // The previous search met this position two plies below its root, with
    // the mate in one found there (the mated side moves at ply 3: 29998),
    // and stored it deep and exact. Resumed from that entry at the root, the
    // mate in one shows as 32764, the largest score a search gives.
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    ttStore(gamePosition, 40, gameMove("a1a8"), 29998, -32000, 32000, 2);
    limits.depthLimit = 12;
    reportSearch = false;
    const std::string output = capturedOutput([&] { runThink(); });
    EXPECT_EQ(output.rfind(" 10   32764 ", 0), 0u) << output;
}

TEST_F(SearchTest, WhisperFormWhenStopped) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    limits.depthLimit = 20;
    capturedOutput([&] { runThink(); });
    search.stats.iteration = 9;
    search.stopRequested = 1;
    EXPECT_EQ(capturedOutput([&] { printThinking(search, 29999); }),
              "\n\ntellics whisper  9: a1a8 \n");
}

TEST_F(SearchTest, IcsModeWhispersBeforeTheReport) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    limits.depthLimit = 20;
    icsMode = true;
    std::string output = capturedOutput([&] { runThink(); });
    // The mate stop ends at iteration 2: printThinking prints nothing below
    // iteration 8, so only the report appears.
    EXPECT_EQ(output.rfind("\nFound move: a1a8 +29999 fply: 1  searches: ", 0), 0u) << output;
}

TEST_F(SearchTest, NoReportInAnalysisOrForceMode) {
    limits.depthLimit = 3;
    reportSearch = false;
    EXPECT_EQ(capturedOutput([&] { runThink(); }), "");
}

TEST_F(SearchTest, StatusLineCountsRootMoves) {
    limits.depthLimit = 3;
    capturedOutput([&] { runThink(); });
    std::string line = capturedOutput([&] { statusLine(search.stats); });
    int centiseconds = -1, nodes = -1, iteration = -1, left = -1, total = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "stat01: %d %d %d %d %d\n", &centiseconds, &nodes,
                          &iteration, &left, &total),
              5)
        << line;
    EXPECT_GE(centiseconds, 0);
    EXPECT_EQ(nodes, search.stats.nodeCount);
    EXPECT_EQ(iteration, 3);
    EXPECT_EQ(total, 20);
    // The depth limit stopped before iteration 3 searched any root move.
    EXPECT_EQ(left, 19);
}

TEST_F(SearchTest, SearchLeavesTheGameAndAgesTheHistory) {
    playGame({"e2e4", "e7e5"});
    const HashKey before = gamePosition.hashKey;
    const int32_t ply = gamePosition.ply;
    limits.depthLimit = 6;
    Move found = EndOfList;
    capturedOutput([&] { found = runThink(); });
    EXPECT_EQ(gamePosition.hashKey, before);
    EXPECT_EQ(gamePosition.ply, ply);
    EXPECT_TRUE(isLegalMove(gamePosition, found));
    // The search copy is back at its root.
    EXPECT_EQ(search.position.ply, ply);
    EXPECT_EQ(search.position.hashKey, before);
    EXPECT_GT(search.stats.nodeCount, 0);
}

namespace {

// The lines a search printed before its report.
std::vector<std::string> linesBeforeReport(const std::string& output) {
    std::vector<std::string> lines;
    const size_t end = output.find("\nFound move: ");
    size_t start = 0;
    while (start < end) {
        size_t next = output.find('\n', start);
        if (next == std::string::npos || next > end) next = end;
        lines.push_back(output.substr(start, next - start));
        start = next + 1;
    }
    return lines;
}

}  // namespace

TEST_F(SearchTest, ThinkingLinesFromIterationEightInTheirFormat) {
    setGame("8/5k2/8/3p4/3P4/8/5K2/8 w - - 0 1");
    limits.depthLimit = 11;
    Move found = EndOfList;
    const std::string output = capturedOutput([&] { found = runThink(); });
    const Report report = parseReport(output);
    ASSERT_TRUE(report.found) << output;
    ASSERT_EQ(report.fply, 10);
    const std::vector<std::string> lines = linesBeforeReport(output);
    ASSERT_FALSE(lines.empty()) << output;
    int firstIteration = 0, lastIteration = 0, lastScore = 0;
    std::string lastFirstMove;
    for (const std::string& line : lines) {
        int iteration = 0, score = 0, centiseconds = 0, consumed = 0;
        long long nodes = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %lld %n", &iteration, &score, &centiseconds,
                              &nodes, &consumed),
                  4)
            << line;
        // The four fields exactly as printed, then the variation.
        char fields[64];
        std::snprintf(fields, sizeof fields, "%3d  %6d  %5d %8lld ", iteration, score, centiseconds,
                      nodes);
        ASSERT_EQ(line.rfind(fields, 0), 0u) << line;
        const std::string rest = line.substr(std::strlen(fields));
        if (rest.size() > 3 && rest.compare(rest.size() - 3, 3, " !!") == 0) continue;
        // Moves, each followed by one blank, then five blanks for every move
        // short of nine.
        size_t moves = 0, at = 0;
        while (at < rest.size() && rest[at] != ' ') {
            const size_t blank = rest.find(' ', at);
            ASSERT_NE(blank, std::string::npos) << line;
            ASSERT_GE(blank - at, 4u) << line;
            if (moves == 0) lastFirstMove = rest.substr(at, blank - at);
            ++moves;
            at = blank + 1;
        }
        ASSERT_GT(moves, 0u) << line;
        EXPECT_EQ(rest.substr(at), std::string(moves < 9 ? 5 * (9 - moves) : 0, ' ')) << line;
        if (firstIteration == 0) firstIteration = iteration;
        lastIteration = iteration;
        lastScore = score;
    }
    // Iterations 1 to 7 print nothing; the last line shows the move found.
    EXPECT_EQ(firstIteration, 8);
    EXPECT_EQ(lastIteration, 10);
    EXPECT_EQ(lastFirstMove, text(found));
    EXPECT_EQ(lastScore, report.score);
}

TEST_F(SearchTest, AnalysisSearchesASingleMoveIgnoresMatesAndPrintsNoReport) {
    // An analysis that reaches its depth limit waits for an input line before
    // it returns: the fixture's input hook reports one at every call.
    // The single legal move is searched in analysis.
    limits.mode = SearchMode::Analyse;
    limits.depthLimit = 3;
    setGame("8/8/8/8/8/5k2/8/r6K w - - 0 1");
    Move found = EndOfList;
    EXPECT_EQ(capturedOutput([&] { found = runThink(); }), "");
    EXPECT_EQ(text(found), "h1h2");
    EXPECT_GT(search.stats.nodeCount, 0);
    // A mate in one does not end the analysis at iteration 2: it runs until
    // the depth limit stops it before iteration 5.
    limits.depthLimit = 5;
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    inputPolls = 0;
    EXPECT_EQ(capturedOutput([&] { found = runThink(); }), "");
    EXPECT_GE(inputPolls, 1) << "the analysis waited for input";
    EXPECT_EQ(text(found), "a1a8");
    EXPECT_EQ(search.stats.iteration, 5);
}

TEST_F(SearchTest, ExactRootEntryIsTheFirstMoveAlreadySearched) {
    // An exact root entry of iteration 5 for a2a3 with a score no other move
    // reaches: the search resumes in iteration 5 with a2a3 as searched, so
    // it keeps that move and score, and the depth limit ends it before
    // iteration 6.
    ttStore(gamePosition, 20, gameMove("a2a3"), 5000, -32000, 32000, 0);
    limits.depthLimit = 6;
    Report report = parseReport(capturedOutput([&] { runThink(); }));
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.move, "a2a3");
    EXPECT_EQ(report.score, 5000);
    EXPECT_EQ(report.fply, 5);
    // The same score as a lower bound is only the first guess of an ordinary
    // search from iteration 1.
    ttClear();
    ttStore(gamePosition, 20, gameMove("a2a3"), 5000, -32000, 5000, 0);
    report = parseReport(capturedOutput([&] { runThink(); }));
    ASSERT_TRUE(report.found);
    EXPECT_LT(report.score, 200);
    EXPECT_EQ(report.fply, 5);
}

TEST_F(SearchTest, DecisiveScoreMarksThePlyAndHistoryIsAged) {
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    playGame({"g1h1", "g8h8"});
    // A counter no search can touch (no move goes from a1 to a1).
    setHistoryCounter(White, 12, 0, 0, 80);
    limits.depthLimit = 20;
    capturedOutput([&] { runThink(); });
    EXPECT_EQ(historyTable[White][12][0][0], 10);
    EXPECT_EQ(decisivePly, 3);
    // Once set it stays.
    playGame({"h1g1", "h8g8"});
    capturedOutput([&] { runThink(); });
    EXPECT_EQ(decisivePly, 3);
    // The losing side marks the ply negative: whatever White plays, Qb2
    // mates.
    SetUp();
    setGame("8/8/8/8/8/1q6/2k4P/K7 w - - 0 1");
    limits.depthLimit = 20;
    Report report = parseReport(capturedOutput([&] { runThink(); }));
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.score, -29998);
    EXPECT_EQ(decisivePly, -1);
}

TEST_F(SearchTest, SearchOnSeveralThreadsPlaysTheMainThreadsLegalMove) {
    // The helpers search beside the play thread and end with its search:
    // the move is legal, and the report's node count is that of every
    // thread.
    setGame("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
    limits.depthLimit = 7;
    setSearchThreads(3);
    Move found = EndOfList;
    const std::string output = capturedOutput([&] { found = runThink(); });
    EXPECT_TRUE(isLegalMove(gamePosition, found)) << text(found);
    EXPECT_EQ(parseReport(output).searches, search.stats.nodeCount + helperNodeCount());
    // A mate in one is still found and played at once on several threads.
    setGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    limits.depthLimit = 20;
    capturedOutput([&] { found = runThink(); });
    setSearchThreads(1);
    EXPECT_EQ(text(found), "a1a8");
}

TEST_F(SearchTest, HelperThreadsServeSearchAfterSearchAndLeaveOneThreadAsItWas) {
    // The helper threads stay from search to search while the thread count
    // goes up and down; every search ends with a legal move and counts the
    // nodes of the threads it ran on. A one-thread search afterwards (same
    // position, empty tables) searches exactly the tree it searched before
    // any helper ran: no helper's mark or setting is left in its way.
    const char* fen = "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13";
    const auto searchOn = [&](int32_t threads) {
        setGame(fen);
        limits.depthLimit = 8;
        setSearchThreads(threads);
        Move found = EndOfList;
        const std::string output = capturedOutput([&] { found = runThink(); });
        setSearchThreads(1);
        EXPECT_TRUE(isLegalMove(gamePosition, found)) << threads << " threads: " << text(found);
        EXPECT_EQ(parseReport(output).searches, search.stats.nodeCount + helperNodeCount())
            << threads << " threads";
        EXPECT_FALSE(search.sharesMoves) << "still sharing moves after " << threads << " threads";
        return search.stats.nodeCount;
    };
    const int64_t alone = searchOn(1);
    for (const int32_t threads : {4, 2, 3, 1, 4}) searchOn(threads);
    EXPECT_EQ(searchOn(1), alone);
    EXPECT_EQ(helperNodeCount(), 0);
}

TEST_F(SearchTest, HelpersSearchUntilTheyAreStopped) {
    setGame("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
    search.position = gamePosition;
    setSearchThreads(2);
    startHelpers(search);
    // A helper has no time limit: it goes on until stopped, publishing its
    // nodes as it goes.
    const int32_t start = nowMs();
    while (helperNodeCount() == 0 && nowMs() - start < 30000) std::this_thread::yield();
    stopHelpers();
    setSearchThreads(1);
    EXPECT_GT(helperNodeCount(), 0);
    // Stopping again, with no helper running, changes nothing.
    const int64_t nodes = helperNodeCount();
    stopHelpers();
    EXPECT_EQ(helperNodeCount(), nodes);
}
