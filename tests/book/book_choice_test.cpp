// Book moves at the root: weights, their lines, the threshold and the
// weighted draw.
#include "book/book_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "position/move_generation.h"

namespace {

using BookChoice = BookTest;

// The weights are keyed by move text, so a test can compare them without knowing the generator's
// order.
struct RootChoice {
    Move move;
    std::string output;
    std::map<std::string, int32_t> weights;  // the moves of weight not 0
};

// Gives the positions after the named first moves the values, then asks
// the book at the start position.
RootChoice chooseAtStart(const std::map<std::string, int16_t>& values) {
    for (const auto& [text, value] : values) {
        const auto reached = BookTest::reachedBy({text});
        // The value belongs to the position after the move, with the other side to move, since a
        // root move is weighed by where it leads.
        bookAdd(reached.side, reached.key, value);
    }
    newGame(game.position);
    Move moves[MoveListSlots];
    const int32_t count = generatePseudoLegalMoves(game.position, moves);
    int32_t weights[MoveListSlots];
    // Weighing the moves must leave the position as it was; the key and the ply are compared after
    // the call.
    const HashKey before = game.position.hashKey;
    ::testing::internal::CaptureStdout();
    RootChoice choice{chooseBookMove(game.position, moves, count, weights), "", {}};
    choice.output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.position.hashKey, before);
    EXPECT_EQ(game.position.ply, 1);
    // Built in list order with zero weights left out, so the printed lines must follow the
    // generator's order too.
    std::string expectedOutput;
    for (int32_t i = 0; i < count; ++i) {
        if (weights[i] == 0) continue;
        char text[8];
        formatMove(moves[i], text);
        choice.weights[text] = weights[i];
        expectedOutput += "Book: " + std::string(text) + " -> " + std::to_string(weights[i]) + "\n";
    }
    EXPECT_EQ(choice.output, expectedOutput);
    return choice;
}

std::string textOf(Move move) {
    if (isEndOfList(move)) return "none";
    char text[8];
    formatMove(move, text);
    return text;
}

// A weight is a quarter of the value, rounded toward zero: 60 gives 15 and 27 gives 6. The sum 21
// is just above the threshold.
TEST_F(BookChoice, WeightsAboveTwentyPlayFromTheBook) {
    const RootChoice choice = chooseAtStart({{"e2e4", 60}, {"d2d4", 27}});
    EXPECT_EQ(choice.weights, (std::map<std::string, int32_t>{{"e2e4", 15}, {"d2d4", 6}}));
    EXPECT_TRUE(textOf(choice.move) == "e2e4" || textOf(choice.move) == "d2d4")
        << textOf(choice.move);
}

TEST_F(BookChoice, WeightsOfTwentyLeaveTheMoveToTheSearch) {
    // 23 / 4 is 5, so the sum is exactly 20, which is not enough.
    const RootChoice choice = chooseAtStart({{"e2e4", 60}, {"d2d4", 23}});
    EXPECT_EQ(choice.weights, (std::map<std::string, int32_t>{{"e2e4", 15}, {"d2d4", 5}}));
    EXPECT_EQ(textOf(choice.move), "none");
}

TEST_F(BookChoice, SmallValuesGiveNoWeightAndNegativeOnesLowerTheSum) {
    // Division toward zero drops 3 and -3 to 0, while -7 becomes -1.
    const RootChoice small = chooseAtStart({{"e2e4", 3}, {"d2d4", -3}, {"c2c4", -7}});
    EXPECT_EQ(small.weights, (std::map<std::string, int32_t>{{"c2c4", -1}}));
    // Clears the table, or the values of the first half would be added to those of the second.
    SetUp();
    // 30 - 10 gives 20, so the negative weight alone keeps the book from moving.
    const RootChoice lowered = chooseAtStart({{"e2e4", 120}, {"d2d4", -40}});
    EXPECT_EQ(lowered.weights, (std::map<std::string, int32_t>{{"e2e4", 30}, {"d2d4", -10}}));
    EXPECT_EQ(textOf(lowered.move), "none");
}

// The x values noted fit draw * sum / 32767 rounded down: 8191 * 40 / 32767 is 9.999, so 9, still
// inside the first weight of 10. Without a positive weight the answer is -1.
TEST_F(BookChoice, TheDrawWalksTheWeightsInListOrder) {
    const int32_t weights[] = {10, 0, 30};
    EXPECT_EQ(pickBookMove(weights, 3, 40, 0), 0);
    EXPECT_EQ(pickBookMove(weights, 3, 40, 8191), 0);   // x = 9
    EXPECT_EQ(pickBookMove(weights, 3, 40, 8192), 2);   // x = 10
    EXPECT_EQ(pickBookMove(weights, 3, 40, 32767), 2);  // x = 40: the last positive
    const int32_t trailing[] = {25, 0, -5};
    EXPECT_EQ(pickBookMove(trailing, 3, 20, 32767), 0);
    const int32_t none[] = {0, -4};
    EXPECT_EQ(pickBookMove(none, 2, -4, 100), -1);
}

// Seeded, the draws follow the classic generator's sequence (computed here
// on its own) from game to game: a new game does not start it again.
TEST_F(BookChoice, SeededDrawsGoOnAcrossNewGames) {
    seedBookChoice(20090522);
    uint32_t state = 20090522;
    for (int round = 0; round < 12; ++round) {
        SetUp();
        const RootChoice choice = chooseAtStart({{"e2e4", 44}, {"d2d4", 44}});
        state = state * 214013u + 2531011u;
        const int32_t r = static_cast<int32_t>(state >> 16 & 0x7FFF);
        // Weights 11 and 11: x = 22r/32767 below 11 picks the first in
        // list order.
        Move moves[MoveListSlots];
        const int32_t count = generatePseudoLegalMoves(game.position, moves);
        std::vector<std::string> inOrder;
        for (int32_t i = 0; i < count; ++i) {
            if (textOf(moves[i]) == "e2e4" || textOf(moves[i]) == "d2d4")
                inOrder.push_back(textOf(moves[i]));
        }
        ASSERT_EQ(inOrder.size(), 2u);
        EXPECT_EQ(textOf(choice.move), inOrder[22 * r / 32767 < 11 ? 0 : 1]) << "game " << round;
    }
}

}  // namespace
