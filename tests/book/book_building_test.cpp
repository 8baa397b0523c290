// Book building in this process: batch counts at the first 40 plies, the
// annotations, the flush lines, illegal tokens and the "*" result.
#include "book/book_building.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "book_fixture.h"
#include "driver/game_end.h"
#include "position/move_generation.h"

namespace {

using BookBuilding = BookTest;

// Runs makeBook on the text as the games file; returns its output.
std::string buildFrom(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    ::testing::internal::CaptureStdout();
    GameMoves moves;
    moves.play = [](void*, Move move) { return playGameMove(game, move); };
    makeBook(file, game.position, moves);
    std::fclose(file);
    return ::testing::internal::GetCapturedStdout();
}

std::string repeated(const std::string& game, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += game + "\n";
    return text;
}

int32_t valueAfter(const std::vector<std::string>& moves) {
    const auto reached = BookTest::reachedBy(moves);
    return bookLookup(reached.side, reached.key);
}

// A random game of legal moves in coordinate text (seeded, so the same
// every run), stopping early only at a mate or stalemate.
std::vector<std::string> randomGame(std::mt19937& random, int plies) {
    std::vector<std::string> moves;
    newGame(game.position);
    for (int i = 0; i < plies; ++i) {
        Move list[MoveListSlots];
        const int32_t count = legalMoves(game.position, list);
        if (count == 0) break;
        const Move move = list[random() % count];
        char text[8];
        formatMove(move, text);
        moves.push_back(text);
        makeMove(game.position, move);
    }
    newGame(game.position);
    return moves;
}

std::string gameText(const std::vector<std::string>& moves) {
    std::string text = "[Event \"random\"]\n";
    for (const auto& move : moves) text += move + " ";
    return text + "1/2-1/2\n";
}

using PositionId = std::pair<HashKey, Colour>;

// The positions after each of the first 40 plies of a game, as the test
// counts them.
std::vector<PositionId> bookPositionsOf(const std::vector<std::string>& moves) {
    std::vector<PositionId> positions;
    newGame(game.position);
    for (std::size_t n = 0; n < moves.size() && n < 40; ++n) {
        makeMove(game.position, parseMove(game.position, moves[n].c_str()));
        positions.emplace_back(game.position.hashKey, game.position.sideToMove);
    }
    newGame(game.position);
    return positions;
}

TEST_F(BookBuilding, FiftyMoveGameAddsItsFirstFortyPlies) {
    std::mt19937 random(8);
    const auto moves = randomGame(random, 100);
    ASSERT_EQ(moves.size(), 100u);
    EXPECT_EQ(buildFrom(gameText(moves)), "  EOF \n\n");
    std::map<PositionId, int> counts;
    for (const auto& position : bookPositionsOf(moves)) ++counts[position];
    for (const auto& [position, count] : counts)
        EXPECT_EQ(bookLookup(position.second, position.first), count);
    // Nothing after ply 40.
    EXPECT_EQ(valueAfter(std::vector<std::string>(moves.begin(), moves.begin() + 41)), 0);
}

TEST_F(BookBuilding, PositionOfTwentyFiveGamesWeighsSix) {
    EXPECT_EQ(buildFrom(repeated("1. e4 e5 2. Nf3 1-0", 25)), "  EOF \n\n");
    EXPECT_EQ(valueAfter({"e2e4"}), 25);
    EXPECT_EQ(valueAfter({"e2e4"}) / 4, 6);
    EXPECT_EQ(valueAfter({"e2e4", "e7e5", "g1f3"}), 25);
}

TEST_F(BookBuilding, AnnotationsSetTheCountOfThePositionJustReached) {
    EXPECT_EQ(buildFrom("1. e4 {!!} e5 {??} 2. Nf3 0-1\n1. e4 e5 1/2-1/2\n"), "  EOF \n\n");
    EXPECT_EQ(valueAfter({"e2e4"}), 10001);
    EXPECT_EQ(valueAfter({"e2e4", "e7e5"}), -9999);
    EXPECT_EQ(valueAfter({"e2e4", "e7e5", "g1f3"}), 1);
}

TEST_F(BookBuilding, TokensAfterPlyFortyAreIgnoredButAnnotationsApply) {
    std::mt19937 random(3);
    const auto moves = randomGame(random, 40);
    ASSERT_EQ(moves.size(), 40u);
    std::string text;
    for (const auto& move : moves) text += move + " ";
    EXPECT_EQ(buildFrom(text + "Zz9 {??} 1-0\n"), "  EOF \n\n");
    EXPECT_EQ(valueAfter(moves), -10000);
}

TEST_F(BookBuilding, StarResultIsAnIllegalTokenAndTheNextGameGoesOn) {
    EXPECT_EQ(buildFrom("1. e4 e5 *\n\n1. d4 d5 1-0\n1. Qh5 1-0\n"),
              "  EOF \n\n"
              "WARNING: 2 illegal moves or tokens in file. First one: ->*<-\n"
              " Especially in combination with missing or bad result tokens, this might have "
              "seriously confused the book generator.");
    EXPECT_EQ(valueAfter({"e2e4", "e7e5", "d2d4", "d7d5"}), 1);
    EXPECT_EQ(valueAfter({"d2d4"}), 0);
}

TEST_F(BookBuilding, FullBatchIsFlushedAtTheEndOfAGame) {
    std::mt19937 random(11);
    std::string text;
    std::map<PositionId, int> batch, total;
    std::string expected;
    int flushes = 0;
    for (int game = 1; game <= 45; ++game) {
        const auto moves = randomGame(random, 40);
        text += gameText(moves);
        for (const auto& position : bookPositionsOf(moves)) ++batch[position], ++total[position];
        if (batch.size() > 1200 && flushes == 0) {
            int relevant = 0;
            for (const auto& entry : batch) relevant += entry.second > 3;
            expected = "Game# " + std::to_string(game) + "; relevant positions# " +
                       std::to_string(relevant) + "; not-stored# 0;   \n";
            ++flushes;
            batch.clear();
        }
    }
    ASSERT_EQ(flushes, 1);
    EXPECT_EQ(buildFrom(text), expected + "  EOF \n\n");
    // Positions of both batches were added at each flush. A few weights of
    // 1 to 3 lose their slot to a later key of the same candidates (ties go
    // to the later candidate); a larger one would have been counted.
    int lost = 0;
    for (const auto& [position, count] : total) {
        const int32_t value = bookLookup(position.second, position.first);
        if (value == 0 && count <= 3) {
            ++lost;
            continue;
        }
        EXPECT_EQ(value, count);
    }
    EXPECT_LT(lost, 20);
    EXPECT_EQ(notStoredCount, 0);
}

}  // namespace
