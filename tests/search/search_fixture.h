// Shared fixture of the search tests: the engine's tables built once, a
// 16 MiB transposition table, and a clean engine state and game before every
// test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/engine_state.h"
#include "position/position.h"
#include "position/types.h"

class SearchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Sets up the game position from a whole FEN line; the transposition
    // table is emptied as "setboard" does.
    void setGame(const char* fen);
    // Plays moves given in coordinate text on the game position.
    void playGame(std::initializer_list<const char*> moves);
    // The move named by coordinate text in the game position.
    Move gameMove(const char* text);
    // Coordinate text of a move.
    static std::string text(Move move);
};

// Output printed by the statement, captured from standard output.
template <typename Statement>
std::string capturedOutput(Statement statement) {
    ::testing::internal::CaptureStdout();
    statement();
    return ::testing::internal::GetCapturedStdout();
}
