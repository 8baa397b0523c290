// Make and unmake: the state after characteristic moves, castling, en
// passant, promotions, rights lost to captures, null moves and the history
// bound.
#include "position/make_move.h"

#include <gtest/gtest.h>

#include <cstring>

#include "position/consistency.h"
#include "position/hash_keys.h"
#include "position/move_generation.h"
#include "test_fixture.h"

namespace {

// Most tests here play moves given as text and compare the resulting state with values worked out
// by hand, then often unmake the move and check that the old state is back. Going through play
// adds a full consistency check after each move, so a test needs to spell out only what is special
// about its move.
class MakeMoveTest : public PositionTest {
  protected:
    // A failed ASSERT returns from play only, not from the test that called it. A caller that
    // loops must look at HasFatalFailure itself, as HistoryBound does.
    void play(const char* text) {
        ASSERT_EQ(makeMove(position, moveFromText(position, text)), 0) << text;
        ASSERT_EQ(findInconsistency(position), nullptr) << text;
    }
};

// The key computed before a move (the search's early table look-up) is the
// key make gives, castlings and lost castling rights included.
TEST_F(MakeMoveTest, GuessedKeyIsTheKeyAfterTheMove) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
        // Rooks taken on their corners, by a bishop and by promotions.
        "r3k2r/1B4P1/8/8/8/8/1p6/R3K2R w KQkq - 0 1",
        "r3k2r/1B4P1/8/8/8/8/1p4b1/R3K2R b KQkq - 0 1",
        // One right left on each side.
        "4k2r/8/8/8/8/8/8/R3K3 w Qk - 0 1",
    };
    int32_t rightsChanged = 0;
    for (const char* fen : fens) {
        setUp(fen);
        Move moves[MoveListSlots + 2];
        const int32_t count = legalMoves(position, moves);
        // One guess set up for the position serves all its moves, as in a
        // node's move loop.
        const ChildKeyGuess childKey(position);
        for (int32_t i = 0; i < count; ++i) {
            uint8_t rights[4];
            std::memcpy(rights, position.castleRights, sizeof rights);
            // Both guesses must be taken before makeMove, while position still describes the
            // parent.
            const HashKey guess = guessKeyAfter(position, moves[i]);
            const HashKey loopGuess = childKey.after(position, moves[i]);
            makeMove(position, moves[i]);
            // A move counts once however many rights it drops: h1h8 taking a rook on its corner
            // ends a right on each side but adds one.
            if (std::memcmp(rights, position.castleRights, sizeof rights) != 0) ++rightsChanged;
            EXPECT_EQ(guess, position.hashKey) << fen << " move " << std::hex << moves[i];
            EXPECT_EQ(loopGuess, position.hashKey) << fen << " move " << std::hex << moves[i];
            unmakeMove(position);
        }
    }
    // Guards the test's own coverage: without enough moves that change rights, the key comparisons
    // would say little about the castling keys.
    EXPECT_GT(rightsChanged, 40);
}

TEST_F(MakeMoveTest, AfterE4) {
    newGame(position);
    play("e2e4");
    // Squares are numbered file * 8 + rank, both from 0, so e3 is 4 * 8 + 2 = 34. The field holds
    // the square passed over, not the pawn's own square.
    EXPECT_EQ(position.epSquare, 34);
    EXPECT_EQ(position.sideToMove, Black);
    // A new game starts at ply 1, and a move is recorded under the ply it was played from. That is
    // why the first move is found at index 1 here and in the attack sets below.
    EXPECT_EQ(position.ply, 2);
    EXPECT_EQ(position.movesPlayed[1], makeMoveValue(sq("e2"), sq("e4"), Pawn));
    // g1 knight, g2 pawn, and the queen through the emptied e2.
    EXPECT_EQ(attackCounts(position)[White][sq("f3")], 3);
    EXPECT_EQ(attackCounts(position)[White][sq("d5")], 1);
    EXPECT_EQ(attackCounts(position)[White][sq("f5")], 1);
    // The queen and bishop now see through e2.
    EXPECT_EQ(attackCounts(position)[White][sq("h5")], 1);
    EXPECT_EQ(attackCounts(position)[White][sq("a6")], 1);
    // The literal keys pin the key tables themselves. Tests that only compare one key with another
    // would still pass if the tables changed.
    EXPECT_EQ(position.hashKey, 0x5880BFF3BF5BE5B4ull);
    // fromAttacks holds what the pawn attacked from e2, and gainedAttacks what it attacks from e4.
    EXPECT_EQ(position.fromAttacks[1], squares({"d3", "f3"}));
    EXPECT_EQ(position.gainedAttacks[1], squares({"d5", "f5"}));
    unmakeMove(position);
    EXPECT_EQ(position.hashKey, 0x598ED8E080F9A404ull);
    EXPECT_EQ(position.epSquare, NoSquare);
}

