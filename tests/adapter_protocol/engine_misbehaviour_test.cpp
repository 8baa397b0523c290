// Engines that misbehave, played by the scripted engine behind the real
// adapter: each case shows the exact xboard commands the engine receives
// and the exact UCI lines the interface gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_wait.h"
#include "relayo_session.h"

namespace {

using Lines = std::vector<std::string>;

class EngineMisbehaviourTest : public ::testing::Test {
  protected:
    RelayoSession& s() { return session_; }

    // Waits for the adapter's log to hold the text (bounded).
    bool logShows(const std::string& text) {
        return waitForFileText(s().directory() + "/Relayo.log", text, ReplyTimeoutMs);
    }

    RelayoSession session_;
};

const char* const PingFeature = "protover => say feature ping=1 done=1\nping => say pong $1\n";

// After analysis the engine is in force mode (or worse): the next search
// request must start it ("go"), not only hand it the new move. It gets a
// new game with every move.
TEST_F(EngineMisbehaviourTest, AnalysisThenPlayStartsTheEngine) {
    s().startFakeEngine("analyze => say 1 15 0 100 Nf3\ngo => say move b8c6\n");
    s().send("position startpos moves e2e4 e7e5");
    s().send("go infinite");
    s().expect("info depth 1 score");
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    s().engineCommandsSinceMark();

    s().send("position startpos moves e2e4 e7e5 g1f3");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove b8c6"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1 0", "force", "e2e4", "e7e5", "g1f3",
                     "time 6000", "otim 6000", "black", "go"}));
    s().quitAndWait();
}

// An engine that ignores "?" moves late, after the adapter has answered
// for it, and prints thinking of that old search. With ping, everything it
// prints before the pong of the next request is dropped, and the next
// request starts a new game with all its moves.
TEST_F(EngineMisbehaviourTest, LateMoveAndOldThinkingAreDroppedUntilThePong) {
    s().startFakeEngine(std::string(PingFeature) +
                        "? => wait 3500 ; say move b1c3 ; say 9 50 100 1000 b1c3 d7d5\n"
                        "go => say move b8c6\n");
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    s().expect("info depth 1");
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove a7a6");
    s().send("position startpos moves e2e4 e7e5 g1f3");
    s().send("go wtime 50000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove b8c6"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new",         "ping 1",    "post",   "hard", "level 0 1 0",
                     "time 6000",   "otim 6000", "e2e4",   "?",    "new",
                     "ping 2",      "new",       "ping 3", "post", "hard",
                     "level 0 1 0", "force",     "e2e4",   "e7e5", "g1f3",
                     "time 6000",   "otim 5000", "black",  "go",   "ping 4"}));
    s().quitAndWait();
}

// Without ping the late move is still never passed on: no search of the
// interface's is open for it.
TEST_F(EngineMisbehaviourTest, LateMoveWithoutPingIsNotPassedOn) {
    s().startFakeEngine(
        "? => wait 3500 ; say move b1c3 ; say 9 50 100 1000 b1c3 d7d5\n"
        "go => say move b8c6\n",
        {"Logfile=true"});
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    s().expect("info depth 1");
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove a7a6");
    ASSERT_TRUE(logShows("S> 9 50 100 1000 b1c3 d7d5"));
    s().send("isready");
    EXPECT_EQ(s().linesUntil("readyok"), Lines{"readyok"});
    s().engineCommandsSinceMark();

    s().send("position startpos moves e2e4 e7e5 g1f3");
    s().send("go wtime 50000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove b8c6"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1 0", "force", "e2e4", "e7e5", "g1f3",
                     "time 6000", "otim 5000", "black", "go"}));
    s().quitAndWait();
}

// The remembered minutes follow the level sent: a level equal to the last
// one is not sent again.
TEST_F(EngineMisbehaviourTest, AnUnchangedLevelIsNotSentAgain) {
    s().startFakeEngine(
        "e2e4 => say move e7e5\ng1f3 => say move b8c6\nf1c4 => say move g8f6\n"
        "d2d3 => say move f8c5\n");
    const char* const steps[][2] = {
        {"e2e4", "300000"},
        {"e2e4 e7e5 g1f3", "390000"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4", "540000"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3", "690000"},
    };
    Lines lastCommands;
    for (const auto& [moves, clock] : steps) {
        s().send(std::string("position startpos moves ") + moves);
        s().send(std::string("go wtime 300000 btime ") + clock);
        s().expect("bestmove");
        lastCommands = s().engineCommandsSinceMark();
    }
    EXPECT_EQ(lastCommands, (Lines{"time 69000", "otim 30000", "d2d3"}));
    s().quitAndWait();
}

