// The from-scratch checks find each kind of corruption.
#include "position/consistency.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "position/hash_keys.h"
#include "position/make_move.h"
#include "test_fixture.h"

namespace {

// Each case starts from one consistent position, the board after e2e4, damages one thing and
// expects the message that names it. The squares chosen depend on that board: e4 holds a white
// pawn, a3 is empty and d8 holds the black queen. The kind message is reached from both sides,
// once by changing the board and once by changing the set.
TEST(ConsistencyTest, EachCorruptionIsFound) {
    buildTablesOnce();
    // The counts of the board without the h1 rook, for the castling case.
    static AttackCounts countsWithoutH1Rook;
    struct Case {
        const char* what;
        // The lambdas capture nothing, so the castling case can read countsWithoutH1Rook only
        // because it is static. The table is filled after this array is built but before the first
        // corrupt call.
        std::function<void(Position&)> corrupt;
        const char* found;
    } cases[] = {
        {"board kind", [](Position& p) { p.board[sq("e4")] = Knight; },
         "board and kind sets disagree"},
        {"colour set", [](Position& p) { p.byColour[White] |= bit[sq("a3")]; },
         "board and colour sets disagree"},
        {"colours overlap", [](Position& p) { p.byColour[Black] |= bit[sq("e4")]; },
         "colour sets overlap"},
        {"kind set", [](Position& p) { p.byType[Pawn] &= ~bit[sq("e4")]; },
         "board and kind sets disagree"},
        {"rot90", [](Position& p) { p.occupiedRot90 ^= bit[transposeSquare(sq("e4"))]; },
         "occupiedRot90 wrong"},
        {"diagA", [](Position& p) { p.occupiedDiagA ^= bit[diagAIndex[sq("e4")]]; },
         "occupiedDiagA wrong"},
        {"diagB", [](Position& p) { p.occupiedDiagB ^= bit[diagBIndex[sq("e4")]]; },
         "occupiedDiagB wrong"},
        {"king square", [](Position& p) { p.kingSquare[Black] = sq("d8"); }, "kingSquare wrong"},
        {"attack count", [](Position& p) { ++attackCounts(p)[Black][sq("e5")]; },
         "attackCount wrong"},
        {"material", [](Position& p) { p.material[White] += 1; }, "material wrong"},
        {"castling without rook",
         [](Position& p) {
             // Every structure that records the rook must lose it: the board, both sets, the three
             // rotated occupancies, the attack counts and the 500 of material. If one were left
             // behind, its own mismatch could be reported instead of the castling right.
             p.board[sq("h1")] = Empty;
             p.byColour[White] &= ~bit[sq("h1")];
             p.byType[Rook] &= ~bit[sq("h1")];
             p.occupiedRot90 &= ~bit[transposeSquare(sq("h1"))];
             p.occupiedDiagA &= ~bit[diagAIndex[sq("h1")]];
             p.occupiedDiagB &= ~bit[diagBIndex[sq("h1")]];
             // Recount attacks so that only the castling right is wrong.
             std::memcpy(attackCounts(p), countsWithoutH1Rook, sizeof countsWithoutH1Rook);
             p.material[White] -= 500;
         },
         "castling right without king and rook at home"},
        {"en-passant square occupied", [](Position& p) { p.epSquare = sq("e4"); },
         "epSquare occupied"},
    };
    static Position clean;
    newGame(firstPosition());
    ASSERT_EQ(makeMove(firstPosition(), makeMoveValue(sq("e2"), sq("e4"), Pawn)), 0);
    // Any message found later can be blamed on the corruption only if the starting position has
    // none.
    ASSERT_EQ(findInconsistency(firstPosition()), nullptr);
    std::memcpy(&clean, &firstPosition(), sizeof clean);
    // This is the same board with h1 empty, so K is left out of the rights. It overwrites
    // firstPosition(), which is why clean is copied beforehand.
    ASSERT_EQ(
        setupFromFenLine(firstPosition(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBN1 b Qkq -"),
        0);
    std::memcpy(countsWithoutH1Rook, attackCounts(firstPosition()), sizeof countsWithoutH1Rook);
    for (const Case& c : cases) {
        // Restoring the whole position for each case keeps the damage from adding up, so the order
        // of the cases does not matter.
        std::memcpy(&firstPosition(), &clean, sizeof clean);
        c.corrupt(firstPosition());
        const char* found = findInconsistency(firstPosition());
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_STREQ(found, c.found) << c.what;
    }
}

TEST(ConsistencyTest, KeyTransitionFollowsTheBoard) {
    buildTablesOnce();
    newGame(firstPosition());
    // The snapshot has to be taken before the move, since the check compares the key's change with
    // the board's change.
    const ChangeSnapshot before = takeChangeSnapshot(firstPosition());
    ASSERT_EQ(makeMove(firstPosition(), makeMoveValue(sq("g1"), sq("f3"), Knight)), 0);
    EXPECT_EQ(findKeyTransitionError(before, firstPosition()), nullptr);
    firstPosition().hashKey ^= epKey[sq("e3")];
    EXPECT_NE(findKeyTransitionError(before, firstPosition()), nullptr);
    // XOR with epKey[e3] a second time cancels the first corruption, so only the castling key is
    // now wrong. With a correct key h, the key goes from h to h ^ epKey[e3] and then to h ^
    // castleKey[0].
    firstPosition().hashKey ^= epKey[sq("e3")] ^ castleKey[0];
    EXPECT_NE(findKeyTransitionError(before, firstPosition()), nullptr);
}

TEST(ConsistencyTest, PstTransitionFollowsThePieceSquareSums) {
    buildTablesOnce();
    // Full material from a FEN is 7880: lifting a knight (7580) stays in phase 7.
    ASSERT_EQ(
        setupFromFenLine(firstPosition(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -"), 0);
    const Move knight = makeMoveValue(sq("g1"), sq("f3"), Knight);
    const ChangeSnapshot before = takeChangeSnapshot(firstPosition());
    ASSERT_EQ(makeMove(firstPosition(), knight), 0);
    ASSERT_TRUE(pstTransitionCheckable(before, firstPosition(), knight));
    EXPECT_EQ(findPstTransitionError(before, firstPosition(), knight), nullptr);
    // An error of a single point must be enough to be reported.
    firstPosition().pstScore += 1;
    EXPECT_NE(findPstTransitionError(before, firstPosition(), knight), nullptr);
    // A queen move lowers the phase while the queen is lifted (7880 - 900 is
    // phase 6): such a move is not checkable.
    ASSERT_EQ(
        setupFromFenLine(firstPosition(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -"), 0);
    // The queen move is never played, and d2 would block it on this board. Snapshot and position
    // are therefore identical, and the moving kind encoded in the move is what makes the
    // transition uncheckable.
    const ChangeSnapshot full = takeChangeSnapshot(firstPosition());
    EXPECT_FALSE(
        pstTransitionCheckable(full, firstPosition(), makeMoveValue(sq("d1"), sq("d3"), Queen)));
}

}  // namespace
