// The engine's own move in-process: the search on the game record, its
// report and the node total.
#include "driver/engine_move.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "position_fixture.h"
#include "search/transposition_table.h"

namespace {

using EngineMoveTest = GamePositionTest;

TEST_F(EngineMoveTest, NodeTotalPassesTheThirtyTwoBitRange) {
    nowMs();
    ::testing::internal::CaptureStdout();
    if (ttTable[White] == nullptr) ttAllocate(MinimumTableBytes);
    game.state.depthLimit = 3;
    game.state.totalNodes = INT32_MAX - 5;
    const SearchResult result = searchGameMove(game);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.searched);
    EXPECT_NE(output.find("Found move: "), std::string::npos) << output;
    EXPECT_GT(game.search.stats.nodeCount, 5);
    EXPECT_EQ(game.state.totalNodes, std::int64_t{INT32_MAX} - 5 + game.search.stats.nodeCount);
}

}  // namespace
