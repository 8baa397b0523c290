// The legal-move counter against the legal-move list: hand-made positions
// where pins, en passant and checks decide, and every node of small trees
// grown from the perft suite.
#include "position/legal_move_count.h"

#include <gtest/gtest.h>

#include <string>

#include "position/make_move.h"
#include "position/move_generation.h"
#include "test_fixture.h"

namespace {

class LegalMoveCountTest : public PositionTest {};

// The legal-move list's count, the oracle: it makes every move.
int32_t listCount(Position& position) {
    Move moves[MoveListSlots + 2];
    return legalMoves(position, moves);
}

TEST_F(LegalMoveCountTest, PinsEnPassantAndChecks) {
    struct Case {
        const char* fen;
        int32_t moves;
        const char* what;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 20, "initial position"},
        // The e5 pawn may not take d6 en passant: both pawns leave the rank
        // between the king on a5 and the rook on h5.
        {"8/8/8/KPpP3r/8/8/8/7k w - c6", 0, "en passant uncovering a rank"},
        {"8/8/8/K1pP3r/8/8/8/7k w - c6", 0, "en passant uncovering a rank, one pawn"},
        {"8/8/3k4/8/2Pp4/8/8/3K3B b - c3", 0, "en passant out of a diagonal pin"},
        {"4k3/8/8/8/1b6/8/3P4/4K3 w - -", 0, "pawn pinned on a diagonal, capture of the pinner"},
        {"4k3/8/8/8/8/2b5/3P4/4K3 w - -", 0, "pawn pinned next to the pinner"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - -", 0, "rook pinned on a file"},
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - -", 0, "pinned knight"},
        {"4k3/8/8/8/8/8/1q1Q2K1/8 w - -", 0, "queen pinned on a rank"},
        {"1r2k3/P7/8/8/8/8/8/K7 w - -", 0, "promotion with and without capture"},
        {"4k3/8/8/1b6/8/8/8/R3K2R w KQ -", 0, "castling through an attacked square"},
        {"4k3/8/8/8/8/8/8/R3K2r w Q -", 0, "in check by a rook on the rank"},
        {"4k3/8/8/8/8/5n2/8/4K2R w K -", 0, "in check by a knight"},
        {"4k3/8/8/8/1b6/8/4r3/4K3 w - -", 0, "double check"},
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3", 0, "en passant capturing the checker"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        const int32_t expected = c.moves ? c.moves : listCount(position);
        EXPECT_EQ(countLegalMoves(position), expected) << c.what << ": " << c.fen;
    }
}

// Compares the two counts at a node; counts the node.
int64_t compareCounts(Position& position) {
    EXPECT_EQ(countLegalMoves(position), listCount(position));
    return 1;
}

TEST_F(LegalMoveCountTest, EveryNodeOfTheSuiteTreesMatchesTheList) {
    int64_t nodes = 0;
    for (const std::string& fen : perftSuiteFens()) {
        setUp(fen.c_str());
        nodes += sumOverTree(position, 2, compareCounts);
        ASSERT_FALSE(HasFailure()) << "below " << fen;
    }
    EXPECT_GT(nodes, 10000);
}

}  // namespace
