// The command set over pipes: features, ping, move input and its messages,
// take-backs, results and game ends, the table size messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"
#include "king_walk.h"

namespace {

// A position where black's king can only step between h8 and h7: the rook
// holds the g-file, the bishop g7 and h6. White is to move; the engine plays
// black.
constexpr const char* kingShuffleFen = "5B1k/8/8/8/8/8/8/K5R1 w - - 0 1";

// Commands sent in one batch and the exact output they must give.
struct Exchange {
    Lines commands;
    Lines expected;
};

// Runs the exchanges in turn on one engine.
void expectExchanges(const std::vector<Exchange>& exchanges) {
    EngineSession engine;
    for (const auto& c : exchanges)
        EXPECT_EQ(engine.exchange(c.commands), c.expected) << "after " << c.commands.back();
    engine.quit();
}

TEST(ProtocolCommands, ProtoverAnnouncesTheFeatures) {
    EngineSession engine;
    Lines features = engine.exchange({"xboard", "protover 2"});
    // The hash option's largest size depends on the machine's memory.
    const std::string hashOption = "feature option=\"Hash -spin 16 16 ";
    ASSERT_EQ(features.size(), 15u);
    EXPECT_EQ(features[10].rfind(hashOption, 0), 0u) << features[10];
    const int largest = std::atoi(features[10].c_str() + hashOption.size());
    EXPECT_TRUE(largest >= 16 && largest <= 4095) << features[10];
    features[10] = hashOption + "LARGEST\"";
    // The threads option goes up to the processors there are.
    const std::string threadsOption =
        "feature option=\"Threads -spin 1 1 " +
        std::to_string(std::max(1u, std::thread::hardware_concurrency())) + "\"";
    const Lines expected{"feature setboard=1",
                         "feature analyze=1",
                         "feature ping=1",
                         "feature nps=1",
                         "feature ics=1",
                         "feature variants=\"normal\"",
                         "feature myname=\"Tarnwick C10.3\"",
                         "feature egt=\"tarnwick\"",
                         "feature option=\"Book -combo *off /// book /// learn\"",
                         "feature option=\"Tablebase path -path \"",
                         hashOption + "LARGEST\"",
                         threadsOption,
                         "feature smp=1",
                         "feature memory=1",
                         "feature done=1"};
    EXPECT_EQ(features, expected);
    engine.quit();
}

TEST(ProtocolCommands, PongFollowsEveryEarlierCommand) {
    EngineSession engine;
    engine.sendBatch({"new", "undo", "e2e5", "ping 5"});
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "Cannot undo move");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "Illegal move: e2e5");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "pong 5");
    engine.quit();
}

TEST(ProtocolCommands, PingZeroIsNeverAnswered) {
    EngineSession engine;
    // Whether or not the two pings meet in one poll, only the 9 is answered.
    engine.send("ping 0");
    engine.send("ping 9");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "pong 9");
    EXPECT_EQ(engine.exchange({}), Lines{});
    engine.quit();
}

TEST(ProtocolCommands, PingsOfOneBatchGetOneAnswer) {
    EngineSession engine;
    engine.sendBatch({"ping 1", "ping 2"});
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "pong 2");
    EXPECT_EQ(engine.exchange({}), Lines{});
    engine.quit();
}

TEST(ProtocolCommands, PingNumbersAreReadLikeAtoiWithinThirtyTwoBits) {
    EngineSession engine;
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"ping 12abc", "pong 12"},
        {"ping -7", "pong -7"},
        {"ping 99999999999", "pong 2147483647"},
        {"ping -99999999999", "pong -2147483648"},
    };
    for (const auto& c : cases) {
        engine.send(c.command);
        EXPECT_EQ(engine.process().readLine(answerTimeoutMs), c.answer) << c.command;
    }
    engine.quit();
}

// A tablebase directory without tables only reports the search for them.
TEST(ProtocolCommands, TbpathWithoutTables) {
    expectExchanges({
        {{"tbpath /nowhere/tb"}, {"Checking for Tablebase Files"}},
        {{"result 1-0", "new", "force", "e2e4"}, {}},
    });
}

