// Fixture for tests that work on the engine's game position in this process:
// builds the start-up tables once and resets the game and the engine state
// before every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/game.h"
#include "position/attack_tables.h"
#include "position/position.h"
#include "position/setup.h"

// The game record the tests play on (static: it holds two positions).
inline Game& testGame() {
    static Game record;
    return record;
}
inline Game& game = testGame();

class GamePositionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { buildAttackTables(); }

    void SetUp() override {
        newGame(game.position);
        game.state.playing = 1;
        game.state.forceMode = 0;
        game.state.analyzeMode = 0;
    }

    // Sets the game position from a whole FEN line; fails the test when the
    // FEN is refused.
    static void setUpFen(const std::string& fen) {
        ASSERT_EQ(setupFromFenLine(game.position, fen.c_str()), 0) << fen;
    }
};
