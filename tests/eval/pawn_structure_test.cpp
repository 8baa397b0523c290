// Tests of the pawn-structure term: each amount on a small fixture, worked
// out by hand, and the same fixture mirrored for black; the set-wise pawn
// shape against the pawn-by-pawn one on random pawn sets; and the pawn
// table's score against the pawn-by-pawn one at every node of small trees.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "eval/pawn_shape.h"
#include "eval/pawn_structure.h"
#include "eval/pawn_table.h"
#include "eval_fixtures.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/position.h"

namespace {

using pawn_structure_detail::PawnShape;
using pawn_structure_detail::pawnShapeOf;
using pawn_structure_detail::pawnsOf;
using pawn_structure_detail::relativeRank;

// The reference: the same term worked out pawn by pawn from the pawn masks,
// without the table and its sets.

// The shape of one colour's pawns: passed when no opposing pawn stands in
// its passed mask, supported when one of its own stands in its support mask,
// weak when neither and no pawn of its own stands in its rear mask (which
// costs -4 otherwise).
template <Colour colour>
PawnShape pawnShapeFromScratch(SquareSet ownPawns, SquareSet theirPawns) {
    const SquareSet* const passedMask = colour == White ? whitePassedMask : blackPassedMask;
    const SquareSet* const supportMask = colour == White ? whiteSupportMask : blackSupportMask;
    const SquareSet* const rearMask = colour == White ? whiteRearMask : blackRearMask;
    PawnShape shape{0, 0, 0};
    for (SquareSet pawns = ownPawns; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = relativeRank<colour>(s);
        const bool supported = (supportMask[s] & ownPawns) != 0;
        if ((passedMask[s] & theirPawns) == 0) {
            shape.score += 8 * rank + (supported ? 4 * rank : 0);
            shape.passed |= SquareSet{1} << s;
        } else if (!supported) {
            if ((rearMask[s] & ownPawns) == 0)
                shape.weak |= SquareSet{1} << s;
            else
                shape.score -= 4;
        }
    }
    return shape;
}

bool onCentreFile(Square s) {
    const int32_t file = fileOf(s);
    return file == 3 || file == 4;
}

// The amounts that read the attack counts and the board, for the passed and
// weak pawns of a shape, pawn by pawn. Squares are judged by the attack
// counts: a side holds a square where it has at least as many attackers as
// the other side.
template <Colour colour>
int32_t pawnPlayFromScratch(const Position& position, const PawnShape& shape) {
    constexpr Colour opponent = opponentOf(colour);
    constexpr Square forward = colour == White ? 1 : -1;
    const int16_t* ours = attackCounts(position)[colour];
    const int16_t* theirs = attackCounts(position)[opponent];
    const int32_t* board = position.board;
    int32_t score = 0;
    // Free path: the pawn's own square and the one in front are not
    // outnumbered and the square in front is empty.
    for (SquareSet pawns = shape.passed; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const int32_t rank = relativeRank<colour>(s);
        const Square front = s + forward;
        if (rank != 0 && ours[s] >= theirs[s] && ours[front] >= theirs[front] &&
            board[front] == Empty) {
            score += 4 * (8 - rank);
        }
    }
    for (SquareSet pawns = shape.weak; pawns != 0;) {
        const Square s = popLowestSquare(pawns);
        const Square front = s + forward;
        const bool stopped = board[front] != Empty || theirs[front] > ours[front];
        if (stopped) {
            const bool attacked = theirs[s] > 0 && theirs[s] >= ours[s];
            score -= attacked ? 20 : 12;
            if (onCentreFile(s)) score -= 8;
        } else {
            score -= 4;
        }
    }
    return score;
}

// Pawn-structure score from white's point of view (white's amounts minus
// black's), in centipawns, worked out pawn by pawn.
int32_t pawnStructureFromScratch(const Position& position) {
    const SquareSet white = pawnsOf(position, White), black = pawnsOf(position, Black);
    const PawnShape whiteShape = pawnShapeFromScratch<White>(white, black);
    const PawnShape blackShape = pawnShapeFromScratch<Black>(black, white);
    return whiteShape.score + pawnPlayFromScratch<White>(position, whiteShape) - blackShape.score -
           pawnPlayFromScratch<Black>(position, blackShape);
}

struct PawnCase {
    const char* name;
    const char* fen;
    int expected;  // white's view
};

class PawnStructure : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnStructure, ScoresTheAmountWorkedOutByHand) {
    EXPECT_EQ(GetParam().expected, pawnStructure(positionFromFen(GetParam().fen)));
}

