// Shared fixture of the search tests: the engine's tables built once, a
// 16 MiB transposition table, and a clean game, search and limits before
// every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "position/position.h"
#include "position/types.h"
#include "search/search.h"

class SearchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The game the tests search, and the search with the limits it is
    // handed (think copies them into search.limits, so they are one record).
    Position& gamePosition = gameRecord();
    Search& search = searchRecord();
    SearchLimits& limits = search.limits;
    // What the driver does around think: the report (not in force mode or
    // analysis), in ICS mode with the whisper, and the decided-game marker.
    bool reportSearch = true;
    bool icsMode = false;
    int32_t decisivePly = 0;
    // Calls of the input hook the search was handed.
    int32_t inputPolls = 0;

    // think on the game under limits, then what the driver does after it.
    Move runThink();

    // Sets up the game position from a whole FEN line; the transposition
    // table is emptied as "setboard" does.
    void setGame(const char* fen);
    // Plays moves given in coordinate text on the game position.
    void playGame(std::initializer_list<const char*> moves);
    // The move named by coordinate text in the game position.
    Move gameMove(const char* text);
    // Coordinate text of a move.
    static std::string text(Move move);

  private:
    // The records are large: one static instance each.
    static Position& gameRecord();
    static Search& searchRecord();
};

// Output printed by the statement, captured from standard output.
template <typename Statement>
std::string capturedOutput(Statement statement) {
    ::testing::internal::CaptureStdout();
    statement();
    return ::testing::internal::GetCapturedStdout();
}
