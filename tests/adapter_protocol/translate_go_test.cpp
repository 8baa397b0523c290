// The xboard commands a UCI "go" turns into, checked command by command on
// what the scripted engine received through the real adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "relayo_session.h"

namespace {

using Lines = std::vector<std::string>;

// A session on the fake engine, started and past its start-up dialogue.
class TranslateGoTest : public ::testing::Test {
  protected:
    void start(const std::string& script, const Lines& options = {}) {
        session_.startFakeEngine(script, options);
    }
    RelayoSession& s() { return session_; }

    RelayoSession session_;
};

const char* const ShuffleTwentyPlies =
    " g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"
    " g1f3 g8f6 f3g1 f6g8";

TEST_F(TranslateGoTest, FirstGoOrdinaryPlayAndTakeBack) {
    start("go => say move e2e4\ne7e5 => say move g1f3\n");

    // First "go" of a game: new game, time control, colours, clocks, "go".
    s().send("position startpos");
    s().send("go wtime 300000 btime 300000");
    s().expect("info depth 1");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"new", "post", "hard", "level 0 5 0", "black",
                                                    "time 30000", "otim 30000", "white", "go"}));

    // Ordinary play: only the reply, after the clocks; no "force", no "go".
    s().send("position startpos moves e2e4 e7e5");
    s().send("go wtime 299000 btime 300000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"time 29900", "otim 30000", "e7e5"}));

    // A position that does not continue the engine's game: a new game with
    // all moves in force mode, then "go".
    s().send("position startpos moves d2d4 d7d5");
    s().send("go wtime 290000 btime 300000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 5 0", "force", "d2d4", "d7d5", "black",
                     "time 29000", "otim 30000", "white", "go"}));
    s().quitAndWait();
}

struct FirstGoCase {
    const char* name;
    const char* go;
    Lines expected;
};

class FirstGoTest : public TranslateGoTest, public ::testing::WithParamInterface<FirstGoCase> {};

// The time control and the limits a first "go" of a game sends.
TEST_P(FirstGoTest, SendsTimeControlAndLimits) {
    start("go => say move e2e4\n");
    s().send("position startpos");
    s().send(GetParam().go);
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(), GetParam().expected);
    s().quitAndWait();
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, FirstGoTest,
    ::testing::Values(
        // The increment in whole seconds, rounded; a move time rounds up to
        // whole seconds, a bound the engine keeps (the adapter itself asks
        // for the move when the exact time is up).
        FirstGoCase{"IncrementAndShortMoveTime",
                    "go wtime 60000 btime 60000 winc 1500 binc 0 movetime 500",
                    {"new", "post", "hard", "level 0 1 2", "black", "time 6000", "otim 6000",
                     "st 1", "white", "go"}},
        // No clock: a day-long time control; the move time in seconds.
        FirstGoCase{"MoveTimeOnly",
                    "go movetime 2500",
                    {"new", "post", "hard", "level 0 1440 0", "black", "st 3", "white", "go"}},
        // Less than half a minute: minutes 0 and the seconds.
        FirstGoCase{"SecondsOnly",
                    "go wtime 20000 btime 25000",
                    {"new", "post", "hard", "level 0 0:20 0", "black", "time 2000", "otim 2500",
                     "white", "go"}},
        // A mate search on a clock keeps the clock.
        FirstGoCase{"MovesToGo",
                    "go mate 2 wtime 90000 btime 60000 movestogo 40",
                    {"new", "post", "hard", "level 40 2 0", "black", "time 9000", "otim 6000",
                     "white", "go"}}),
    [](const ::testing::TestParamInfo<FirstGoCase>& p) { return std::string(p.param.name); });

// A clock too short to round to a second still gives the engine a control
// with time in it: "level 0 0:00 0" would be a control of no time, which
// some engines refuse by exiting.
TEST_F(TranslateGoTest, ClockUnderHalfASecondIsALevelOfOneSecond) {
    start("e2e4 => say move e7e5\n");
    s().send("position startpos moves e2e4");
    s().send("go wtime 50 btime 50");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e7e5");
    const Lines sent = s().engineCommandsSinceMark();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "level 0 0:01 0"), sent.end())
        << testing::PrintToString(sent);
    s().quitAndWait();
}

