// The session's deadlines and remembered moves on a clock the test moves:
// the move time kept to the millisecond, the answer for an engine that
// stays silent, and the candidates for "bestmove ... ponder".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"
#include "xboard/thinking_text.h"

namespace {

using SessionTimingTest = SessionTest;

// "?" exactly when the move time is up; an engine silent after it is
// answered for once the grace time has passed, and gets a new game.
TEST_F(SessionTimingTest, MoveTimeThenSilentEngine) {
    position("position startpos moves e2e4");
    go("go movetime 300");
    EXPECT_EQ(takeEngine(), (Lines{"new", "post", "hard", "level 0 1440 0", "st 1", "e2e4"}));
    pass(299);
    EXPECT_EQ(takeEngine(), Lines{});
    pass(1);
    EXPECT_EQ(takeEngine(), Lines{"?"});
    engine("4 20 10 500 Nf6 Nc3");
    pass(EngineSession::MoveNowGraceMs - 1);
    EXPECT_EQ(takeSent(),
              (Lines{"info depth 1",
                     "info depth 4 score cp 20 time 100 nodes 500 nps 5000 pv g8f6 b1c3"}));
    pass(1);
    EXPECT_EQ(takeSent(), Lines{"bestmove g8f6"});
    EXPECT_EQ(takeEngine(), Lines{"new"});
    // A "stop" after the answer has nothing to stop.
    session_.stop();
    EXPECT_EQ(takeSent(), Lines{});
    EXPECT_EQ(takeEngine(), Lines{});
}

// With Delay, the engine's clock starts once the commands are written: the
// pauses before each of them are not the engine's time. The move time is
// counted from the last command (six commands at 50 ms: 300 ms of pauses).
TEST_F(SessionTimingTest, DelayedCommandsMoveTimeFromTheLastCommand) {
    adapterConfig.delay = 50;
    position("position startpos moves e2e4");
    const uint32_t before = clock_.tickMs();
    go("go movetime 300");
    EXPECT_EQ(takeEngine(), (Lines{"new", "post", "hard", "level 0 1440 0", "st 1", "e2e4"}));
    EXPECT_EQ(clock_.tickMs() - before, 300u);
    pass(299);
    EXPECT_EQ(takeEngine(), Lines{});
    pass(1);
    EXPECT_EQ(takeEngine(), Lines{"?"});
}

// The engine's grace time after "?" also counts from the "?" written: a
// pause as long as the grace time leaves the engine its whole grace.
TEST_F(SessionTimingTest, DelayedMoveNowKeepsTheWholeGrace) {
    adapterConfig.delay = EngineSession::MoveNowGraceMs;
    position("position startpos moves e2e4");
    go("go movetime 300");
    takeEngine();
    pass(300);
    EXPECT_EQ(takeEngine(), Lines{"?"});
    pass(EngineSession::MoveNowGraceMs - 1);
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    engine("move e7e5");
    EXPECT_EQ(takeSent(), Lines{"bestmove e7e5"});
    EXPECT_EQ(takeEngine(), Lines{});
}

// Nor does the engine's clock, as the adapter keeps it, lose the pauses: an
// interface that has given the engine time back (75 s where 60 s were left)
// gets a level for the 15 s beyond the engine's clock, not for 15 s plus
// the seven pauses of the first search.
TEST_F(SessionTimingTest, DelayedCommandsEngineClockFromTheLastCommand) {
    adapterConfig.delay = 1000;
    position("position startpos moves e2e4");
    go("go wtime 60000 btime 60000");
    EXPECT_EQ(takeEngine(),
              (Lines{"new", "post", "hard", "level 0 1 0", "time 6000", "otim 6000", "e2e4"}));
    engine("move e7e5");
    EXPECT_EQ(takeSent(), (Lines{"info depth 1", "bestmove e7e5"}));
    position("position startpos moves e2e4 e7e5 g1f3");
    go("go wtime 53000 btime 75000");
    EXPECT_EQ(takeEngine(), (Lines{"level 0 0:15 0", "time 7500", "otim 5300", "g1f3"}));
}

// The ponder move comes from the variation of the last line only: a second
// move of an earlier, different variation is stale.
TEST_F(SessionTimingTest, PonderMoveOnlyFromTheLastVariation) {
    position("position startpos moves e2e4");
    go("go wtime 1000 btime 1000");
    engine("5 10 10 100 d7d5 e4d5");
    engine("6 20 20 200 e7e5");
    engine("move e7e5");
    EXPECT_EQ(takeSent().back(), "bestmove e7e5");

    // Nor does a variation of the previous search carry over.
    position("position startpos moves e2e4 e7e5 g1f3");
    go("go wtime 1000 btime 1000");
    engine("move b8c6");
    EXPECT_EQ(takeSent().back(), "bestmove b8c6");
}

// With ping, everything before the awaited pong belongs to an earlier
// search: the state says so, and nothing of it reaches the interface.
TEST_F(SessionTimingTest, OutputBeforeThePongIsDropped) {
    engineFeatures.ping = true;
    position("position startpos moves e2e4");
    go("go wtime 1000 btime 1000");
    EXPECT_EQ(takeEngine().at(1), "ping 1");
    EXPECT_EQ(session_.state(), SearchState::WaitingForPong);
    engine("9 50 100 1000 b1c3");
    engine("move b1c3");
    engine("pong 0");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    engine("pong 1");
    EXPECT_EQ(session_.state(), SearchState::Thinking);
    // The answer waits for what the engine writes after its move: its
    // pong comes after that.
    engine("move e7e5");
    EXPECT_EQ(takeEngine(), Lines{"ping 2"});
    EXPECT_EQ(takeSent(), Lines{});
    engine("pong 2");
    EXPECT_EQ(takeSent(), Lines{"bestmove e7e5"});
}

// An interface that sends the next "go" before the answer to its "stop"
// has come gets that answer first: one "bestmove" per "go", and the old
// search's late move is not taken for the new one's.
TEST_F(SessionTimingTest, GoBeforeTheAnswerOfAStopAnswersTheOldSearchFirst) {
    position("position startpos moves e2e4");
    go("go wtime 1000 btime 1000");
    engine("5 10 10 100 d7d5 e4d5");
    session_.stop();
    position("position startpos moves e2e4 d7d5 e4d5");
    takeSent();
    takeEngine();
    go("go wtime 1000 btime 1000");
    EXPECT_EQ(takeSent(), (Lines{"bestmove d7d5", "info depth 1"}));
    EXPECT_EQ(takeEngine(), (Lines{"new", "new", "post", "hard", "level 0 0:01 0", "force", "e2e4",
                                   "d7d5", "e4d5", "time 100", "otim 100", "black", "go"}));
    engine("move d8d5");
    EXPECT_EQ(takeSent(), Lines{"bestmove d8d5"});
}

struct ScoreCase {
    int64_t engineScore;
    const char* uci;
};

class UciScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(UciScoreTest, MateScoresInMoves) {
    EXPECT_EQ(uciScore(GetParam().engineScore), GetParam().uci);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, UciScoreTest,
    ::testing::Values(ScoreCase{250, "cp 250"}, ScoreCase{-31999, "cp -31999"},
                      // tarnwick: 32766 - 2N for a mate in N, negated when mated.
                      ScoreCase{32764, "mate 1"}, ScoreCase{32754, "mate 6"},
                      ScoreCase{-32764, "mate -1"}, ScoreCase{-32762, "mate -2"},
                      // The xboard convention: 100000 + N.
                      ScoreCase{100003, "mate 3"}, ScoreCase{-100005, "mate -5"},
                      ScoreCase{100000, "mate 1"},
                      // Plies to the mate below a round base (Sjeng,
                      // HoiChess, Phalanx, GNU Chess); a side mated after
                      // an even number of plies.
                      ScoreCase{999996, "mate 2"}, ScoreCase{-999998, "mate -1"},
                      ScoreCase{99997, "mate 2"}, ScoreCase{-99996, "mate -2"},
                      ScoreCase{29999, "mate 1"}, ScoreCase{-29998, "mate -1"},
                      ScoreCase{9997, "mate 2"}, ScoreCase{-9990, "mate -5"},
                      // Short of those bases: centipawns.
                      ScoreCase{9000, "cp 9000"}, ScoreCase{-29000, "cp -29000"},
                      ScoreCase{99000, "cp 99000"}, ScoreCase{998000, "mate 898000"}));

}  // namespace