TEST(ProtocolCommands, MoveInputMessages) {
    expectExchanges({
        {{"new", "force", "e2e5"}, {"Illegal move: e2e5"}},
        {{"new", "force", "e2e5 with more words"}, {"Illegal move: e2e5 with more words"}},
        {{"new", "force", "e2e5\r"}, {"Illegal move: e2e5\r"}},
        {{"new", "force", "e2e4\r", "e7e5", "Nf3!"}, {"Illegal move: Nf3!"}},
        {{"new", "force", "variant"}, {"Illegal move: variant"}},
        {{"new", "force", "e4", "e5", "Nf3", "Nc6", "d3", "d6", "Nd2"}, {"Illegal move: Nd2"}},
        {{"new", "result 1-0 {White wins}", "e2e4"}, {"Illegal move: e2e4. No game in progress."}},
        // The engine plays black and is to move after e2e4: a black move from
        // the interface is answered as out of turn but still played.
        {{"new", "e2e4", "e7e5", "force", "g1f3"}, {"Illegal Move. It is not your turn."}},
    });
}

TEST(ProtocolCommands, UndoAndRemoveTakeBackMoves) {
    expectExchanges({
        {{"new", "undo"}, {"Cannot undo move"}},
        {{"new", "force", "e2e4", "undo", "e2e4"}, {}},
        {{"new", "force", "e2e4", "e7e5", "remove", "e2e4", "e7e5"}, {}},
        {{"new", "force", "e2e4", "remove"}, {"Cannot undo move"}},
        {{"new", "remove"}, {"Cannot undo move", "Cannot undo move"}},
        {{"new", "force", "e2e4", "undo", "e7e5"}, {"Illegal move: e7e5"}},
        {{"setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1", "undo"}, {"Cannot undo move"}},
    });
}

TEST(ProtocolCommands, ResignAndResultEndTheGame) {
    expectExchanges({
        {{"new", "resign"}, {"0-1 {White Resigns}"}},
        {{"new", "black", "resign"}, {"1-0 {Black Resigns}"}},
        {{"new", "resign", "e2e4"},
         {"0-1 {White Resigns}", "Illegal move: e2e4. No game in progress."}},
        {{"new", "result 1/2-1/2 {Agreed}", "d2d4"}, {"Illegal move: d2d4. No game in progress."}},
        {{"new", "result* {Unfinished}", "d2d4"}, {"Illegal move: d2d4. No game in progress."}},
        {{"new", "e2e4", "result 1-0", "new"}, {}},
    });
}

TEST(ProtocolCommands, IcsModeGreetsAndReportsGameEnd) {
    EngineSession engine;
    const Lines expected{"tellicsnoalias kibitz Hello from Tarnwick C10.3", "tellics gameend1",
                         "tellics gameend2", "tellics gameend3", "tellics gameend4"};
    EXPECT_EQ(engine.exchange({"ics -", "new", "ics chess.example.org", "new", "result 0-1"}),
              expected);
    engine.quit();
}

TEST(ProtocolCommands, OpponentMatePrintsTheResultAndStopsPlay) {
    expectExchanges({
        {{"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "g8f8"},
         {"1-0 {White Mates}", "Illegal move: g8f8. No game in progress."}},
        {{"new", "setboard rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4"},
         {"0-1 {Black Mates}"}},
        // In force mode the mate is recorded without a result line.
        {{"new", "force", "f2f3", "e7e5", "g2g4", "d8h4", "e1f2"}, {"Illegal move: e1f2"}},
    });
}

TEST(ProtocolCommands, MateDuringAnalysisPrintsNoResult) {
    EngineSession engine;
    Lines output = engine.exchange({"new", "analyze", "f2f3", "e7e5", "g2g4", "d8h4", "exit"});
    // Moves of both sides are the interface's in analysis: none is out of turn.
    for (const auto& line : output) {
        EXPECT_NE(line.rfind("0-1", 0), 0u) << line;
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;
        EXPECT_NE(line.rfind("Illegal", 0), 0u) << line;
    }
    EXPECT_EQ(engine.exchange({"e1f2"}), Lines{"Illegal move: e1f2"});
    engine.quit();
}

TEST(ProtocolCommands, EngineMatePrintsTheResult) {
    EngineSession engine;
    engine.sendBatch({"new", "force", "f2f3", "e7e5", "g2g4", "go"});
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    EXPECT_EQ(seen.back(), "move d8h4");
    // The result came with the move, in the same write.
    EXPECT_TRUE(engine.process().hasBufferedLine());
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "0-1 {Black Mates}");

    engine.sendBatch({"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go"});
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    EXPECT_EQ(seen.back(), "move a1a8");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "1-0 {White Mates}");
    engine.quit();
}

