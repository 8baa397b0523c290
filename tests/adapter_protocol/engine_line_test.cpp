// What the engine writes, as the interface receives it through the real
// adapter: features, thinking and status lines, moves with ponder moves,
// results, and pondering with its ponder hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relayo_session.h"

namespace {

using Lines = std::vector<std::string>;

class EngineLineTest : public ::testing::Test {
  protected:
    Lines start(const std::string& script, const Lines& options = {}) {
        return session_.startFakeEngine(script, options);
    }
    RelayoSession& s() { return session_; }

    RelayoSession session_;
};

Lines startingWith(const Lines& lines, const std::string& prefix) {
    Lines kept;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    }
    return kept;
}

TEST_F(EngineLineTest, FeaturesAreAcceptedRememberedAndUsed) {
    const Lines startup = start(
        "protover => say feature usermove=1 san=1 myname=\"Fake Engine One\" "
        "variants=\"normal,nocastle\" colors=0 time=0 ping=1 loose done=1\n"
        "usermove => say move Nf6\nping => say pong $1\n");
    // One answer per item, in order; the item without "=" repeats the key before it.
    EXPECT_EQ(startingWith(startup, "accepted "),
              (Lines{"accepted usermove", "accepted san", "accepted myname", "accepted variants",
                     "accepted colors", "accepted time", "accepted ping", "accepted ping",
                     "accepted done"}));

    s().send("uci");
    EXPECT_EQ(s().expect("id name"), "id name \"Fake Engine One\"");
    s().expect("uciok");

    // Moves go out in algebraic notation after "usermove "; without the
    // colors feature no "white"/"black", without the time feature no
    // clocks; the engine's algebraic move is read.
    s().send("position startpos moves g1f3");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g8f6");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "ping 1", "post", "hard", "level 0 1 0", "usermove Nf3", "ping 2"}));
    s().quitAndWait();
}

TEST_F(EngineLineTest, ThinkingLinesBecomeInfoLinesAndMovesBestmoves) {
    start(
        "go => say 5003 25 150 12345 1. Nf3 Nf6 ; say move g1f3\n"
        "g8f6 => say 3 -40 10 500 d2d4 d7d5 ; say move e2e4 ; say 4 0 10 10 d2d4 ; "
        "say 0-1 {sync}\n");
    s().send("position startpos");
    s().send("go wtime 60000 btime 60000");
    // Depth in thousandths, time in centiseconds, a move number in the
    // variation; the engine moves the variation's first move: ponder on the second.
    EXPECT_EQ(s().linesUntil("bestmove"),
              (Lines{"info depth 1",
                     "info depth 5 score cp 25 time 1500 nodes 12345 nps 8230 pv g1f3 g8f6",
                     "bestmove g1f3 ponder g8f6"}));

    // A move other than the variation's first gives no ponder move; the
    // thinking line and the result after the move, once the search is
    // answered, are not passed on (the result is told to the engine).
    s().send("position startpos moves g1f3 g8f6");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(
        s().linesUntil("bestmove"),
        (Lines{"info depth 1", "info depth 3 score cp -40 time 100 nodes 500 nps 5000 pv d2d4 d7d5",
               "bestmove e2e4"}));
    ASSERT_TRUE(s().waitForEngineLine("result 0-1"));
    s().send("isready");
    EXPECT_EQ(s().linesUntil("readyok"), Lines{"readyok"});
    const Lines sent = s().engineCommandsSinceMark();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "g8f6");
    s().quitAndWait();
}

TEST_F(EngineLineTest, StatusLinesReportTheMoveBeingSearched) {
    start(
        "go => say 1 5 0 10 e2e4\n"
        ". => say stat01: 150 12345 5003 3 20 Nf3\n"
        "? => say move e2e4\n",
        {"ShowThinkingMove=true"});
    s().send("position startpos");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("info depth 1 score"),
              "info depth 1 score cp 5 time 0 nodes 10 nps 10000 pv e2e4");
    // The first thinking line switches on the "." requests of the timer.
    EXPECT_EQ(s().expect("info time"),
              "info time 1500 nodes 12345 nps 8230 depth 5 currmovenumber 17 currmove g1f3");
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    s().quitAndWait();
}

