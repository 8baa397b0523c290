// Fixture for tests that work on the engine's game position in this process:
// builds the start-up tables once and resets the game and the engine state
// before every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/engine_state.h"
#include "position/attack_tables.h"
#include "position/position.h"
#include "position/setup.h"

class GamePositionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { buildAttackTables(); }

    void SetUp() override {
        newGame(gamePosition);
        engineState.playing = 1;
        engineState.forceMode = 0;
        engineState.analyzeMode = 0;
    }

    // Sets the game position from a whole FEN line; fails the test when the
    // FEN is refused.
    static void setUpFen(const std::string& fen) {
        ASSERT_EQ(setupFromFenLine(gamePosition, fen.c_str()), 0) << fen;
    }
};
