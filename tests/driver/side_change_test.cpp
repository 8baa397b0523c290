// "white" and "black" change the side to move as a step of the game: take
// backs and a change back then restore the exact earlier position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/commands.h"
#include "position/consistency.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position_fixture.h"

namespace {

using SideChangeTest = GamePositionTest;

constexpr const char* Initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* InitialBlack = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";

struct SideChangeCase {
    const char* name;
    const char* start;  // the game's first position, set with "setboard"
    std::vector<std::string> commands;
    // The position the game must be in afterwards: moves played on the
    // position of expectedStart, with no change of side.
    const char* expectedStart;
    std::vector<std::string> expectedMoves;
};

const SideChangeCase sideChangeCases[] = {
    {"undo after a change takes back the move under it",
     Initial,
     {"force", "e2e4", "white", "undo"},
     Initial,
     {}},
    {"a change and a change back keep the double step's key",
     Initial,
     {"force", "e2e4", "c7c5", "black", "white"},
     Initial,
     {"e2e4", "c7c5"}},
    {"and the double step can then be taken back",
     Initial,
     {"force", "e2e4", "c7c5", "black", "white", "undo"},
     Initial,
     {"e2e4"}},
    {"a change back restores the en-passant right",
     "k7/8/4n3/3pP3/8/6q1/8/7K w - d6 0 1",
     {"black", "white"},
     "k7/8/4n3/3pP3/8/6q1/8/7K w - d6 0 1",
     {}},
    {"remove takes back two moves under changes",
     Initial,
     {"force", "e2e4", "e7e5", "black", "remove"},
     Initial,
     {}},
    {"a change with no move under it cannot be undone",
     Initial,
     {"force", "black", "undo"},
     InitialBlack,
     {}},
    {"a move after a change is taken back to the changed side",
     Initial,
     {"force", "black", "e7e5", "undo"},
     InitialBlack,
     {}},
};

void PrintTo(const SideChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class SideChange : public SideChangeTest, public ::testing::WithParamInterface<SideChangeCase> {};

TEST_P(SideChange, RestoresTheExactPosition) {
    const SideChangeCase& c = GetParam();
    ::testing::internal::CaptureStdout();
    executeCommand(game, (std::string("setboard ") + c.start).c_str());
    for (const auto& command : c.commands) executeCommand(game, command.c_str());
    ::testing::internal::GetCapturedStdout();

    static Position expected;
    ASSERT_EQ(setupFromFenLine(expected, c.expectedStart), 0);
    for (const auto& move : c.expectedMoves) makeMove(expected, parseMove(expected, move.c_str()));
    const Position& position = game.position;
    EXPECT_EQ(findInconsistency(position), nullptr);
    EXPECT_EQ(position.hashKey, expected.hashKey);
    EXPECT_EQ(position.sideToMove, expected.sideToMove);
    EXPECT_EQ(position.epSquare, expected.epSquare);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(position.castleRights[i], expected.castleRights[i]);
    for (Square s = 0; s < 64; ++s) ASSERT_EQ(position.board[s], expected.board[s]) << s;
    // The same legal moves, so a search finds what the position allows.
    Move moves[MoveListSlots + 1], expectedMoves[MoveListSlots + 1];
    EXPECT_EQ(legalMoves(game.position, moves), legalMoves(expected, expectedMoves));
}

INSTANTIATE_TEST_SUITE_P(Sequences, SideChange, ::testing::ValuesIn(sideChangeCases));

TEST_F(SideChangeTest, TheSideInCheckKeepsTheMove) {
    // Black in check: handing the move to white would let white take the
    // king. Refused, and nothing changes.
    ::testing::internal::CaptureStdout();
    executeCommand(game, "setboard 4k3/8/8/8/8/8/8/R3K2R b KQ - 0 1");
    executeCommand(game, "force");
    executeCommand(game, "e8d8");
    executeCommand(game, "a1a8");
    const HashKey key = game.position.hashKey;
    executeCommand(game, "white");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error (side to move in check): white\n");
    EXPECT_EQ(game.position.sideToMove, Black);
    EXPECT_EQ(game.position.hashKey, key);
    EXPECT_EQ(findInconsistency(game.position), nullptr);
}

TEST_F(SideChangeTest, ChangeWithNoMoveUnderItPrintsCannotUndo) {
    ::testing::internal::CaptureStdout();
    executeCommand(game, "new");
    executeCommand(game, "black");
    executeCommand(game, "undo");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Cannot undo move\n");
    EXPECT_EQ(game.position.computerSide, White);
}

}  // namespace
