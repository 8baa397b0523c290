// Games of thousands of plies over pipes: moves recorded in force mode far
// beyond the position's own history, taken back to the first position and
// replayed, the engine playing on in a long game, and the longest game.
// The test follows the game on its own board of two kings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

// Two lone kings: every step of a king to a square next to it, on the
// board and not next to the other king, is legal.
struct Kings {
    int square[2];  // file * 8 + rank, by colour (0 white)
    int toMove = 0;

    static int fileOf(int s) { return s / 8; }
    static int rankOf(int s) { return s % 8; }
    static std::string name(int s) {
        return std::string(1, static_cast<char>('a' + fileOf(s))) +
               static_cast<char>('1' + rankOf(s));
    }
    static bool neighbours(int a, int b) {
        return a != b && std::abs(fileOf(a) - fileOf(b)) <= 1 &&
               std::abs(rankOf(a) - rankOf(b)) <= 1;
    }
    std::vector<std::string> steps() const {
        std::vector<std::string> moves;
        const int from = square[toMove], other = square[1 - toMove];
        for (int to = 0; to < 64; ++to) {
            if (neighbours(from, to) && !neighbours(to, other) && to != other)
                moves.push_back(name(from) + name(to));
        }
        return moves;
    }
    bool legal(const std::string& move) const {
        for (const auto& step : steps())
            if (step == move) return true;
        return false;
    }
    void play(const std::string& move) {
        square[toMove] = (move[2] - 'a') * 8 + (move[3] - '1');
        toMove = 1 - toMove;
    }
};

// White king on a1, black king on h8, white to move.
const char* const kingsFen = "7k/8/8/8/8/8/8/K7 w - - 0 1";
const Kings kingsStart{{0, 63}, 0};

// A random walk of both kings of the given length (the same one every run).
std::vector<std::string> kingWalk(int plies) {
    std::mt19937 random(20270103);
    Kings kings = kingsStart;
    std::vector<std::string> walk;
    for (int i = 0; i < plies; ++i) {
        const std::vector<std::string> steps = kings.steps();
        walk.push_back(steps[random() % steps.size()]);
        kings.play(walk.back());
    }
    return walk;
}

Kings kingsAfter(const std::vector<std::string>& walk, std::size_t plies) {
    Kings kings = kingsStart;
    for (std::size_t i = 0; i < plies; ++i) kings.play(walk[i]);
    return kings;
}

Lines slice(const std::vector<std::string>& walk, std::size_t from, std::size_t to) {
    return Lines(walk.begin() + from, walk.begin() + to);
}

// The engine's move after "go" (or after the test's move).
std::string engineMove(EngineSession& engine) {
    Lines seen;
    if (!engine.waitForPrefix("move ", &seen)) return "";
    return seen.back().substr(5);
}

TEST(ProtocolLongGame, ThousandsOfPliesAreRecordedTakenBackAndReplayed) {
    const std::vector<std::string> walk = kingWalk(3000);
    EngineSession engine;
    ASSERT_EQ(engine.exchange({std::string("setboard ") + kingsFen, "force", "sd 3"}), Lines{});
    ASSERT_EQ(engine.exchange(slice(walk, 0, 3000)), Lines{});
    // Back to ply 1201 and on again: the walk fits the game taken back
    // only if every position on the way was restored.
    ASSERT_EQ(engine.exchange(Lines(1800, "undo")), Lines{});
    ASSERT_EQ(engine.exchange(slice(walk, 1200, 3000)), Lines{});
    // The engine moves from the end of it (a draw by the fifty-move rule
    // after its move, since no king was ever taken).
    engine.send("go");
    const std::string move = engineMove(engine);
    EXPECT_TRUE(kingsAfter(walk, 3000).legal(move)) << move;
    EXPECT_EQ(engine.exchange({}), Lines{"1/2-1/2 {Draw}"});
    // Every ply taken back, to the first position and no further.
    ASSERT_EQ(engine.exchange(Lines(3001, "undo")), Lines{});
    EXPECT_EQ(engine.exchange({"undo"}), Lines{"Cannot undo move"});
    ASSERT_EQ(engine.exchange({"new", std::string("setboard ") + kingsFen, "force"}), Lines{});
    ASSERT_EQ(engine.exchange(slice(walk, 0, 1000)), Lines{});
    engine.send("go");
    const std::string again = engineMove(engine);
    EXPECT_TRUE(kingsAfter(walk, 1000).legal(again)) << again;
    engine.quit();
}

// On a server (ICS mode) a draw claim ends nothing: the engine searches
// and moves on every turn of a game far longer than the position's history.
TEST(ProtocolLongGame, EnginePlaysOnInAGameOfThousandsOfPlies) {
    std::mt19937 random(7);
    EngineSession engine;
    ASSERT_EQ(engine.exchange({"ics freechess", std::string("setboard ") + kingsFen, "sd 3"}),
              Lines{});
    Kings kings = kingsStart;
    for (int turn = 0; turn < 500; ++turn) {
        const std::vector<std::string> steps = kings.steps();
        const std::string mine = steps[random() % steps.size()];
        kings.play(mine);
        engine.send(mine);
        const std::string reply = engineMove(engine);
        ASSERT_TRUE(kings.legal(reply)) << "ply " << 2 * turn + 2 << ": " << reply;
        kings.play(reply);
        // The claim and the move again, or nothing.
        for (const auto& line : engine.exchange({})) {
            EXPECT_TRUE(line == "offer draw " || line == "move " + reply) << line;
        }
    }
    engine.quit();
}

// Learning walks a game back to its first position: a game longer than the
// position's history is learned from its first 671 plies, and the walk ends
// at the first position.
TEST(ProtocolLongGame, LearningFromAGameOfThousandsOfPlies) {
    const std::vector<std::string> walk = kingWalk(1500);
    EngineSession engine;
    engine.exchange({"learn", std::string("setboard ") + kingsFen, "force"});
    ASSERT_EQ(engine.exchange(walk), Lines{});
    const Lines learned = engine.exchange({"result 0-1"});
    ASSERT_EQ(learned.size(), 2u) << ::testing::PrintToString(learned);
    EXPECT_EQ(learned[0].rfind("Book: Game weight factor: ", 0), 0u) << learned[0];
    EXPECT_EQ(learned[1].rfind("Book: We are storing till move 672. : ", 0), 0u) << learned[1];
    EXPECT_EQ(learned[1].substr(learned[1].size() - 6), "<done>");
    EXPECT_EQ(engine.exchange({"undo"}), Lines{"Cannot undo move"});
    engine.quit();
}

TEST(ProtocolLongGame, GameStopsAtTheLongestLength) {
    // 20,000 plies is the longest game; the one before the last is accepted.
    const std::vector<std::string> walk = kingWalk(20000);
    EngineSession engine;
    Lines commands{std::string("setboard ") + kingsFen, "force"};
    commands.insert(commands.end(), walk.begin(), walk.end() - 1);
    ASSERT_EQ(engine.exchange(commands), Lines{});
    EXPECT_EQ(engine.exchange({walk.back()}), Lines{"Illegal move: " + walk.back()});
    engine.send("go");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs),
              "Game too long: no further moves can be recorded.");
    EXPECT_EQ(engine.exchange({walk.back()}),
              Lines{"Illegal move: " + walk.back() + ". No game in progress."});
    EXPECT_EQ(engine.exchange({"new", "force", "e2e4"}), Lines{});
    engine.quit();
}

}  // namespace