// The adapter asks for the move when the exact move time is up; "st" is
// the next whole second, a bound the engine keeps.
TEST_F(EngineMisbehaviourTest, MoveTimeIsKeptToTheMillisecond) {
    s().startFakeEngine("? => say move e7e5\n");
    s().send("position startpos moves e2e4");
    s().send("go movetime 300");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove e7e5"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1440 0", "st 1", "e2e4", "?"}));
    s().quitAndWait();
}

// An engine that rejects "sd" is stopped at the requested depth from its
// thinking lines.
TEST_F(EngineMisbehaviourTest, DepthLimitOfAnEngineThatRejectsSd) {
    s().startFakeEngine(
        "sd => say Error (unknown command): sd\n"
        "go => say 1 10 0 10 e2e4 ; say 2 12 0 20 e2e4 e7e5 ; say 3 15 0 30 d2d4 d7d5\n"
        "? => say move d2d4\n");
    s().send("position startpos");
    s().send("go depth 3");
    EXPECT_EQ(s().linesUntil("bestmove"),
              (Lines{"info depth 1", "info depth 1 score cp 10 time 0 nodes 10 nps 10000 pv e2e4",
                     "info depth 2 score cp 12 time 0 nodes 20 nps 20000 pv e2e4 e7e5",
                     "info depth 3 score cp 15 time 0 nodes 30 nps 30000 pv d2d4 d7d5",
                     "bestmove d2d4 ponder d7d5"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1440 0", "black", "time 864000", "otim 864000",
                     "sd 3", "white", "go", "?"}));
    s().quitAndWait();
}

// Mate scores go out as UCI mate scores, in moves.
TEST_F(EngineMisbehaviourTest, MateScoresAreReportedInMoves) {
    s().startFakeEngine(
        "go => say 9 32762 10 100 d2d4 ; say 10 -100003 10 100 e2e4\n"
        "? => say move e2e4\n");
    s().send("position startpos");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("info depth 9"),
              "info depth 9 score mate 2 time 100 nodes 100 nps 1000 pv d2d4");
    EXPECT_EQ(s().expect("info depth 10"),
              "info depth 10 score mate -3 time 100 nodes 100 nps 1000 pv e2e4");
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    s().quitAndWait();
}

// Numbers at the edge of the int range neither overflow nor wrap.
TEST_F(EngineMisbehaviourTest, HugeNumbersFromTheInterfaceStayInRange) {
    s().startFakeEngine("go => say move e2e4\n");
    s().send("position startpos");
    s().send("go wtime 60000 btime 60000 winc 2147483647 binc 2147483647 movestogo 2147483647");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 2147483647 1 2147484", "black", "time 6000",
                     "otim 6000", "white", "go"}));
    s().quitAndWait();
}

// A move in "position" that is not a legal coordinate move is refused; the
// moves after it are not read on the wrong position.
TEST_F(EngineMisbehaviourTest, MalformedPositionMoveIsRefused) {
    s().startFakeEngine("e2e4 => say move e7e5\n");
    s().send("position startpos moves e2e4 h9h9 e7e5 g1f3");
    EXPECT_EQ(s().expect("info string"),
              "info string illegal move h9h9 in position: the moves from it on are ignored");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e7e5");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1 0", "time 6000", "otim 6000", "e2e4"}));
    s().quitAndWait();
}

// The engine dies in the middle of a search: the interface is told, the
// search is answered with a legal move, and the adapter ends with an error.
TEST_F(EngineMisbehaviourTest, AnEngineThatDiesMidSearchIsAnsweredFor) {
    s().startFakeEngine("e2e4 => exit 3\n");
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(
        s().linesUntil("bestmove"),
        (Lines{"info depth 1", "info string the engine exited (exit status 3)", "bestmove a7a6"}));
    EXPECT_EQ(s().adapter().waitExit(ReplyTimeoutMs), std::optional<int>(1));
}

}  // namespace