TEST_P(PawnStructure, MirroredForBlackGivesTheNegatedAmount) {
    const std::string mirrored = mirrorFen(GetParam().fen);
    EXPECT_EQ(-GetParam().expected, pawnStructure(positionFromFen(mirrored))) << mirrored;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, PawnStructure,
    ::testing::Values(
        // Every pawn has a neighbour on its own rank and none is passed.
        PawnCase{"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        // Passed on the fifth rank, e6 empty and not outnumbered: 32 + 16.
        PawnCase{"lonePassedPawn", "7k/8/8/4P3/8/8/8/K7 w - - 0 1", 48},
        // Passed on the seventh rank with a free e8: 48 + 8.
        PawnCase{"passedOnSeventh", "k7/4P3/8/8/8/8/8/7K w - - 0 1", 56},
        // As above, supported from f6 (+24); f6 itself is passed with a free
        // path (40 + 12) and is guarded by nobody: 80 + 52.
        PawnCase{"passedOnSeventhSupported", "k7/4P3/5P2/8/8/8/8/7K w - - 0 1", 132},
        // e5 and f5 support each other, each 32 + 16 + 16 (free path).
        PawnCase{"connectedPassedPawns", "7k/8/8/4PP2/8/8/8/K7 w - - 0 1", 128},
        // Doubled: e5 48; e4 passed 24 but its front square is taken, so no
        // free-path bonus. No extra amount for the doubling itself.
        PawnCase{"doubledPassedPawns", "7k/8/8/4P3/4P3/8/8/K7 w - - 0 1", 72},
        // The black king on e7 outnumbers e6: no free path, 32 only.
        PawnCase{"passedFrontOutnumbered", "8/4k3/8/4P3/8/8/8/K7 w - - 0 1", 32},
        // A black knight blocks e6: no free path, 32 only.
        PawnCase{"passedFrontBlocked", "7k/8/4n3/4P3/8/8/8/K7 w - - 0 1", 32},
        // Isolated d3, not passed (d5, e5), d4 attacked once by black (e5)
        // and not defended, d3 attacked once (bishop b5) and not defended:
        // -20 - 8. The black pawns d5 and e5 support each other: 0.
        PawnCase{"isolatedAttackedCentrePawn", "k7/8/8/1b1pp3/8/3P4/8/7K w - - 0 1", -28},
        // As above with the king e2 defending d3: attacked as often as
        // defended still costs the full -20 - 8.
        PawnCase{"isolatedCentrePawnAttackedAsOftenAsDefended",
                 "k7/8/8/1b1pp3/8/3P4/4K3/8 w - - 0 1", -28},
        // Isolated d4, not attacked, d5 outnumbered (e6): -12 - 8. Black d6
        // and e6 support each other.
        PawnCase{"isolatedCentrePawn", "k7/8/3pp3/8/3P4/8/8/7K w - - 0 1", -20},
        // As above with the knight c3 defending d5 as often as e6 attacks it:
        // the front square is not outnumbered, so d4 costs only -4.
        PawnCase{"unsupportedFrontEvenlyContested", "k7/8/3pp3/8/3P4/2N5/8/7K w - - 0 1", -4},
        // As above with c2, which could come up to support d4: d4 only -4;
        // c2 is unsupported but c3 is free: -4 more.
        PawnCase{"unsupportedWithRearPawn", "k7/8/3pp3/8/3P4/8/2P5/7K w - - 0 1", -8},
        // Isolated b4 on a wing file, b5 outnumbered (c6), b4 not attacked:
        // -12 with no centre-file extra. Black b6 and c6 support each other.
        PawnCase{"isolatedWingPawn", "k7/8/1pp5/8/1P6/8/8/7K w - - 0 1", -12},
        // As above with the knight a6 attacking b4: -20.
        PawnCase{"isolatedAttackedWingPawn", "k7/8/npp5/8/1P6/8/8/7K w - - 0 1", -20},
        // Both sides. White e5 passed with free path: +48. Black a3 passed
        // (relative rank 5), supported by b4 on the rank behind it, a3 held
        // by b4 and a2 free: -(40 + 20 + 12). Black b4 passed (relative rank
        // 4), not supported (a3 is in front of it), b3 free: -(32 + 16).
        // 48 - 72 - 48.
        PawnCase{"bothSidesPassed", "7k/8/8/4P3/1p6/p7/8/4K3 w - - 0 1", -72}),
    CaseName());

// Random pawn sets on ranks 2 to 7, from a few pawns to crowded files: the
// set-wise shape of each colour equals the pawn-by-pawn one.
TEST(PawnShape, SetWiseShapeMatchesThePawnByPawnOne) {
    std::mt19937_64 random(20261221);
    constexpr SquareSet pawnRanks = 0x7E7E7E7E7E7E7E7Eull;
    for (int32_t round = 0; round < 100000; ++round) {
        // Fewer pawns in most rounds: a random set thinned out zero to three
        // times.
        SquareSet white = random() & pawnRanks, black = random() & pawnRanks & ~white;
        for (int32_t thin = round % 4; thin > 0; --thin) white &= random(), black &= random();
        const PawnShape expected[2] = {pawnShapeFromScratch<White>(white, black),
                                       pawnShapeFromScratch<Black>(black, white)};
        const PawnShape actual[2] = {pawnShapeOf<White>(white, black),
                                     pawnShapeOf<Black>(black, white)};
        for (int32_t colour = White; colour <= Black; ++colour) {
            EXPECT_EQ(expected[colour].score, actual[colour].score) << white << " " << black;
            EXPECT_EQ(expected[colour].passed, actual[colour].passed) << white << " " << black;
            EXPECT_EQ(expected[colour].weak, actual[colour].weak) << white << " " << black;
        }
        ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round;
    }
}

// Walks the tree below the position; at every node the score through the
// pawn table must equal the one worked out pawn by pawn. Returns the nodes.
int64_t compareBelow(Position& position, int32_t depth) {
    EXPECT_EQ(pawnStructure(position), pawnStructureFromScratch(position));
    if (::testing::Test::HasFailure() || depth == 0) return 1;
    Move moves[MoveListSlots + 2];
    const int32_t count = legalMoves(position, moves);
    int64_t nodes = 1;
    for (int32_t i = 0; i < count; ++i) {
        makeMove(position, moves[i]);
        nodes += compareBelow(position, depth - 1);
        unmakeMove(position);
    }
    return nodes;
}

TEST(PawnTable, EveryNodeScoresAsWithoutTheTable) {
    // Pawn-rich positions with passed, weak, blocked and promoting pawns;
    // the trees hold far more pawn structures than the table has entries,
    // so entries are replaced and met again.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "k7/8/3pp3/8/3P4/2N5/2P5/7K w - - 0 1",
        "7k/8/8/4P3/1p6/p7/8/4K3 b - - 0 1",
    };
    int64_t nodes = 0;
    for (const char* fen : fens) {
        nodes += compareBelow(positionFromFen(fen), 3);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "below " << fen;
    }
    EXPECT_GT(nodes, 4 * (int64_t{1} << PawnTableBits));
}

}  // namespace