TEST(ProtocolCommands, SingleLegalMoveIsPlayedAtOnceWithoutOutput) {
    EngineSession engine;
    EXPECT_EQ(engine.exchange({std::string("setboard ") + kingShuffleFen}), Lines{});
    engine.send("a1b1");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "move h8h7");
    EXPECT_EQ(engine.exchange({}), Lines{});
    engine.quit();
}

// Plays white's king between a1 and b1 against the engine's forced king
// steps and returns everything the engine prints after its fourth move,
// which must come in the same write as that move: an interface that read
// the move alone could pass it on and take a claim read after the
// opponent's reply for a false one.
Lines playRepetition(EngineSession& engine) {
    const char* whiteMoves[] = {"a1b1", "b1a1", "a1b1", "b1a1"};
    const char* blackMoves[] = {"move h8h7", "move h7h8", "move h8h7", "move h7h8"};
    engine.exchange({std::string("setboard ") + kingShuffleFen});
    for (int i = 0; i < 4; ++i) {
        engine.send(whiteMoves[i]);
        EXPECT_EQ(engine.process().readLine(answerTimeoutMs), blackMoves[i]);
    }
    EXPECT_TRUE(engine.process().hasBufferedLine());
    return engine.exchange({});
}

TEST(ProtocolCommands, ThirdRepetitionByTheEngineIsClaimed) {
    EngineSession engine;
    EXPECT_EQ(playRepetition(engine), Lines{"1/2-1/2 {Draw}"});
    EXPECT_EQ(engine.exchange({"a1b1"}), Lines{"Illegal move: a1b1. No game in progress."});
    engine.quit();
}

TEST(ProtocolCommands, RepetitionInIcsModeOffersADrawAndPlaysOn) {
    EngineSession engine;
    engine.exchange({"ics chess.example.org"});
    EXPECT_EQ(playRepetition(engine), (Lines{"offer draw ", "move h7h8"}));
    engine.send("a1b1");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "move h8h7");
    engine.quit();
}

TEST(ProtocolCommands, FiftyMoveRuleIsClaimedAfterTheEnginesMove) {
    // Kings only, so that every move is reversible; the walk never repeats a
    // position, so only the fifty-move rule can end the game. Black (the
    // engine's side once "go" arrives) moves first.
    const char* fen = "7k/8/8/8/8/8/8/K7 b - - 0 1";
    const struct {
        int pliesBeforeEngine;
        Lines expectedAfterEngineMove;
    } cases[] = {{98, {}}, {100, {"1/2-1/2 {Draw}"}}};
    for (const auto& c : cases) {
        EngineSession engine;
        Lines commands{std::string("setboard ") + fen, "force", "sd 2"};
        for (const auto& move : freshKingWalk(fen, c.pliesBeforeEngine)) commands.push_back(move);
        ASSERT_EQ(commands.size(), 3u + c.pliesBeforeEngine);
        ASSERT_EQ(engine.exchange(commands), Lines{}) << c.pliesBeforeEngine;
        engine.send("go");
        ASSERT_TRUE(engine.waitForPrefix("move "));
        EXPECT_EQ(engine.exchange({}), c.expectedAfterEngineMove) << c.pliesBeforeEngine;
        engine.quit();
    }
}

TEST(ProtocolCommands, RefusedSetboardKeepsTheGame) {
    expectExchanges({
        {{"new", "force", "e2e4", "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "e7e5"},
         {"tellusererror Illegal position"}},
        {{"new", "force", "e2e4", "setboard", "e7e5", "undo", "undo", "undo"},
         {"tellusererror Illegal position", "Cannot undo move"}},
        {{"new", "force", "setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1", "e8d8"}, {}},
    });
}

TEST(ProtocolCommands, HashCommandMessages) {
    EngineSession engine;
    const struct {
        const char* command;
        Lines expected;
    } cases[] = {
        {"hash 64", {"Created space for 4194304 transposition table entries. "}},
        {"hash 100", {"Created space for 4194304 transposition table entries. "}},
        {"hash 8",
         {"The transposition table size must be > 16777216 bytes",
          "Created space for 1048576 transposition table entries. "}},
        // Sizes beyond the largest table: ProtocolFaults.TableSizesOutOfRangeAreRefused.
    };
    for (const auto& c : cases) EXPECT_EQ(engine.exchange({c.command}), c.expected) << c.command;
    engine.quit();
}

}  // namespace