TEST_F(TranslateGoTest, DepthLimitIsSentEnforcedAndLifted) {
    // The engine reports a depth beyond the limit: the adapter tells it to move.
    start("go => say 6 10 10 100 e2e4\n? => say move e2e4\ne7e5 => say move g1f3\n");
    s().send("position startpos");
    s().send("go depth 5");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 0 1440 0", "black", "time 864000", "otim 864000",
                     "sd 5", "white", "go", "?"}));

    // The next "go" without a depth lifts the limit itself (neither "new"
    // nor "level" lifts it in every engine), and the level that follows
    // sets the clock again in an engine whose "sd" dropped it.
    s().send("position startpos moves e2e4 e7e5");
    s().send("go wtime 3000 btime 3000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"sd 99", "level 0 0:03 0", "time 300", "otim 300", "e7e5"}));
    s().quitAndWait();
}

TEST_F(TranslateGoTest, AnalysisTakesMovesBackWithUndo) {
    start("analyze => say 1 15 0 100 Nf3\n");
    s().send("position startpos moves e2e4 e7e5");
    s().send("go infinite");
    EXPECT_EQ(s().expect("info depth 1 score"),
              "info depth 1 score cp 15 time 0 nodes 100 nps 100000 pv g1f3");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "force", "e2e4", "e7e5", "analyze"}));

    // "stop" leaves analysis and answers at once with the variation's first move.
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"exit"}));

    // One move back in the interface: "force" and one "undo", then "analyze".
    s().send("position startpos moves e2e4");
    s().send("go infinite");
    s().expect("info depth 1");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"force", "undo", "analyze"}));
    s().send("stop");
    // Nf3 is not Black's move: the first legal move of the position answers.
    EXPECT_EQ(s().expect("bestmove"), "bestmove a7a6");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"exit"}));

    // One move forward: leaving analysis left the engine in force mode. The
    // stop waits for the engine's variation (the adapter's own first "info
    // depth 1" comes before it), whose first move then answers.
    s().send("position startpos moves e2e4 e7e5");
    s().send("go infinite");
    s().expect("info depth 1 score");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"e7e5", "analyze"}));
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    s().quitAndWait();
}

// An engine without analysis searches an "infinite" go as an ordinary move
// on a day-long clock, until "stop" makes it move.
TEST_F(TranslateGoTest, InfiniteWithoutAnalysisIsALongSearch) {
    start("? => say move e2e4\n", {"Analyze=false"});
    s().send("position startpos");
    s().send("go infinite");
    s().expect("info depth 1");
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"new", "post", "hard", "level 1 1440 0", "black", "time 864000", "otim 864000",
                     "white", "go"}));
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"?"}));
    s().quitAndWait();
}

struct LevelCase {
    const char* name;
    const char* mode;
    Lines expected;
};

class LevelExtendTest : public TranslateGoTest, public ::testing::WithParamInterface<LevelCase> {};

// The engine's clock is about 300 s; the interface says 400 s with 10 moves
// to go at ply 22 (the engine has seen 21).
TEST_P(LevelExtendTest, ChoosesTheNewTimeControl) {
    start("go => say move b1c3\n? => say move c3b1\n",
          {std::string("LevelExtend=") + GetParam().mode});
    s().send(std::string("position startpos moves") + ShuffleTwentyPlies);
    s().send("go wtime 300000 btime 300000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove b1c3");
    s().engineCommandsSinceMark();

    s().send(std::string("position startpos moves") + ShuffleTwentyPlies + " b1c3 g8f6");
    s().send("go wtime 400000 btime 300000 movestogo 10");
    s().expect("info depth 1");
    // What the go turns into. (Under Failsafe the engine's fixed answer to
    // the restart's "go" is no legal move there, and what the adapter then
    // sends may come before the mark or after it.)
    Lines commands = s().engineCommandsSinceMark();
    if (commands.size() > GetParam().expected.size()) commands.resize(GetParam().expected.size());
    EXPECT_EQ(commands, GetParam().expected);
    s().send("stop");
    s().expect("bestmove");
    s().quitAndWait();
}