TEST_F(MakeMoveTest, CastlingMovesTheRookAndDropsBothRights) {
    struct Case {
        const char* fen;
        const char* king;
        const char* rookFrom;
        const char* rookTo;
        int32_t rights[2];
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "h1", "f1", {0, 1}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", "a1", "d1", {0, 1}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", "h8", "f8", {2, 3}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "a8", "d8", {2, 3}},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        const HashKey key = position.hashKey;
        // Skipping two characters of the move text leaves its target, so "e1g1" gives "g1".
        const Square from = sq(c.king), to = sq(c.king + 2);
        play(c.king);
        EXPECT_EQ(position.board[sq(c.rookTo)], Rook) << c.king;
        EXPECT_EQ(position.board[sq(c.rookFrom)], Empty) << c.king;
        // play has already passed the turn, so the side that castled is 1 - sideToMove.
        EXPECT_EQ(position.kingSquare[1 - position.sideToMove], to);
        for (int32_t right : c.rights) EXPECT_EQ(position.castleRights[right], 0);
        const Colour mover = 1 - position.sideToMove;
        // Both castling keys of the mover go out, whichever side was castled to. There is no
        // en-passant term because epSquare is NoSquare before and after, and no term for the side
        // to move.
        EXPECT_EQ(position.hashKey, key ^ pieceKey[mover][King][from] ^ pieceKey[mover][King][to] ^
                                        pieceKey[mover][Rook][sq(c.rookFrom)] ^
                                        pieceKey[mover][Rook][sq(c.rookTo)] ^
                                        castleKey[c.rights[0]] ^ castleKey[c.rights[1]])
            << c.king;
        unmakeMove(position);
        EXPECT_EQ(position.hashKey, key);
        EXPECT_EQ(position.board[sq(c.rookFrom)], Rook);
        EXPECT_EQ(findInconsistency(position), nullptr);
    }
}

TEST_F(MakeMoveTest, EnPassantCaptureAndItsUnmake) {
    setUp("4k3/8/8/4Pp2/8/8/8/4K3 w - f6");
    const int32_t blackMaterial = position.material[Black];
    play("e5f6");
    EXPECT_EQ(position.board[sq("f5")], Empty);
    EXPECT_EQ(position.board[sq("f6")], Pawn);
    EXPECT_EQ(position.material[Black], blackMaterial - 100);
    EXPECT_EQ(position.epSquare, NoSquare);
    // The captured kind is recorded although the target f6 was empty; the pawn stood on f5, and
    // unmake has to put it back there.
    EXPECT_EQ(position.undo[1].captured, Pawn);
    unmakeMove(position);
    EXPECT_EQ(position.board[sq("f5")], Pawn);
    EXPECT_EQ(position.byColour[Black] & bit[sq("f5")], bit[sq("f5")]);
    EXPECT_EQ(position.board[sq("f6")], Empty);
    EXPECT_EQ(position.epSquare, sq("f6"));
    EXPECT_EQ(position.material[Black], blackMaterial);
    EXPECT_EQ(findInconsistency(position), nullptr);
}

TEST_F(MakeMoveTest, RightsFollowRooks) {
    struct Case {
        const char* fen;
        const char* move;
        // Order of the rights: White's a-side, White's h-side, Black's a-side, Black's h-side. So
        // h1h8 clears index 1 because the rook left h1 and index 3 because the h8 rook was taken,
        // which leaves {1, 0, 1, 0}.
        uint8_t rights[4];
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8", {1, 0, 1, 0}},  // takes the h8 rook
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a8", {0, 1, 0, 1}},  // takes the a8 rook
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1g1", {1, 0, 1, 1}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8b8", {1, 1, 0, 1}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1e2", {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        play(c.move);
        EXPECT_EQ(std::memcmp(position.castleRights, c.rights, 4), 0) << c.move;
    }
}

