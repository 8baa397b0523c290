// New game and setup from FEN fields: the resulting state, the field rules
// and the refusal of text that does not describe a playable board.
#include "position/setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "position/consistency.h"
#include "position/hash_keys.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "test_fixture.h"

namespace {

constexpr const char* InitialPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

class SetupTest : public PositionTest {};

TEST_F(SetupTest, NewGameBuildsTheInitialPosition) {
    newGame(position);
    EXPECT_EQ(position.byColour[White], 0x0303030303030303ull);
    EXPECT_EQ(position.byColour[Black], 0xC0C0C0C0C0C0C0C0ull);
    EXPECT_EQ(position.byType[Pawn], 0x4242424242424242ull);
    EXPECT_EQ(position.byType[Rook], 0x8100000000000081ull);
    EXPECT_EQ(position.byType[Knight], 0x0081000000008100ull);
    EXPECT_EQ(position.byType[Bishop], 0x0000810000810000ull);
    EXPECT_EQ(position.byType[Queen], 0x0000000081000000ull);
    EXPECT_EQ(position.byType[King], 0x0000008100000000ull);
    EXPECT_EQ(position.kingSquare[White], 32);
    EXPECT_EQ(position.kingSquare[Black], 39);
    EXPECT_EQ(position.board[sq("d1")], Queen);
    EXPECT_EQ(position.board[sq("g8")], Knight);
    EXPECT_EQ(position.ply, 1);
    EXPECT_EQ(position.ttAge, 2);
    EXPECT_EQ(position.epSquare, NoSquare);
    EXPECT_EQ(position.sideToMove, White);
    EXPECT_EQ(position.computerSide, Black);
    EXPECT_EQ(position.material[White], 3710);
    EXPECT_EQ(position.material[Black], 3710);
    EXPECT_EQ(position.pstScore, 0);
    EXPECT_EQ(position.hashKey, 0x598ED8E080F9A404ull);
    EXPECT_EQ(findInconsistency(position), nullptr);
    Move moves[MoveListSlots];
    EXPECT_EQ(legalMoves(position, moves), 20);
}

TEST_F(SetupTest, InitialFenGivesTheNewGameKeyButSummedMaterial) {
    ASSERT_EQ(setupFromFen(position, InitialPlacement, "w", "KQkq", "-"), 0);
    EXPECT_EQ(position.hashKey, 0x598ED8E080F9A404ull);
    EXPECT_EQ(position.material[White], 3940);
    EXPECT_EQ(position.material[Black], 3940);
    EXPECT_EQ(position.pstScore, pstScoreFromScratch(position));
    EXPECT_EQ(position.computerSide, Black);
    for (uint8_t right : position.castleRights) EXPECT_EQ(right, 1);
    EXPECT_EQ(findInconsistency(position), nullptr);
}

TEST_F(SetupTest, SideCastlingAndEnPassantFields) {
    struct Case {
        const char* placement;
        const char* side;
        const char* castling;
        const char* enPassant;
        Colour toMove;
        uint8_t rights[4];
        Square ep;
    } cases[] = {
        {InitialPlacement, "b", "KQkq", "-", Black, {1, 1, 1, 1}, NoSquare},
        {InitialPlacement, "white", "Kq", "-", White, {0, 1, 1, 0}, NoSquare},
        {InitialPlacement, "", "-", "-", White, {0, 0, 0, 0}, NoSquare},
        {InitialPlacement, nullptr, nullptr, nullptr, White, {0, 0, 0, 0}, NoSquare},
        {InitialPlacement, "w", "xKz", "-", White, {0, 1, 0, 0}, NoSquare},
        // e3 right after 1. e4; x9 is no square.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
         "b",
         "KQkq",
         "e3",
         Black,
         {1, 1, 1, 1},
         34},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
         "b",
         "KQkq",
         "x9",
         Black,
         {1, 1, 1, 1},
         NoSquare},
        // An en-passant square no pawn has just passed over is dropped.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
         "b",
         "KQkq",
         "d3",
         Black,
         {1, 1, 1, 1},
         NoSquare},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
         "w",
         "KQkq",
         "e3",
         White,
         {1, 1, 1, 1},
         NoSquare},
        {InitialPlacement, "w", "KQkq", "e4", White, {1, 1, 1, 1}, NoSquare},
        // Rights without their king and rook at home are dropped.
        {"r3k3/8/8/8/8/8/8/4K2R", "w", "KQkq", "-", White, {0, 1, 1, 0}, NoSquare},
        {"4k2r/8/8/8/8/8/8/R2K4", "w", "KQkq", "-", White, {0, 0, 0, 1}, NoSquare},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setupFromFen(position, c.placement, c.side, c.castling, c.enPassant), 0)
            << c.placement;
        EXPECT_EQ(position.sideToMove, c.toMove) << c.placement;
        EXPECT_EQ(position.computerSide, 1 - c.toMove);
        EXPECT_EQ(std::memcmp(position.castleRights, c.rights, 4), 0)
            << c.placement << " " << (c.castling ? c.castling : "(none)");
        EXPECT_EQ(position.epSquare, c.ep) << c.enPassant;
        EXPECT_EQ(findInconsistency(position), nullptr);
    }
}

