// Fixture for the in-process book tests: the start-up tables once, a fresh
// cleared book table and a new game before every test, and positions
// reached by move texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_table.h"
#include "driver/game.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_text.h"
#include "position/position.h"
#include "position/setup.h"

// The game record the tests play on (static: it holds two positions).
inline Game& bookTestGame() {
    static Game record;
    return record;
}
inline Game& game = bookTestGame();

// A hash key whose home slot is home (below 2^19), told apart by tag.
inline HashKey keyAt(uint32_t home, uint64_t tag) {
    return tag << 24 | home;
}

class BookTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { buildAttackTables(); }

    void SetUp() override {
        setBookArrayAllocator(nullptr);
        ASSERT_EQ(allocateBookTable(), 0);
        notStoredCount = 0;
        newGame(game.position);
        game.state.playing = 1;
        game.state.forceMode = 0;
        game.state.analyzeMode = 0;
    }

  public:
    // Plays the moves (coordinate or algebraic text) from the start on the
    // game position; fails the test on a move that does not parse.
    static void playFromStart(const std::vector<std::string>& moves) {
        newGame(game.position);
        for (const auto& text : moves) {
            const Move move = parseMove(game.position, text.c_str());
            ASSERT_FALSE(isEndOfList(move)) << text;
            ASSERT_EQ(makeMove(game.position, move), 0) << text;
        }
    }

    // The key and side to move of the position after the moves.
    struct Reached {
        HashKey key;
        Colour side;
    };
    static Reached reachedBy(const std::vector<std::string>& moves) {
        playFromStart(moves);
        Reached reached{game.position.hashKey, game.position.sideToMove};
        newGame(game.position);
        return reached;
    }
};
