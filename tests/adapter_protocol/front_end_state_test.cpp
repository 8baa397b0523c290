// The UCI front end inside the test's own process: what "position"
// records, the "go" built for a ponder hit, and the adapter's own
// "bestmove".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_state_fixture.h"
#include "board/fen.h"
#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/adapter_state.h"
#include "uci/interface_commands.h"
#include "uci/ponderhit_command.h"
#include "uci/position_command.h"
#include "xboard/remembered_moves.h"

namespace {

class FrontEndStateTest : public AdapterStateTest {
  protected:
    static Lines guiMoves() {
        Lines moves;
        for (int i = 0; i < guiGame.filled(); ++i)
            moves.push_back(writeCoordinate(guiGame.moves[i]));
        return moves;
    }
};

struct PositionCase {
    const char* command;
    const char* startFen;
    Lines moves;
};

class PositionCommandTest : public FrontEndStateTest,
                            public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionCommandTest, RecordsStartAndLegalMoves) {
    handlePositionCommand(GetParam().command);
    EXPECT_EQ(writeFen(guiGame.start), GetParam().startFen);
    EXPECT_EQ(guiMoves(), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PositionCommandTest,
    ::testing::Values(
        PositionCase{
            "position startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}},
        // An illegal move in the middle is skipped; the rest is played from
        // the board without it, in either notation.
        PositionCase{"position startpos moves e2e4 e2e5 e7e5 Nf3 O-O",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                     {"e2e4", "e7e5", "g1f3"}},
        // Placement and side only: no castling rights, no en-passant square.
        PositionCase{"position fen 4k3/8/8/8/8/8/8/R3K2R w", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {}},
        PositionCase{"position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 "
                     "moves g1f3",
                     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 1",
                     {"g1f3"}},
        // A castling field that is none is not taken, nor anything after it.
        PositionCase{"position fen 8/8/8/8/8/8/8/K6k b x3 - 0 1 moves h1g1",
                     "8/8/8/8/8/8/8/K6k b - - 0 1",
                     {"h1g1"}},
        // Without "startpos" or "fen" the start is an empty board.
        PositionCase{"position moves e2e4", "8/8/8/8/8/8/8/8 w - - 0 1", {}}));

TEST_F(FrontEndStateTest, PonderhitCarriesOwnClockAndRunDownOpponentClock) {
    handlePositionCommand("position startpos moves e2e4");  // Black to move
    adapterState.ponderMovesToGo = 10;
    adapterState.goDepthLimit = 7;
    adapterState.ownTimeMs = 5000;
    adapterState.ponderClock.restart(60000);

    const std::string line = ponderhitGoLine();
    const std::string head = "go movestogo 10 depth 7 btime 5000 wtime ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    const int left = std::stoi(line.substr(head.size()));
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 60000);
    EXPECT_EQ(adapterState.ponderMovesToGo, -1);
    EXPECT_EQ(adapterState.ponderClock.remaining(), 0u);

    // Without a clock from the ponder "go" no clock is handed on.
    adapterState.ownTimeMs = -1;
    adapterState.goDepthLimit = -1;
    EXPECT_EQ(ponderhitGoLine(), "go");
}

struct FallbackCase {
    const char* name;
    const char* position;
    const char* savedBest;  // coordinate texts read on the position, or ""
    const char* savedPonder;
    const char* expected;
};

class FallbackBestmoveTest : public FrontEndStateTest,
                             public ::testing::WithParamInterface<FallbackCase> {};

// "stop" while no search runs: the adapter answers with a move of its own.
TEST_P(FallbackBestmoveTest, PrefersTheRememberedMovesWhenLegal) {
    const FallbackCase& c = GetParam();
    handlePositionCommand(c.position);
    AdapterBoard board;
    boardAfterGame(guiGame, board);
    // The remembered moves as a variation would leave them; one that is
    // not legal here is put together by hand.
    auto remembered = [&](const char* text) {
        MoveRecord move = readMoveText(board, text);
        if (move.empty() && *text != '\0') {
            move.from = squareAt(text[0] - 'a', text[1] - '1');
            move.to = squareAt(text[2] - 'a', text[3] - '1');
        }
        return move;
    };
    rememberedMoves.savedBestMove = remembered(c.savedBest);
    rememberedMoves.savedPonderMove = remembered(c.savedPonder);
    handleInterfaceLine("stop");
    EXPECT_EQ(sent_, Lines{std::string("bestmove ") + c.expected});
    EXPECT_EQ(adapterState.searchState.load(), SearchState::Idle);
    EXPECT_TRUE(adapterState.outputSuppressed.load());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FallbackBestmoveTest,
    ::testing::Values(
        FallbackCase{"BestMove", "position startpos", "d2d4", "g1f3", "d2d4"},
        FallbackCase{"PonderMoveWhenBestIsIllegal", "position startpos", "e7e5", "g1f3", "g1f3"},
        FallbackCase{"FirstLegalMove", "position startpos", "e7e5", "d7d5", "b1a3"},
        FallbackCase{"NothingRemembered", "position startpos moves e2e4", "", "", "a7a6"},
        // Mated: the program's fixed answer.
        FallbackCase{"NoLegalMove", "position fen 7k/6Q1/6K1/8/8/8/8/8 b - -", "", "", "e2e4"}),
    [](const ::testing::TestParamInfo<FallbackCase>& p) { return std::string(p.param.name); });

}  // namespace