TEST_F(SetupTest, PlacementWalksFromA8ToH1) {
    ASSERT_EQ(setupFromFen(position, "8/8/8/8/8/8/8/K6k", "w", "-", "-"), 0);
    EXPECT_EQ(position.kingSquare[White], sq("a1"));
    EXPECT_EQ(position.kingSquare[Black], sq("h1"));
    // An unknown character stands for one empty square.
    ASSERT_EQ(setupFromFen(position, "4k3/8/8/8/8/8/8/R3K2x", "w", "KQ", "-"), 0);
    EXPECT_EQ(position.board[sq("h1")], Empty);
    EXPECT_EQ(position.board[sq("a1")], Rook);
    EXPECT_EQ(position.castleRights[0], 1);
    EXPECT_EQ(position.castleRights[1], 0);
}

// Refused placements leave the previous position exactly as it was.
TEST_F(SetupTest, UnplayableTextIsRefusedAndChangesNothing) {
    const char* bad[] = {
        "",                                               // empty string
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",   // nine squares in a rank
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR",    // '9' is one square: short rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8",  // nine ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/",   // trailing rank separator
        "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR",      // seven ranks
        "rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNRR",  // runs past h1
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR",    // no white king
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",    // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR",    // two white kings
        "4k3/8/8/8/8/8/8/8",                              // black king alone
        "P3k3/8/8/8/8/8/8/4K3",                           // white pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3",                           // black pawn on the first rank
        "4k3/8/8/8/8/8/8/4K2P",                           // white pawn on the first rank
        "4k3/4R3/8/8/8/8/8/4K3",                          // black, not to move, in check
        "8/8/8/8/8/8/8/Kk6",                              // kings side by side
    };
    ASSERT_EQ(setupFromFen(position, "4k3/8/8/8/3q4/8/8/4K3", "b", "-", "-"), 0);
    static Position before;
    std::memcpy(&before, &position, sizeof before);
    for (const char* placement : bad) {
        EXPECT_EQ(setupFromFen(position, placement, "w", "-", "-"), -1) << placement;
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << placement;
    }
    EXPECT_EQ(setupFromFen(position, nullptr, "w", "-", "-"), -1);
    EXPECT_EQ(setupFromFenLine(position, ""), -1);
    EXPECT_EQ(setupFromFenLine(position, std::string(120, '8').c_str()), -1);
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
    // The same check position is fine with the checked side to move.
    EXPECT_EQ(setupFromFen(position, "4k3/4R3/8/8/8/8/8/4K3", "b", "-", "-"), 0);
}

TEST_F(SetupTest, SearchTablesAreClearedOnEverySetup) {
    static int clears;
    clears = 0;
    setSearchTablesClearer([] { ++clears; });
    newGame(position);
    EXPECT_EQ(setupFromFen(position, InitialPlacement, "w", "-", "-"), 0);
    EXPECT_EQ(setupFromFen(position, "", "w", "-", "-"), -1);
    setSearchTablesClearer(nullptr);
    EXPECT_EQ(clears, 2);
}

}  // namespace
