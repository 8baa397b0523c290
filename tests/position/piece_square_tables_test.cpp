// Piece-square values by phase and colour, and the phase of a material sum.
#include "position/piece_square_tables.h"

#include <gtest/gtest.h>

#include "position/make_move.h"
#include "test_fixture.h"

namespace {

// Checks piece-square values by phase, the phase derived from material, and the zero score of
// mirrored positions. Phase 7 is the opening end and phase 0 the endgame end.
TEST(PieceSquareTablesTest, InterpolatesBetweenOpeningAndEndgame) {
    buildPieceSquareTables();
    // Black's squares mirror White's by rank, so g8 repeats g1. At phase 4 a linear blend of the
    // king's 8 and -14 is (4 * 8 - 3 * 14) / 7, about -1.4, expected as -1.
    struct Case {
        int32_t phase;
        Colour colour;
        PieceType kind;
        const char* square;
        int32_t value;
    } cases[] = {
        {7, White, King, "g1", 8},   {0, White, King, "g1", -14}, {4, White, King, "g1", -1},
        {7, Black, King, "g8", 8},   {0, Black, King, "g8", -14}, {7, White, Pawn, "d2", -5},
        {7, Black, Pawn, "d7", -5},  {0, White, Pawn, "a7", 40},  {7, White, Queen, "d1", -6},
        {0, Black, Queen, "e3", 22}, {0, White, Queen, "e6", 22}, {3, White, Rook, "a7", 28},
        {7, White, Bishop, "b2", 1}, {7, White, Bishop, "a1", 0}, {0, Black, Knight, "d4", 8},
        {7, White, Empty, "e4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pst(c.phase, c.colour, c.kind, sq(c.square)), c.value)
            << c.phase << " " << c.colour << " " << c.kind << " " << c.square;
}

// One phase step is 1024 of material, rounded down for positive sums: 7167 is one short of 7 *
// 1024 and gives 6.
TEST(PieceSquareTablesTest, PhaseStaysInsideTheTable) {
    EXPECT_EQ(phaseOfMaterial(7420), 7);
    EXPECT_EQ(phaseOfMaterial(7167), 6);
    EXPECT_EQ(phaseOfMaterial(1023), 0);
    EXPECT_EQ(phaseOfMaterial(-460), 0);
    EXPECT_EQ(phaseOfMaterial(1024), 1);
    EXPECT_EQ(phaseOfMaterial(2047), 1);
    // Below a whole step under 0 the quotient itself is negative.
    EXPECT_EQ(phaseOfMaterial(-1024), 0);
    EXPECT_EQ(phaseOfMaterial(-5000), 0);
    // Promotions can raise the material beyond a full army.
    EXPECT_EQ(phaseOfMaterial(20680), 7);
}

TEST(PieceSquareTablesTest, SymmetricPositionsScoreZero) {
    buildTablesOnce();
    newGame(firstPosition());
    EXPECT_EQ(pstScoreFromScratch(firstPosition()), 0);
    // The assertion must stop the test here: a refused setup would leave the new game's score in
    // place, and the next check would prove nothing.
    ASSERT_EQ(setupFromFenLine(firstPosition(), "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R w - -"), 0);
    EXPECT_EQ(firstPosition().pstScore, 0);
}

}  // namespace
