// Tests of the whole static evaluation: the symmetric start, worked examples
// added up by hand, and the colour mirror of varied positions.
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "eval/pawn_structure.h"
#include "eval_fixtures.h"
#include "position/make_move.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

TEST(Evaluate, InitialPositionScoresZeroForEitherSide) {
    auto position = std::make_unique<Position>();
    newGame(*position);
    EXPECT_EQ(0, evaluate(*position));
    passTurn(*position);
    EXPECT_EQ(0, evaluate(*position));

    // The same placement from a FEN line (material summed as 3940).
    EXPECT_EQ(
        0, evaluate(positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")));
    EXPECT_EQ(
        0, evaluate(positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")));
}

struct WorkedExample {
    const char* name;
    const char* fen;
    int expected;  // for the side to move
};

class EvaluateWorkedExample : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(EvaluateWorkedExample, MatchesTheSumWorkedOutByHand) {
    EXPECT_EQ(GetParam().expected, evaluate(positionFromFen(GetParam().fen)));
}

// The colour mirror moves every term to the other side (white's king safety
// becomes black's, weighed by the other side's material): the same sum.
TEST_P(EvaluateWorkedExample, MirroredScoresTheSameSum) {
    const std::string mirrored = mirrorFen(GetParam().fen);
    EXPECT_EQ(GetParam().expected, evaluate(positionFromFen(mirrored))) << mirrored;
}

INSTANTIATE_TEST_SUITE_P(
    HandSums, EvaluateWorkedExample,
    ::testing::Values(
        // Kings a1, h8 and a white pawn on e5. Material 100 (phase 0: endgame
        // tables): king a1 -20, pawn e5 +16, black king h8 -20, so pstScore
        // +16. Passed pawn on the fifth rank with a free path: 32 + 16. The
        // pawn attacks d6 and f6: centre 2 to 0, doubled 4. No king safety
        // (neither side has more than 1600). 100 + 16 + 48 + 4 = 168.
        WorkedExample{"lonePassedPawnWhiteToMove", "7k/8/8/4P3/8/8/8/K7 w - - 0 1", 168},
        WorkedExample{"lonePassedPawnBlackToMove", "7k/8/8/4P3/8/8/8/K7 b - - 0 1", -168},
        // White Kg1 with pawns f2, g2, h2 against Qa8, Kb8, Ra7, Rb7.
        // Material 300 - 1900 = -1600; phase (2200 / 1024) 2.
        // pstScore: white king g1 -7, pawns 0; black queen a8 -5, king b8 -7,
        // rooks a7 and b7 +21 each: -7 - 30 = -37.
        // Pawns: three passed, supported pawns on the second rank with free
        // paths: 3 * (8 + 4 + 28) = 120. Centre: white attacks e3 and f3
        // (2), black nothing: +4. White king safety: empty zone, key pawn
        // g2, three shield pawns: -12 + 9 = -3, weighed by
        // (1900 - 1200) / 200 = 3: -9. Black king: white has 300, none.
        // -1600 - 37 + 120 + 4 - 9 = -1522.
        WorkedExample{"shieldedKingWhiteToMove", "qk6/rr6/8/8/8/8/5PPP/6K1 w - - 0 1", -1522},
        WorkedExample{"shieldedKingBlackToMove", "qk6/rr6/8/8/8/8/5PPP/6K1 b - - 0 1", 1522}),
    CaseName());

// Positions of every kind: openings, castled kings on either wing, passed and
// weak pawns, attacked kings, promoted pieces, bare endings.
const char* const VariedPositions[] = {
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "2kr3r/ppp2ppp/2n1bn2/2bqp3/8/2NP1NP1/PPPBPPBP/R2Q1RK1 b - - 5 10",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "1k1r3r/ppq2ppp/2n1b3/3pP3/3P4/P1PB1N2/2Q2PPP/R4RK1 b - - 2 18",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/3k4/3p4/3P4/4K3/8/8 b - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    "3k4/8/8/qqq5/8/5QQQ/8/3K4 w - - 0 1",
    // Material far beyond a full army: the phase is held at the table's last.
    "qqqqkqq1/qqqqqqq1/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
    "2r2rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/2R2RK1 w - - 0 1",
};

class EvaluateMirror : public ::testing::TestWithParam<const char*> {};

TEST_P(EvaluateMirror, MirroredPositionScoresTheSameForItsSideToMove) {
    const std::string fen = GetParam();
    const std::string mirrored = mirrorFen(fen);
    const Position& original = positionFromFen(fen, 0);
    const Position& mirror = positionFromFen(mirrored, 1);
    EXPECT_EQ(evaluate(original), evaluate(mirror)) << fen << " against " << mirrored;
    EXPECT_EQ(pawnStructure(original), -pawnStructure(mirror)) << fen << " against " << mirrored;
}

INSTANTIATE_TEST_SUITE_P(Varied, EvaluateMirror, ::testing::ValuesIn(VariedPositions));

TEST(EvaluateMirror, HelperMirrorsPlacementSideCastlingAndEnPassant) {
    EXPECT_EQ("rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1",
              mirrorFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ("4k2r/8/8/8/8/8/8/R3K3 b Qk - 3 9", mirrorFen("r3k3/8/8/8/8/8/8/4K2R w Kq - 3 9"));
}

TEST(Evaluate, SideToMoveOnlyFlipsTheSign) {
    int checked = 0;
    for (const char* fen : VariedPositions) {
        std::istringstream fields(fen);
        std::string placement, side, castling;
        fields >> placement >> side >> castling;
        // The en-passant square belongs to the original side to move: drop it.
        const std::string other = placement + (side == "w" ? " b " : " w ") + castling + " -";
        const int32_t score = evaluate(positionFromFen(fen, 0));
        // A FEN whose other side would stand in check is refused; skip it.
        auto probe = std::make_unique<Position>();
        if (setupFromFenLine(*probe, other.c_str()) != 0) continue;
        EXPECT_EQ(score, -evaluate(*probe)) << fen;
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
