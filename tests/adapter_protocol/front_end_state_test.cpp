// The interface's side inside the test's process: the "position" command,
// the request a "ponderhit" hands on, and the adapter's own answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_notation.h"
#include "session_fixture.h"

namespace {

class FrontEndStateTest : public SessionTest {
  protected:
    Lines guiMoves() const {
        Lines moves;
        for (int i = 0; i < game_.filled(); ++i) moves.push_back(writeCoordinate(game_.moves[i]));
        return moves;
    }
};

struct PositionCase {
    const char* command;
    const char* startFen;
    Lines moves;
    const char* refused;  // the move text that ended the list, or ""
};

class PositionCommandTest : public FrontEndStateTest,
                            public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionCommandTest, RecordsStartAndLegalMoves) {
    EXPECT_EQ(readPositionCommand(GetParam().command, game_), GetParam().refused);
    EXPECT_EQ(writeFen(game_.start), GetParam().startFen);
    EXPECT_EQ(guiMoves(), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PositionCommandTest,
    ::testing::Values(
        PositionCase{"position startpos",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                     {},
                     ""},
        // A move that is not a legal move in coordinate notation ends the
        // list: the moves after it would be read on another position.
        PositionCase{"position startpos moves e2e4 e2e5 e7e5",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                     {"e2e4"},
                     "e2e5"},
        // Malformed texts the move reader would take for other moves: a
        // square off the board, the null move (castling to the reader),
        // algebraic notation.
        PositionCase{"position startpos moves e2e4 h9h9 e7e5",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                     {"e2e4"},
                     "h9h9"},
        PositionCase{"position fen 4k3/8/8/8/8/8/8/R3K2R w KQ - moves 0000 e1g1",
                     "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
                     {},
                     "0000"},
        PositionCase{"position startpos moves e2e4 e7e5 Nf3",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                     {"e2e4", "e7e5"},
                     "Nf3"},
        // A promotion without its piece is a queen's.
        PositionCase{"position fen 8/P6k/8/8/8/8/8/K7 w - - moves a7a8 h7g6 a8b8",
                     "8/P6k/8/8/8/8/8/K7 w - - 0 1",
                     {"a7a8q", "h7g6", "a8b8"},
                     ""},
        // Placement and side only: no castling rights, no en-passant square.
        PositionCase{
            "position fen 4k3/8/8/8/8/8/8/R3K2R w", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {}, ""},
        PositionCase{"position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 "
                     "moves g1f3",
                     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 1",
                     {"g1f3"},
                     ""},
        // A castling field that is none is not taken, nor anything after it.
        PositionCase{"position fen 8/8/8/8/8/8/8/K6k b x3 - 0 1 moves h1g1",
                     "8/8/8/8/8/8/8/K6k b - - 0 1",
                     {"h1g1"},
                     ""},
        // Without "startpos" or "fen" the start is an empty board.
        PositionCase{"position moves e2e4", "8/8/8/8/8/8/8/8 w - - 0 1", {}, "e2e4"}));

// "ponderhit" hands on the "go ponder" as an ordinary search: the own clock,
// the limits and the increments as they were, the opponent's clock less the
// time spent pondering.
TEST_F(FrontEndStateTest, PonderhitCarriesOwnClockAndRunDownOpponentClock) {
    position("position startpos moves e2e4 e7e5");  // White to move
    go("go ponder wtime 5000 btime 60000 winc 100 binc 200 movestogo 10 depth 7");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    EXPECT_EQ(takeEngine(), Lines{});  // the engine ponders by itself
    clock_.advance(1500);
    const SearchRequest request = translation_.ponderHitRequest();
    EXPECT_FALSE(request.ponder);
    EXPECT_EQ(request.ownTimeMs, 5000);
    EXPECT_EQ(request.oppTimeMs, 58500);
    EXPECT_EQ(request.ownIncrementMs, 100);
    EXPECT_EQ(request.movesToGo, 10);
    EXPECT_EQ(request.depth, 7);

    // Without clocks none are handed on.
    go("go ponder");
    EXPECT_EQ(translation_.ponderHitRequest().ownTimeMs, -1);
    EXPECT_EQ(translation_.ponderHitRequest().oppTimeMs, -1);
}

struct FallbackCase {
    const char* name;
    const char* position;
    const char* variation;  // the engine's last variation, or ""
    const char* expected;
};

class FallbackBestmoveTest : public FrontEndStateTest,
                             public ::testing::WithParamInterface<FallbackCase> {};

// The engine never answers a "stop": the adapter answers for it once the
// grace time is up, with the first move of the engine's last variation when
// it is legal, and sets the engine's game up anew.
TEST_P(FallbackBestmoveTest, PrefersTheVariationsFirstMove) {
    const FallbackCase& c = GetParam();
    position(c.position);
    go("go wtime 60000 btime 60000");
    EXPECT_EQ(takeSent(), Lines{"info depth 1"});
    if (*c.variation != '\0') {
        engine(std::string("3 10 5 100 ") + c.variation);
        takeSent();
    }
    takeEngine();
    session_.stop();
    EXPECT_EQ(takeEngine(), Lines{"?"});
    pass(EngineSession::StopGraceMs - 1);
    EXPECT_EQ(takeSent(), Lines{});
    pass(1);
    EXPECT_EQ(takeSent(), Lines{std::string("bestmove ") + c.expected});
    EXPECT_EQ(takeEngine(), Lines{"new"});
    EXPECT_EQ(session_.state(), SearchState::Idle);
    EXPECT_EQ(session_.engineGame().filled(), 0);
    // The engine's late move is not passed on.
    engine("move a2a3");
    EXPECT_EQ(takeSent(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FallbackBestmoveTest,
    ::testing::Values(FallbackCase{"BestMove", "position startpos", "d2d4 d7d5", "d2d4"},
                      FallbackCase{"FirstLegalMove", "position startpos", "", "b1a3"},
                      FallbackCase{"NothingReadable", "position startpos moves e2e4", "e7e9",
                                   "a7a6"}),
    [](const ::testing::TestParamInfo<FallbackCase>& p) { return std::string(p.param.name); });

// Mate or stalemate on the interface's board: nothing to search, the UCI
// null move at once.
TEST_F(FrontEndStateTest, NoLegalMoveIsAnsweredAtOnce) {
    position("position fen 7k/6Q1/6K1/8/8/8/8/8 b - -");
    go("go wtime 1000 btime 1000");
    EXPECT_EQ(takeSent(), (Lines{"info depth 1", "bestmove 0000"}));
    EXPECT_EQ(takeEngine(), Lines{});
}

}  // namespace