struct ResignCase {
    const char* name;
    const char* moves;     // the interface's game from the initial position
    const char* script;    // the engine resigns when its search starts
    const char* bestmove;  // the adapter's own answer: the first legal move
    const char* result;    // what the engine is told
};

class ResignationTest : public EngineLineTest, public ::testing::WithParamInterface<ResignCase> {};

// The side to move in the interface's game is the side that resigned.
TEST_P(ResignationTest, EndsTheGameForTheSideToMove) {
    start(GetParam().script);
    s().send(std::string("position startpos moves ") + GetParam().moves);
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("info string"), "info string the engine ends its game: resign");
    EXPECT_EQ(s().expect("bestmove"), std::string("bestmove ") + GetParam().bestmove);
    EXPECT_TRUE(s().waitForEngineLine(GetParam().result));
    s().quitAndWait();
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ResignationTest,
    ::testing::Values(
        // Two new moves go in force mode, then "go".
        ResignCase{"WhiteResigns", "e2e4 e7e5", "go => say resign\n", "b1a3", "result 0-1"},
        // The single new move itself starts the engine's search.
        ResignCase{"BlackResigns", "e2e4", "e2e4 => say resign\n", "a7a6", "result 1-0"}),
    [](const ::testing::TestParamInfo<ResignCase>& p) { return std::string(p.param.name); });

// A result the engine writes with its move reaches the interface before the
// bestmove as its bare result word: neither the word "draw" nor the engine's
// comment, which a bridge to an xboard interface would pass on as a thinking
// line that reads as a claim made before the move.
struct ClaimCase {
    const char* name;
    const char* claim;  // what the engine writes after "move e7e5"
    const char* told;   // what the interface is told before the bestmove
};

class ClaimWithTheMoveTest : public EngineLineTest,
                             public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimWithTheMoveTest, TellsOnlyTheResultWord) {
    start(std::string("protover => say feature ping=1 done=1\nping => say pong $1\n"
                      "e2e4 => say move e7e5 ; say ") +
          GetParam().claim + "\n");
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"),
              (Lines{"info depth 1",
                     std::string("info string the engine ends its game: ") + GetParam().told,
                     "bestmove e7e5"}));
    s().quitAndWait();
}

INSTANTIATE_TEST_SUITE_P(
    Results, ClaimWithTheMoveTest,
    ::testing::Values(ClaimCase{"Repetition", "1/2-1/2 {Draw by repetition}", "1/2-1/2"},
                      ClaimCase{"Mate", "0-1 {Black mates}", "0-1"},
                      ClaimCase{"CommentWithDraw", "1-0 {White wins, no draw}", "1-0"}),
    [](const ::testing::TestParamInfo<ClaimCase>& p) { return std::string(p.param.name); });

TEST_F(EngineLineTest, PonderhitHandsOnTheClocksOfThePonderGo) {
    start(
        "go => say 4 20 100 1000 e2e4 e7e5 ; say move e2e4\n"
        "e7e5 => say move g1f3\n");
    s().send("position startpos");
    s().send("go wtime 100000 btime 100000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4 ponder e7e5");
    s().engineCommandsSinceMark();

    // "go ponder" sends nothing: the engine already ponders by itself.
    s().send("position startpos moves e2e4 e7e5");
    s().send("go ponder wtime 100000 btime 200000");
    s().expect("info depth 1");
    EXPECT_EQ(s().engineCommandsSinceMark(), Lines{});

    // The ponder hit: White's clock as given, Black's run down while pondering.
    s().send("ponderhit");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    const Lines sent = s().engineCommandsSinceMark();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "time 10000");
    ASSERT_EQ(sent[1].rfind("otim ", 0), 0u);
    const int otim = std::stoi(sent[1].substr(5));
    EXPECT_LE(otim, 20000);
    EXPECT_GT(otim, 0);
    EXPECT_EQ(sent[2], "e7e5");
    s().quitAndWait();
}

}  // namespace
