// Attack tables, diagonal packings and the key generator.
#include "position/attack_tables.h"

#include <gtest/gtest.h>

#include "position/hash_keys.h"
#include "test_fixture.h"

namespace {

// The tables under test are globals, so SetUp has them built before each body reads them. The key
// generator test further down uses none of them and runs without the fixture.
class AttackTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { buildTablesOnce(); }
};

// Squares on one diagonal get consecutive bits: a5-d8 fills bits 6 to 9 of the first packing, so
// d8 has index 9 and start 6.
TEST_F(AttackTablesTest, DiagonalPackingsPlaceSquaresOnTheirBits) {
    struct Case {
        const char* square;
        int32_t a, aStart, b;
    } cases[] = {{"a1", 32, 32, 0},  {"b2", 33, 32, 4}, {"h8", 39, 32, 63}, {"b1", 25, 25, 1},
                 {"a5", 6, 6, 18},   {"d8", 9, 6, 57},  {"h1", 0, 0, 32},   {"a8", 63, 63, 39},
                 {"c3", 34, 32, 16}, {"a2", 40, 40, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(diagAIndex[sq(c.square)], c.a) << c.square;
        EXPECT_EQ(diagAStart[sq(c.square)], c.aStart) << c.square;
        EXPECT_EQ(diagBIndex[sq(c.square)], c.b) << c.square;
    }
    // The diagonal e1, d2, c3, b4, a5 climbs from its start, so c3 at 16 puts e1 at 14 and a5 at
    // 18, as the table above expects.
    EXPECT_EQ(diagBStart[sq("c3")], 14);
    // Each packing is a permutation of the 64 bits, each diagonal in one half.
    for (const int32_t* packing : {diagAIndex, diagBIndex}) {
        SquareSet seen = 0;
        for (Square s = 0; s < 64; ++s) seen |= SquareSet{1} << packing[s];
        // 64 squares set 64 bits only if no two share one; a duplicate would leave some bit clear.
        EXPECT_EQ(seen, ~SquareSet{0});
    }
    for (Square s = 0; s < 64; ++s) {
        // A start in the same 32-bit half as every square of its diagonal means that no diagonal
        // straddles bit 32.
        EXPECT_EQ(diagAStart[s] / 32, diagAIndex[s] / 32) << s;
        EXPECT_EQ(diagBStart[s] / 32, diagBIndex[s] / 32) << s;
    }
}

TEST_F(AttackTablesTest, SliderWindowsStopAtTheFirstBlocker) {
    // a5's diagonal a5-d8 starts at bit 6: window bit 1 is b6.
    EXPECT_EQ(diagAAttack[sq("a5")][0], squares({"b6", "c7", "d8"}));
    EXPECT_EQ(diagAAttack[sq("a5")][0x02], squares({"b6"}));
    // The diagonal has only four squares, so bits 4 to 7 belong to its neighbours and must not
    // matter: 0xF2 gives the same set as 0x02, and 0xF0 the same as an empty window. The blocker's
    // own square stays in the set.
    EXPECT_EQ(diagAAttack[sq("a5")][0xF2], squares({"b6"}));
    EXPECT_EQ(diagAAttack[sq("a5")][0xF0], squares({"b6", "c7", "d8"}));
    // The bit of the square itself is ignored.
    EXPECT_EQ(fileAttack[sq("d4")][0xFF ^ 0x08 ^ 0x08], squares({"d3", "d5"}));
    EXPECT_EQ(rankAttack[sq("a1")][0x00], squares({"b1", "c1", "d1", "e1", "f1", "g1", "h1"}));
    EXPECT_EQ(diagBAttack[sq("h1")][0x00], squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
}

// The compact tables the look-ups read give the full table's set for every
// window, whatever the window's end bits hold.
TEST_F(AttackTablesTest, CompactTablesAgreeWithTheFullOnes) {
    const struct {
        const SquareSet (*full)[256];
        const SquareSet (*inner)[64];
    } tables[] = {{fileAttack, fileAttackInner},
                  {rankAttack, rankAttackInner},
                  {diagAAttack, diagAAttackInner},
                  {diagBAttack, diagBAttackInner}};
    for (const auto& table : tables) {
        for (Square s = 0; s < 64; ++s) {
            // An occupied end square is reached just like an empty one, with nothing behind it, so
            // windows 0x00 and 0x81 must share a set. That is why 64 entries can stand for 256
            // windows.
            for (uint32_t window = 0; window < 256; ++window)
                ASSERT_EQ(table.inner[s][innerWindow(window)], table.full[s][window])
                    << s << " " << window;
        }
    }
}

TEST_F(AttackTablesTest, LookUpsReadTheRotatedSets) {
    Position& position = firstPosition();
    // A refused FEN leaves the earlier position in place, so the set-up is asserted before any
    // look-up.
    ASSERT_EQ(setupFromFenLine(position, "4k3/3p4/8/8/3R4/1p6/8/K2n4 w - -"), 0);
    EXPECT_EQ(fileAttacks(position, sq("d4")), squares({"d1", "d2", "d3", "d5", "d6", "d7"}));
    ASSERT_EQ(setupFromFenLine(position, "4k3/8/8/4p3/8/2B5/1p6/K7 w - -"), 0);
    // The king on a1 is hidden behind the pawn on b2, so it is missing from the set.
    EXPECT_EQ(diagAAttacks(position, sq("c3")), squares({"b2", "d4", "e5"}));
    EXPECT_EQ(diagBAttacks(position, sq("c3")), squares({"a5", "b4", "d2", "e1"}));
    EXPECT_EQ(rankAttacks(position, sq("c3")), squares({"a3", "b3", "d3", "e3", "f3", "g3", "h3"}));
}

TEST_F(AttackTablesTest, LineRelations) {
    // The set leaves out the first square and includes the second. The order of the indices
    // therefore matters.
    EXPECT_EQ(between[sq("e1")][sq("h4")], squares({"f2", "g3", "h4"}));
    // A knight's jump has no squares in between, yet the target itself is kept; a pair related by
    // neither line nor jump, such as a1 and b4, gives the empty set.
    EXPECT_EQ(between[sq("e1")][sq("f3")], squares({"f3"}));
    EXPECT_EQ(between[sq("a1")][sq("b4")], 0u);
    EXPECT_EQ(between[sq("e1")][sq("e1")], 0u);
    EXPECT_EQ(between[sq("a1")][sq("a8")], squares({"a2", "a3", "a4", "a5", "a6", "a7", "a8"}));
    EXPECT_EQ(beyond[sq("e1")][sq("e2")], squares({"e3", "e4", "e5", "e6", "e7", "e8"}));
    EXPECT_EQ(beyond[sq("e1")][sq("h4")], 0u);
    EXPECT_EQ(beyond[sq("c3")][sq("d4")], squares({"e5", "f6", "g7", "h8"}));
    // Unlike the table above, a knight's jump gives nothing here, since it has no line to extend.
    EXPECT_EQ(beyond[sq("a1")][sq("c2")], 0u);
    EXPECT_EQ(lineType[sq("e1")][sq("f3")], 0);
    EXPECT_EQ(lineType[sq("e1")][sq("e8")], Rook);
    EXPECT_EQ(lineType[sq("a1")][sq("h1")], Rook);
    EXPECT_EQ(lineType[sq("a8")][sq("h1")], Bishop);
    EXPECT_EQ(lineType[sq("e4")][sq("e4")], 0);
}

TEST_F(AttackTablesTest, StepTables) {
    // Ranks where no pawn can stand have entries too; steps off the board are dropped rather than
    // wrapped to the opposite edge.
    EXPECT_EQ(pawnAttack[White][sq("a1")], squares({"b2"}));
    EXPECT_EQ(pawnAttack[Black][sq("h8")], squares({"g7"}));
    EXPECT_EQ(pawnAttack[White][sq("h8")], 0u);
    EXPECT_EQ(pawnAttack[Black][sq("e4")], squares({"d3", "f3"}));
    EXPECT_EQ(knightAttack[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(kingAttack[sq("h8")], squares({"g8", "g7", "h7"}));
    EXPECT_EQ(orthogonalStep[sq("a1")], squares({"a2", "b1"}));
    EXPECT_EQ(diagonalStep[sq("e4")], squares({"d3", "d5", "f3", "f5"}));
    for (Square s = 0; s < 64; ++s) EXPECT_EQ(bit[s], SquareSet{1} << s);
}

TEST_F(AttackTablesTest, PawnMasks) {
    EXPECT_EQ(whitePassedMask[sq("a6")], squares({"a7", "a8", "b7", "b8"}));
    EXPECT_EQ(blackPassedMask[sq("h3")], squares({"g2", "g1", "h2", "h1"}));
    // Support means the neighbouring files, level with the pawn or one rank behind it; the rear
    // masks start one rank behind and run to the edge. Behind is a higher rank for Black, hence b5
    // and b6 for a5.
    EXPECT_EQ(whiteSupportMask[sq("e4")], squares({"d3", "d4", "f3", "f4"}));
    EXPECT_EQ(blackSupportMask[sq("a5")], squares({"b5", "b6"}));
    EXPECT_EQ(whiteRearMask[sq("b3")], squares({"a1", "a2", "c1", "c2"}));
    EXPECT_EQ(blackRearMask[sq("h6")], squares({"g7", "g8"}));
}

TEST(HashKeysTest, ClassicGeneratorDrawsFixedKeys) {
    ClassicRandom random;
    seedClassicRandom(random, 80180);
    const int32_t first[4] = {32496, 16543, 15690, 19092};
    for (int32_t expected : first) EXPECT_EQ(drawClassicRandom(random), expected);
    buildHashKeys();
    // This key is the four draws above, packed 16 bits apiece from the low end: 32496 is 0x7EF0,
    // 16543 is 0x409F, 15690 is 0x3D4A and 19092 is 0x4A94. An extra draw before it would change
    // the key.
    EXPECT_EQ(pieceKey[White][Pawn][sq("a1")], 0x4A943D4A409F7EF0ull);
    EXPECT_EQ(pieceKey[White][Pawn][sq("a2")], 0x1E790E0F56267F88ull);
    // A zero key lets an empty square be XORed into a hash without changing it.
    for (Square s = 0; s < 64; ++s) EXPECT_EQ(pieceKey[Black][Empty][s], 0u);
    // The mask picks the top bit of each 16-bit group, which must stay clear in the castling keys.
    for (HashKey key : castleKey) EXPECT_EQ(key & 0x8000800080008000ull, 0u);
}

}  // namespace
