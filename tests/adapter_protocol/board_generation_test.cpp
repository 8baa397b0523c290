// The adapter board's legal move generator: move counts of known positions
// and the exact order in which moves come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"

namespace {

long long perft(const AdapterBoard& board, int depth) {
    MoveList list;
    generateLegalMoves(board, list);
    if (depth == 1) return list.count;
    long long nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        AdapterBoard after(board);
        MoveRecord move = list.moves[i];
        makeBoardMove(after, move);
        nodes += perft(after, depth - 1);
    }
    return nodes;
}

std::vector<std::string> movesOf(const std::string& fen) {
    AdapterBoard board;
    readFen(board, fen);
    MoveList list;
    generateLegalMoves(board, list);
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) texts.push_back(writeCoordinate(list.moves[i]));
    return texts;
}

struct PerftCase {
    const char* fen;
    int depth;
    long long nodes;
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsLegalMoveTrees) {
    AdapterBoard board;
    readFen(board, GetParam().fen);
    EXPECT_EQ(perft(board, GetParam().depth), GetParam().nodes) << GetParam().fen;
}

INSTANTIATE_TEST_SUITE_P(
    KnownPositions, PerftTest,
    ::testing::Values(
        PerftCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, 20},
        PerftCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2, 400},
        PerftCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
        // Castling both ways, pins, en passant and promotions.
        PerftCase{"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1, 48},
        PerftCase{"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
        PerftCase{"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
        // En passant that would expose the king along the rank.
        PerftCase{"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3, 2812},
        // Promotions with capture, castling rights lost by captured rooks.
        PerftCase{"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
        PerftCase{"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2, 1486}));

TEST(MoveOrderTest, InitialPositionScansSquaresUpwardAndKnightOffsetsInOrder) {
    const std::vector<std::string> expected = {
        "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
        "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(movesOf(InitialFen), expected);
}

TEST(MoveOrderTest, PawnStepThenPromotionsThenLowerAndHigherCaptures) {
    // c7 pawn: step with the four promotions Q R B N, then b8 captures, then
    // d8 captures. King a8 comes later: b7 is covered by the d8 knight, so
    // it is removed and replaced by the last move (a7).
    const std::vector<std::string> expected = {"c7c8q", "c7c8r", "c7c8b", "c7c8n", "c7b8q",
                                               "c7b8r", "c7b8b", "c7b8n", "c7d8q", "c7d8r",
                                               "c7d8b", "c7d8n", "a8b8",  "a8a7"};
    EXPECT_EQ(movesOf("Kn1n4/2P5/8/8/8/8/8/7k w - -"), expected);
}

TEST(MoveOrderTest, IllegalMoveIsReplacedByTheLastOfTheList) {
    // Pseudo-legal king moves: d1 e1xd2 e2 f2 f1 (in offset order -1 15 16 17 1).
    // d1 is attacked and takes f1's place; e2 and f2 are attacked and dropped.
    EXPECT_EQ(movesOf("4k3/8/8/8/8/8/3r4/4K3 w - -"), (std::vector<std::string>{"e1f1", "e1d2"}));
}

TEST(MoveOrderTest, EnPassantComesAsTheDiagonalCapture) {
    const std::vector<std::string> pawnMoves = {"e5e6", "e5d6"};
    std::vector<std::string> all = movesOf("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    std::vector<std::string> ofPawn;
    for (const std::string& move : all) {
        if (move.rfind("e5", 0) == 0) ofPawn.push_back(move);
    }
    EXPECT_EQ(ofPawn, pawnMoves);

    AdapterBoard board;
    readFen(board, "4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    MoveRecord capture = readMoveText(board, "e5d6");
    ASSERT_EQ(capture.status, MoveTextRead);
    EXPECT_EQ(capture.flags, MovePawn | MoveCapture | MoveEnPassant);
    EXPECT_EQ(capture.captured, BlackPawn);
    ASSERT_TRUE(applyBoardMove(board, capture));
    EXPECT_EQ(writeFen(board), "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1");
}

TEST(MoveOrderTest, StaleEnPassantSquareGivesNoCapture) {
    // The FEN names d6, but no Black pawn stands on d5 to be taken.
    EXPECT_EQ(movesOf("4k3/8/8/4P3/8/8/8/4K3 w - d6").size(), 5u + 1u);
}

struct CastlingCase {
    const char* name;
    const char* fen;
    bool kingSideLegal;
    bool queenSideLegal;
};

class CastlingTest : public ::testing::TestWithParam<CastlingCase> {};

TEST_P(CastlingTest, CastlingNeedsRightsPiecesAndSafeSquares) {
    const std::vector<std::string> moves = movesOf(GetParam().fen);
    auto has = [&](const char* move) {
        for (const std::string& m : moves) {
            if (m == move) return true;
        }
        return false;
    };
    EXPECT_EQ(has("e1g1"), GetParam().kingSideLegal);
    EXPECT_EQ(has("e1c1"), GetParam().queenSideLegal);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CastlingTest,
    ::testing::Values(
        CastlingCase{"Free", "4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
        CastlingCase{"NoRights", "4k3/8/8/8/8/8/8/R3K2R w - -", false, false},
        CastlingCase{"InCheck", "4k3/8/8/8/8/8/4r3/R3K2R w KQ -", false, false},
        CastlingCase{"ThroughAttackedSquare", "4k3/8/8/8/8/8/3r1r2/R3K2R w KQ -", false, false},
        // Landing on an attacked square is illegal like any move into check.
        CastlingCase{"IntoCheck", "4k3/8/8/8/8/8/2r3r1/R3K2R w KQ -", false, false},
        // b1 may be attacked: the king does not pass it.
        CastlingCase{"QueenSideB1Attacked", "4k3/8/8/8/8/8/1r6/R3K2R w KQ -", true, true},
        CastlingCase{"Blocked", "4k3/8/8/8/8/8/8/RN2K1NR w KQ -", false, false},
        // Rights given without the rooks in their corners produce no castling.
        CastlingCase{"RightsWithoutRooks", "4k3/8/8/8/8/8/8/4K3 w KQ -", false, false}),
    [](const ::testing::TestParamInfo<CastlingCase>& p) { return std::string(p.param.name); });

TEST(ApplyBoardMoveTest, RejectsIllegalMoveAndLeavesBoardUnchanged) {
    AdapterBoard board;
    readFen(board, "4k3/8/8/8/8/8/3r4/4K3 w - -");
    AdapterBoard before(board);
    MoveRecord intoCheck;
    intoCheck.from = squareAt(4, 0);
    intoCheck.to = squareAt(4, 1);
    EXPECT_FALSE(applyBoardMove(board, intoCheck));
    EXPECT_EQ(board.compare(before), 0);

    MoveRecord capture;
    capture.from = squareAt(4, 0);
    capture.to = squareAt(3, 1);
    ASSERT_TRUE(applyBoardMove(board, capture));
    EXPECT_EQ(capture.captured, BlackRook);
    EXPECT_EQ(capture.flags, MoveCapture);
    EXPECT_NE(board.compare(before), 0);
}

TEST(ApplyBoardMoveTest, KingAndCornerMovesClearCastlingRights) {
    AdapterBoard board;
    readFen(board, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    MoveRecord rookTakesRook = readMoveText(board, "a1a8");
    ASSERT_TRUE(applyBoardMove(board, rookTakesRook));
    EXPECT_EQ(board.castling, WhiteKingSide | BlackKingSide);
    MoveRecord kingMove = readMoveText(board, "e8d7");
    ASSERT_TRUE(applyBoardMove(board, kingMove));
    EXPECT_EQ(board.castling, WhiteKingSide);
    EXPECT_EQ(kingMove.castlingBefore, WhiteKingSide | BlackKingSide);
}

}  // namespace