namespace {

using RequestEndTest = SessionTest;

// With ping, the move time starts when the engine has read everything
// before the search (its pong): an engine busy with a new table is not
// asked for its move before it could search.
TEST_F(RequestEndTest, MoveTimeStartsAtThePong) {
    engineFeatures.ping = true;
    position("position startpos moves e2e4");
    go("go movetime 300");
    EXPECT_EQ(takeEngine(),
              (Lines{"new", "ping 1", "post", "hard", "level 0 1440 0", "st 1", "e2e4"}));
    pass(500);
    EXPECT_EQ(takeEngine(), Lines{});
    engine("pong 1");
    pass(299);
    EXPECT_EQ(takeEngine(), Lines{});
    pass(1);
    EXPECT_EQ(takeEngine(), Lines{"?"});
}

// An infinite search is answered only after "stop": an engine that moves by
// itself (a single move, a mate found), or a position with no move at all,
// holds its answer until then.
TEST_F(RequestEndTest, InfiniteIsAnsweredOnlyAfterStop) {
    adapterConfig.analyze = false;
    position("position startpos moves e2e4");
    go("go infinite");
    engine("move e7e5");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    EXPECT_TRUE(session_.answerOwed());
    session_.stop();
    EXPECT_EQ(takeSent(), Lines{"bestmove e7e5"});

    // Fool's mate: White has no move.
    position("position startpos moves f2f3 e7e5 g2g4 d8h4");
    go("go infinite");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    session_.stop();
    EXPECT_EQ(takeSent(), Lines{"bestmove 0000"});
}

struct UntimedCase {
    const char* name;
    const char* go;
    Lines toEngine;  // after a search on a 50 ms clock
};

class UntimedSearchTest : public SessionTest, public ::testing::WithParamInterface<UntimedCase> {};

// A search without a clock after one on a short clock gives the engine a
// day-long level and a long clock, so that it searches as asked; a bare
// "go" is an infinite search.
TEST_P(UntimedSearchTest, GivesTheEngineALongClock) {
    position("position startpos moves e2e4");
    go("go wtime 50 btime 50");
    engine("move e7e5");
    position("position startpos moves e2e4 e7e5 g1f3");
    takeEngine();
    takeSent();
    go(GetParam().go);
    EXPECT_EQ(takeEngine(), GetParam().toEngine);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, UntimedSearchTest,
    ::testing::Values(
        UntimedCase{"Mate", "go mate 3", {"level 0 1440 0", "time 864000", "otim 864000", "g1f3"}},
        UntimedCase{"Depth",
                    "go depth 4",
                    {"level 0 1440 0", "time 864000", "otim 864000", "sd 4", "g1f3"}},
        // The engine counts no nodes: a short search stands for them.
        UntimedCase{"Nodes",
                    "go nodes 100000",
                    {"level 0 1440 0", "time 864000", "otim 864000", "st 1", "g1f3"}},
        UntimedCase{"Bare", "go", {"force", "g1f3", "analyze"}}),
    [](const ::testing::TestParamInfo<UntimedCase>& p) { return std::string(p.param.name); });

// "go mate N" ends when the engine reports a mate that short.
TEST_F(RequestEndTest, MateSearchEndsAtTheMate) {
    position("position fen k7/8/2K5/8/8/8/8/7R w - - 0 1");
    go("go mate 2");
    takeEngine();
    engine("3 100 0 100 h1h7");
    EXPECT_EQ(takeEngine(), Lines{});
    engine("4 32762 0 200 c6b6 a8b8 h1h8");  // mate in 2
    EXPECT_EQ(takeEngine(), Lines{"?"});
}

// An engine that counts nodes as time gets the node count as one second of
// it; the next search without a node count lifts the rate again.
TEST_F(RequestEndTest, NodesGoToAnEngineThatCountsThem) {
    engineFeatures.nps = true;
    position("position startpos moves e2e4");
    go("go nodes 5000");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    EXPECT_EQ(takeEngine(), (Lines{"new", "post", "hard", "level 0 1440 0", "time 864000",
                                   "otim 864000", "nps 5000", "st 1", "e2e4"}));
    pass(5000);
    EXPECT_EQ(takeEngine(), Lines{}) << "the engine keeps the bound itself";
    engine("move e7e5");
    position("position startpos moves e2e4 e7e5 g1f3");
    go("go wtime 60000 btime 60000");
    EXPECT_EQ(takeEngine(), (Lines{"nps 0", "level 0 1 0", "time 6000", "otim 6000", "g1f3"}));
}

}  // namespace