Lines failsafeRestart() {
    Lines lines = {"new", "post", "hard", "level 21 7 0", "force"};
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) lines.push_back(move);
    }
    for (const char* line : {"b1c3", "g8f6", "black", "time 40000", "otim 30000", "white", "go"}) {
        lines.push_back(line);
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LevelExtendTest,
    ::testing::Values(
        LevelCase{
            "Progressive", "Progressive", {"level 10 2 0", "time 40000", "otim 30000", "g8f6"}},
        // 22 / 2 = 11 moves played, 11 modulo 10 is not 0: 11 + 10 moves.
        LevelCase{"Strict", "Strict", {"level 21 2 0", "time 40000", "otim 30000", "g8f6"}},
        LevelCase{"Failsafe", "Failsafe", failsafeRestart()}),
    [](const ::testing::TestParamInfo<LevelCase>& p) { return std::string(p.param.name); });

// Under Failsafe a lifted depth limit starts the new game (with its level)
// at once; no second restart follows. The engine's fixed answer is no legal
// move any more: the interface gets a legal one, and the engine a new game.
TEST_F(TranslateGoTest, LiftedDepthLimitUnderFailsafeIsOneNewGame) {
    start("go => say move g1f3\n", {"LevelExtend=Failsafe"});
    s().send("position startpos");
    s().send("go depth 5 wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove g1f3");
    s().engineCommandsSinceMark();

    s().send("position startpos moves g1f3 e7e5");
    s().send("go wtime 200000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove b1a3"}));
    EXPECT_EQ(s().engineCommandsSinceMark(),
              (Lines{"sd 99", "new", "post", "hard", "level 0 3 0", "force", "g1f3", "e7e5",
                     "black", "time 20000", "otim 6000", "white", "go", "new"}));
    s().quitAndWait();
}

struct SetupCase {
    const char* name;
    const char* edit;
    const char* fen;
    const char* engineMove;  // the engine's answer to "?"
    Lines expected;
};

class NewGameSetupTest : public TranslateGoTest, public ::testing::WithParamInterface<SetupCase> {};

// A new game from a position other than the initial one is set up in force
// mode, in the form the Edit setting names.
TEST_P(NewGameSetupTest, SetsUpTheStartPosition) {
    start(std::string("? => say move ") + GetParam().engineMove + "\n",
          {std::string("Edit=") + GetParam().edit});
    s().send(std::string("position fen ") + GetParam().fen);
    s().send("go wtime 60000 btime 60000");
    s().expect("info depth 1");
    EXPECT_EQ(s().engineCommandsSinceMark(), GetParam().expected);
    s().send("stop");
    EXPECT_EQ(s().expect("bestmove"), std::string("bestmove ") + GetParam().engineMove);
    s().quitAndWait();
}

INSTANTIATE_TEST_SUITE_P(
    EditModes, NewGameSetupTest,
    ::testing::Values(
        SetupCase{"Setboard",
                  "setboard",
                  "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
                  "e1f1",
                  {"new", "post", "hard", "force", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
                   "level 0 1 0", "black", "time 6000", "otim 6000", "white", "go"}},
        // Black to move: a2a3 in force mode puts Black on move before the
        // board is cleared; the colour commands then say "white", "black".
        SetupCase{"Edit",
                  "edit",
                  "4k3/8/8/8/8/8/8/4K2R b - - 0 1",
                  "e8d8",
                  {"new",  "post",        "hard",  "force",     "new",       "force", "a2a3",
                   "edit", "#",           "Ke1",   "Rh1",       "c",         "Ke8",   "c",
                   ".",    "level 0 1 0", "white", "time 6000", "otim 6000", "black", "go"}}),
    [](const ::testing::TestParamInfo<SetupCase>& p) { return std::string(p.param.name); });

// The engine mates with its move and reports the result: one "bestmove"
// (the engine's), and everything the engine writes for that search before
// it (the engine's pong after its move marks the end); the result is told
// to the engine, and a later request has the engine search again (the
// interface decides when its game is over).
TEST_F(TranslateGoTest, ResultAfterTheEnginesMoveComesBeforeTheBestmove) {
    start(
        "protover => say feature ping=1 done=1\nping => say pong $1\n"
        "e2e4 => say move e7e5 ; say 0-1 {Black mates}\nd2d4 => say move d7d5\n");
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(
        s().linesUntil("bestmove"),
        (Lines{"info depth 1", "info string the engine ends its game: 0-1", "bestmove e7e5"}));
    EXPECT_TRUE(s().waitForEngineLine("result 0-1"));
    s().send("isready");
    EXPECT_EQ(s().linesUntil("readyok"), Lines{"readyok"});
    s().engineCommandsSinceMark();

    s().send("position startpos moves d2d4");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"), (Lines{"info depth 1", "bestmove d7d5"}));
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"new", "ping 3", "post", "hard", "level 0 1 0",
                                                    "time 6000", "otim 6000", "d2d4", "ping 4"}));
    s().quitAndWait();
}