TEST_F(MakeMoveTest, PromotionsChangeMaterial) {
    setUp("1n2k3/P7/8/8/8/8/8/4K3 w - -");
    play("a7b8q");
    EXPECT_EQ(position.board[sq("b8")], Queen);
    // Kings add nothing to material: White goes from 100 for the pawn to 900 for the queen, and
    // Black from 300 to 0.
    EXPECT_EQ(position.material[White], 900);
    EXPECT_EQ(position.material[Black], 0);
    EXPECT_EQ(position.byType[Pawn], 0u);
    unmakeMove(position);
    EXPECT_EQ(position.board[sq("a7")], Pawn);
    EXPECT_EQ(position.board[sq("b8")], Knight);
    EXPECT_EQ(position.material[White], 100);
    EXPECT_EQ(position.material[Black], 300);
    // Played from the unmade position, so it covers a promotion without capture and also shows
    // that the pawn can be moved again after unmake.
    play("a7a8n");
    EXPECT_EQ(position.board[sq("a8")], Knight);
    EXPECT_EQ(position.material[White], 300);
}

TEST_F(MakeMoveTest, NullMoveKeepsKeyAndClearsEnPassant) {
    newGame(position);
    const HashKey start = position.hashKey;
    ASSERT_EQ(makeNullMove(position), 0);
    EXPECT_EQ(position.sideToMove, Black);
    EXPECT_EQ(position.movesPlayed[1], NullMove);
    unmakeNullMove(position);
    EXPECT_EQ(position.hashKey, start);
    play("e2e4");
    const HashKey afterE4 = position.hashKey;
    ASSERT_EQ(makeNullMove(position), 0);
    EXPECT_EQ(position.epSquare, NoSquare);
    // NoSquare has a key of its own, so clearing epSquare swaps one en-passant key for another.
    // Nothing else changes, as the key has no part for the side to move.
    EXPECT_EQ(position.hashKey, afterE4 ^ epKey[34] ^ epKey[NoSquare]);
    unmakeNullMove(position);
    EXPECT_EQ(position.epSquare, 34);
    EXPECT_EQ(position.hashKey, afterE4);
}

// The history holds 800 plies: the game stops taking moves while the search
// still has room, and makeMove itself refuses to overrun the arrays.
TEST_F(MakeMoveTest, HistoryBound) {
    setUp("4k3/8/8/8/8/8/8/R3K3 w - -");
    // Four reversible moves that lead back to the starting board, so the cycle can be repeated
    // until the history is full.
    const char* shuffle[] = {"a1a2", "e8d8", "a2a1", "d8e8"};
    int32_t played = 0;
    while (!historyFull(position)) {
        play(shuffle[played++ % 4]);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(position.ply, HistoryCapacity - SearchPlyReserve);
    // historyFull is only a limit for the game; makeMove goes on accepting moves in the reserve
    // until ply reaches HistoryCapacity.
    while (position.ply < HistoryCapacity) {
        play(shuffle[played++ % 4]);
        if (HasFatalFailure()) return;
    }
    const HashKey key = position.hashKey;
    EXPECT_EQ(makeMove(position, moveFromText(position, shuffle[played % 4])), -1);
    EXPECT_EQ(makeNullMove(position), -1);
    // A refused move must leave the position as it was, since a caller that gets -1 has nothing to
    // unmake.
    EXPECT_EQ(position.ply, HistoryCapacity);
    EXPECT_EQ(position.hashKey, key);
    Move moves[MoveListSlots];
    // The list is empty although the rook and king could move: legalMoves tests its candidates by
    // making them, and here each attempt is refused.
    EXPECT_EQ(legalMoves(position, moves), 0);
    unmakeMove(position);
    EXPECT_EQ(position.ply, HistoryCapacity - 1);
    EXPECT_EQ(findInconsistency(position), nullptr);
}

}  // namespace
