// The perft suite through all three counting paths, and whole trees walked with
// a from-scratch check and a bit-for-bit restore check after every move.
#include "position/perft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "position/consistency.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "test_fixture.h"

namespace {

struct DepthCount {
    int32_t depth;
    uint64_t count;
};
struct EpdLine {
    std::string fen;
    std::vector<DepthCount> counts;
};

std::vector<EpdLine> readSuite() {
    std::vector<EpdLine> lines;
    std::ifstream file(std::string(TEST_DATA_DIR) + "/perft.epd");
    std::string text;
    while (std::getline(file, text)) {
        if (text.empty()) continue;
        EpdLine line;
        size_t at = text.find(';');
        line.fen = text.substr(0, at);
        for (; at != std::string::npos; at = text.find(';', at + 1)) {
            const char* field = text.c_str() + at + 1;
            while (*field == ' ') ++field;
            char* end = nullptr;
            long depth = std::strtol(field + 1, &end, 10);
            line.counts.push_back({static_cast<int32_t>(depth), std::strtoull(end, nullptr, 10)});
        }
        lines.push_back(line);
    }
    return lines;
}

#if defined(SANITIZED_BUILD) || !defined(NDEBUG)
// Sanitizer and debug builds (the latter check the whole position after
// every make and unmake) skip the big trees.
constexpr uint64_t MaxLeaves = 40000;
#else
constexpr uint64_t MaxLeaves = ~uint64_t{0};
#endif

TEST(PerftSuite, EveryDepthMatchesByEveryCountingPath) {
    buildTablesOnce();
    const std::vector<EpdLine> suite = readSuite();
    ASSERT_EQ(suite.size(), 20u);
    Position& position = secondPosition();
    for (const EpdLine& line : suite) {
        ASSERT_EQ(setupFromFenLine(position, line.fen.c_str()), 0) << line.fen;
        for (const DepthCount& expected : line.counts) {
            if (expected.count > MaxLeaves) continue;
            EXPECT_EQ(perftLegal(position, expected.depth), expected.count)
                << line.fen << " depth " << expected.depth;
            EXPECT_EQ(perftStaged(position, expected.depth), expected.count)
                << line.fen << " depth " << expected.depth << " (staged)";
            EXPECT_EQ(perftBulk(position, expected.depth), expected.count)
                << line.fen << " depth " << expected.depth << " (bulk)";
        }
    }
}

// Everything but the history slots of the freed ply.
void expectRestored(const Position& before, const Position& after, int32_t freedPly, Move move) {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    ASSERT_TRUE(same(before.board, after.board)) << std::hex << move;
    ASSERT_TRUE(same(before.byColour, after.byColour)) << std::hex << move;
    ASSERT_TRUE(same(before.byType, after.byType)) << std::hex << move;
    ASSERT_EQ(before.occupiedRot90, after.occupiedRot90);
    ASSERT_EQ(before.occupiedDiagA, after.occupiedDiagA);
    ASSERT_EQ(before.occupiedDiagB, after.occupiedDiagB);
    ASSERT_TRUE(same(before.kingSquare, after.kingSquare));
    ASSERT_EQ(before.countLevel, after.countLevel);
    ASSERT_TRUE(same(attackCounts(before), attackCounts(after))) << std::hex << move;
    ASSERT_TRUE(same(before.castleRights, after.castleRights));
    ASSERT_EQ(before.epSquare, after.epSquare);
    ASSERT_EQ(before.sideToMove, after.sideToMove);
    ASSERT_EQ(before.computerSide, after.computerSide);
    ASSERT_EQ(before.ply, after.ply);
    ASSERT_EQ(before.ttAge, after.ttAge);
    ASSERT_EQ(before.hashKey, after.hashKey);
    ASSERT_TRUE(same(before.material, after.material));
    ASSERT_EQ(before.pstScore, after.pstScore);
    for (int32_t i = 0; i < HistoryCapacity; ++i) {
        if (i == freedPly) continue;
        ASSERT_EQ(before.fromAttacks[i], after.fromAttacks[i]) << i;
        ASSERT_EQ(before.gainedAttacks[i], after.gainedAttacks[i]) << i;
        ASSERT_EQ(before.movesPlayed[i], after.movesPlayed[i]) << i;
        ASSERT_TRUE(same(before.undo[i], after.undo[i])) << i;
        ASSERT_EQ(before.inCheck[i], after.inCheck[i]) << i;
    }
}

// Walks the tree; after every make the position must pass the from-scratch
// check, the key must follow from the board change and pstScore from the
// piece-square sums. Returns the leaves and counts the pstScore checks made.
uint64_t checkedWalk(Position& position, int32_t depth, uint64_t& pstChecks) {
    if (depth == 0) return 1;
    Move moves[MoveListSlots + 2];
    const int32_t count = legalMoves(position, moves);
    uint64_t leaves = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ChangeSnapshot before = takeChangeSnapshot(position);
        EXPECT_EQ(makeMove(position, moves[i]), 0);
        const char* fault = findInconsistency(position);
        const char* keyFault = findKeyTransitionError(before, position);
        if (!fault && !keyFault) {
            if (pstTransitionCheckable(before, position, moves[i])) ++pstChecks;
            fault = findPstTransitionError(before, position, moves[i]);
        }
        if (fault || keyFault) {
            ADD_FAILURE() << (fault ? fault : keyFault) << " after move " << std::hex << moves[i];
            unmakeMove(position);
            return leaves;
        }
        leaves += checkedWalk(position, depth - 1, pstChecks);
        unmakeMove(position);
    }
    return leaves;
}

TEST(PerftSuite, TreesStayConsistentAfterEveryMove) {
    buildTablesOnce();
    Position& position = secondPosition();
    uint64_t pstChecks = 0, leaves = 0;
    for (const EpdLine& line : readSuite()) {
        ASSERT_EQ(setupFromFenLine(position, line.fen.c_str()), 0) << line.fen;
        // The deepest listed depth with at most a few thousand leaves.
        DepthCount chosen = line.counts.front();
        for (const DepthCount& c : line.counts)
            if (c.count <= 12000) chosen = c;
        EXPECT_EQ(checkedWalk(position, chosen.depth, pstChecks), chosen.count) << line.fen;
        leaves += chosen.count;
    }
    // Most moves keep one phase: the pstScore check must not silently vanish.
    EXPECT_GT(pstChecks, leaves / 2);
}

// Make then unmake restores every field but the freed ply's slots, for
// every legal move two plies deep in each suite position.
TEST(PerftSuite, UnmakeRestoresThePositionBitForBit) {
    buildTablesOnce();
    static Position before;  // the copy lives outside the engine's two records
    Position& position = secondPosition();
    for (const EpdLine& line : readSuite()) {
        ASSERT_EQ(setupFromFenLine(position, line.fen.c_str()), 0) << line.fen;
        Move first[MoveListSlots + 2];
        const int32_t count = legalMoves(position, first);
        for (int32_t i = 0; i <= count; ++i) {
            if (i < count) {
                ASSERT_EQ(makeMove(position, first[i]), 0);
            }
            Move replies[MoveListSlots + 2];
            const int32_t replyCount = legalMoves(position, replies);
            for (int32_t j = 0; j < replyCount; ++j) {
                std::memcpy(&before, &position, sizeof before);
                ASSERT_EQ(makeMove(position, replies[j]), 0);
                unmakeMove(position);
                expectRestored(before, position, position.ply, replies[j]);
                if (HasFatalFailure()) return;
            }
            if (i < count) unmakeMove(position);
        }
    }
}

}  // namespace