// An xboard engine cannot be restricted to some moves; rather than leave the
// interface without an answer, the search goes on over all of them, and the
// interface is told so.
TEST_F(TranslateGoTest, SearchmovesStillGetsASearchAndAnAnswer) {
    start("go => say move e2e4\n");
    s().send("position startpos");
    s().send("go searchmoves e2e4 d2d4 wtime 60000 btime 60000");
    EXPECT_EQ(s().linesUntil("bestmove"),
              (Lines{"info depth 1",
                     "info string searchmoves: an xboard engine cannot be restricted to some "
                     "moves, all are searched",
                     "bestmove e2e4"}));
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"new", "post", "hard", "level 0 1 0", "black",
                                                    "time 6000", "otim 6000", "white", "go"}));
    s().quitAndWait();
}

TEST_F(TranslateGoTest, SilentEngineGetsExactlyOneBestmoveAfterStop) {
    start("");
    s().send("position startpos moves e2e4");
    s().send("go wtime 60000 btime 60000");
    s().expect("info depth 1");
    s().send("stop");
    // The timer answers for the engine three to four seconds later.
    EXPECT_EQ(s().expect("bestmove"), "bestmove a7a6");
    EXPECT_TRUE(s().waitForEngineLines({"?", "new"}));
    const Lines sent = s().engineCommandsSinceMark();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "?");
    EXPECT_EQ(sent.back(), "new");
    s().send("isready");
    for (const std::string& line : s().linesUntil("readyok")) {
        EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
    }
    s().quitAndWait();
}

// A "bestmove" answers a "go" only: interfaces send "stop" before every new
// position, and a stop with nothing to stop is not answered.
TEST_F(TranslateGoTest, StopWithoutSearchIsIgnored) {
    start("go => say move e2e4\n");
    s().send("position fen 8/8/8/8/8/8/8/k1K5 b - - 0 1");
    s().send("stop");
    s().send("isready");
    EXPECT_EQ(s().linesUntil("readyok"), Lines{"readyok"});
    // After an answered search too.
    s().send("position startpos");
    s().send("go wtime 60000 btime 60000");
    EXPECT_EQ(s().expect("bestmove"), "bestmove e2e4");
    s().send("stop");
    s().send("isready");
    EXPECT_EQ(s().linesUntil("readyok"), Lines{"readyok"});
    EXPECT_EQ(s().engineCommandsSinceMark(), (Lines{"new", "post", "hard", "level 0 1 0", "black",
                                                    "time 6000", "otim 6000", "white", "go"}));
    s().quitAndWait();
}

// An interface that never sends "isready" (Scid sends "uci", "position",
// "go"): the first command that needs the engine starts it, without a
// "readyok" nobody asked for; "ucinewgame" needs it too. An engine that
// cannot be started ends the adapter there as on "isready".
TEST(EngineStartTest, TheFirstCommandThatNeedsTheEngineStartsIt) {
    for (const char* first : {"position startpos", "ucinewgame"}) {
        RelayoSession session;
        session.launch(session.fakeEngineCommand("go => say move e2e4\n"), {});
        session.send("uci");
        session.expect("uciok");
        session.send(first);
        session.send("position startpos");
        session.send("go wtime 60000 btime 60000");
        EXPECT_EQ(session.linesUntil("bestmove"), (Lines{"info depth 1", "bestmove e2e4"}))
            << first;
        EXPECT_TRUE(session.waitForEngineLines({"protover 2", "new", "level 0 5 0", "go"}))
            << first;
        session.quitAndWait();
    }
    RelayoSession session;
    session.launch(session.directory() + "/no-such-engine", {});
    session.send("position startpos");
    EXPECT_EQ(session.expect("Error starting engine."), "Error starting engine.");
    EXPECT_EQ(session.adapter().waitExit(ReplyTimeoutMs), 1);
}

}  // namespace
