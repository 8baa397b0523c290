// Fixture for the in-process book tests: the start-up tables once, a fresh
// cleared book table and a new game before every test, and positions
// reached by move texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_table.h"
#include "driver/engine_state.h"
#include "driver/move_text.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/position.h"
#include "position/setup.h"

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
        newGame(gamePosition);
        engineState.playing = 1;
        engineState.forceMode = 0;
        engineState.analyzeMode = 0;
    }

  public:
    // Plays the moves (coordinate or algebraic text) from the start on the
    // game position; fails the test on a move that does not parse.
    static void playFromStart(const std::vector<std::string>& moves) {
        newGame(gamePosition);
        for (const auto& text : moves) {
            const Move move = parseMove(gamePosition, text.c_str());
            ASSERT_FALSE(isEndOfList(move)) << text;
            ASSERT_EQ(makeMove(gamePosition, move), 0) << text;
        }
    }

    // The key and side to move of the position after the moves.
    struct Reached {
        HashKey key;
        Colour side;
    };
    static Reached reachedBy(const std::vector<std::string>& moves) {
        playFromStart(moves);
        Reached reached{gamePosition.hashKey, gamePosition.sideToMove};
        newGame(gamePosition);
        return reached;
    }
};
