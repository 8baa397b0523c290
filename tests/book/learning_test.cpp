// Learning from results: the weight factor and the walk back through the
// game that stores it.
#include "book/learning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"

namespace {

using Learning = BookTest;

// The take-back of the test game.
const GameMoves takeBacks = [] {
    // The callback ignores its argument and works on the global game, so the tests must pass that
    // same game.position to learnFromGame. It returns -1 at ply 1, where no move is left to take
    // back, and 0 after undoing one.
    GameMoves moves;
    moves.takeBack = [](void*) {
        if (game.position.ply == 1) return -1;
        unmakeMove(game.position);
        recomputePstScore(game.position);
        return 0;
    };
    return moves;
}();

// The expected factors fit 120 for a win, 0 for a draw and -120 for a loss, with 20 taken off for
// White and added for Black. A rating difference of 1000 lowers the result by 120, and -3000
// raises it by no more than 120: Black's win gives 140 - 120 = 20, White's 100 + 120 = 220.
TEST_F(Learning, FactorFromResultColourAndRatings) {
    const struct {
        const char* result;
        Colour engine;
        int32_t ratingDiff;
        bool learns;
        int32_t factor;
    } cases[] = {
        {"1-0", White, 0, true, 100},
        {"0-1", White, 0, true, -140},
        {"1/2-1/2", White, 0, true, -20},
        {"0-1", Black, 0, true, 140},
        {"1-0", Black, 1000, true, -220},
        {"0-1", Black, 1000, true, 20},
        {"1/2-1/2", Black, 1000, true, -100},
        {"1-0", White, -3000, true, 220},
        {"*", White, 0, false, 0},
        {"1-0}", White, 0, false, 0},
    };
    for (const auto& c : cases) {
        int32_t factor = 0;
        EXPECT_EQ(gameWeightFactor(c.result, c.engine, c.ratingDiff, factor), c.learns) << c.result;
        // For a refused result, only the return value is checked, not the factor.
        if (c.learns) {
            EXPECT_EQ(factor, c.factor) << c.result << " " << c.ratingDiff;
        }
    }
}

const std::vector<std::string> sixteenPlies{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6",
                                            "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5",
                                            "a4b3", "d7d6", "c2c3", "e8g8"};

TEST_F(Learning, WinAgainstTheSearchVerdictCountsAThird) {
    playFromStart(sixteenPlies);
    setComputerSide(game.position, White);
    // The negative sign, opposite to that of the factor, is what cuts 100 to 33; the magnitude 14
    // is the last ply stored.
    int32_t decisivePly = -14;
    int32_t factor = 0;
    ASSERT_TRUE(gameWeightFactor("1-0", White, 0, factor));
    ::testing::internal::CaptureStdout();
    learnFromGame(game.position, takeBacks, factor, decisivePly);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Book: Game weight factor: 33 .\n"
              "Book: We are storing till move 14. : 4 3 3 3 3 3 3 <done>\n");
    EXPECT_EQ(decisivePly, 14);
    // The walk takes back the whole game, so the positions below have to be replayed with
    // reachedBy().
    EXPECT_EQ(game.position.ply, 1);
    // Positions after White's moves up to ply 14 (Black to move), newest
    // first: 4, then 3 all the way back.
    for (int moves = 1; moves <= 16; ++moves) {
        const auto reached =
            reachedBy(std::vector<std::string>(sixteenPlies.begin(), sixteenPlies.begin() + moves));
        const int32_t ply = moves + 1;
        int32_t expected = 0;
        // After 13 moves the ply is 14 and the weight 4; after 15 it is 16, past the limit, so 0
        // is expected. Even counts leave White to move and store nothing.
        if (moves % 2 == 1 && ply <= 14) expected = ply == 14 ? 4 : 3;
        EXPECT_EQ(bookLookup(reached.side, reached.key), expected) << "after " << moves;
    }
}

TEST_F(Learning, WeightsShrinkTowardTheOpening) {
    playFromStart(sixteenPlies);
    setComputerSide(game.position, Black);
    int32_t decisivePly = 0;  // never decided: stored up to the last ply
    ::testing::internal::CaptureStdout();
    learnFromGame(game.position, takeBacks, 140, decisivePly);
    // L = 17, e = 23; the engine's positions are those with White to move.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Book: Game weight factor: 140 .\n"
              "Book: We are storing till move 17. : 21 19 17 15 13 11 9 7 <done>\n");
    EXPECT_EQ(decisivePly, 17);
    // The game now stands at its start, ply 1, which received the last weight printed; the first,
    // 21, belongs to ply 15.
    EXPECT_EQ(bookLookup(White, game.position.hashKey), 7);
}

TEST_F(Learning, GameWithoutMovesStoresNothing) {
    int32_t decisivePly = 5;
    ::testing::internal::CaptureStdout();
    // Already at ply 1, the first take-back returns -1 and the walk ends with no weight printed.
    // The factor is still cut to a third, as -100 and the positive ply 5 differ in sign.
    learnFromGame(game.position, takeBacks, -100, decisivePly);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Book: Game weight factor: -33 .\n"
              "Book: We are storing till move 5. : <done>\n");
    EXPECT_EQ(bookLookup(White, game.position.hashKey), 0);
}

}  // namespace
