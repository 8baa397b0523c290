// Move texts on the adapter board: reading coordinate and algebraic
// notation, writing standard algebraic notation, FEN and set-up commands.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "board/setup_commands.h"

namespace {

// The text is read against the position in fen, so the same text can succeed on one board and fail
// on another. The status separates a text that fits no single legal move from one with too little
// left to read.
struct ReadCase {
    const char* fen;
    const char* text;
    const char* expected;  // coordinate text, or "" when the text must fail
    int status;
};

class ReadMoveTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadMoveTextTest, ReadsTheOneLegalMoveMeant) {
    AdapterBoard board;
    readFen(board, GetParam().fen);
    const MoveRecord move = readMoveText(board, GetParam().text);
    EXPECT_EQ(move.status, GetParam().status) << GetParam().text;
    if (GetParam().status == MoveTextRead) {
        EXPECT_EQ(writeCoordinate(move), GetParam().expected) << GetParam().text;
    } else {
        // A failed read must also hand back an empty move, so a caller cannot pick up a
        // half-filled one.
        EXPECT_TRUE(move.empty()) << GetParam().text;
    }
}

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const CastleBoth = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -";
// With the d-pawn gone, the knights on b1 and f3 can both go to d2, which makes a bare "Nd2"
// ambiguous.
const char* const TwoKnights = "rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq -";
// The e7 pawn can step to the empty e8 or take the knight on d8, and either way it promotes.
const char* const Promote = "3n3k/4P3/8/8/8/8/8/4K3 w - -";

// "Nd2" fits two legal moves and is refused rather than guessed, while a file or rank letter
// settles it: "Nbd2" starts from b1, "N3d2" from f3. A promotion without a piece letter means a
// queen, so "e8" gives e7e8q. The "+" of "0-0-0+" is accepted although castling gives no check
// there. A move number is skipped, so "1. e4" reads as e4, but "23." and "..." leave nothing
// behind and count as too short, not as unmatched.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadMoveTextTest,
    ::testing::Values(
        ReadCase{Start, "e2e4", "e2e4", MoveTextRead},
        ReadCase{Start, "e2-e4", "e2e4", MoveTextRead}, ReadCase{Start, "e4", "e2e4", MoveTextRead},
        ReadCase{Start, "Pe4", "e2e4", MoveTextRead}, ReadCase{Start, "pe4", "e2e4", MoveTextRead},
        ReadCase{Start, "Nf3", "g1f3", MoveTextRead}, ReadCase{Start, "g1f3", "g1f3", MoveTextRead},
        ReadCase{Start, "Ng1-f3", "g1f3", MoveTextRead},
        ReadCase{Start, "1. e4", "e2e4", MoveTextRead},
        ReadCase{CastleBoth, "O-O", "e1g1", MoveTextRead},
        ReadCase{CastleBoth, "0-0", "e1g1", MoveTextRead},
        ReadCase{CastleBoth, "o-o", "e1g1", MoveTextRead},
        ReadCase{CastleBoth, "O-O-O", "e1c1", MoveTextRead},
        ReadCase{CastleBoth, "0-0-0+", "e1c1", MoveTextRead},
        ReadCase{CastleBoth, "e1g1", "e1g1", MoveTextRead},
        ReadCase{TwoKnights, "Nd2", "", MoveTextNoMatch},
        ReadCase{TwoKnights, "Nbd2", "b1d2", MoveTextRead},
        ReadCase{TwoKnights, "Nfd2", "f3d2", MoveTextRead},
        ReadCase{TwoKnights, "N3d2", "f3d2", MoveTextRead},
        ReadCase{Promote, "e8", "e7e8q", MoveTextRead},
        ReadCase{Promote, "e8n", "e7e8n", MoveTextRead},
        ReadCase{Promote, "e8=N", "e7e8n", MoveTextRead},
        ReadCase{Promote, "e7e8q", "e7e8q", MoveTextRead},
        ReadCase{Promote, "exd8=R+", "e7d8r", MoveTextRead},
        ReadCase{Promote, "e7e8k", "", MoveTextNoMatch}, ReadCase{Start, "e5", "", MoveTextNoMatch},
        ReadCase{Start, "e2e5", "", MoveTextNoMatch}, ReadCase{Start, "O-O", "", MoveTextNoMatch},
        ReadCase{Start, "e", "", MoveTextTooShort}, ReadCase{Start, "", "", MoveTextTooShort},
        ReadCase{Start, "...", "", MoveTextTooShort},
        ReadCase{Start, "23.", "", MoveTextTooShort}));

// The equalsSign flag only matters for promotions: it chooses between "e8=Q#" and "e8Q#".
struct AlgebraicCase {
    const char* fen;
    const char* coordinate;
    bool equalsSign;
    const char* expected;
};

class WriteAlgebraicTest : public ::testing::TestWithParam<AlgebraicCase> {};

TEST_P(WriteAlgebraicTest, WritesStandardNotation) {
    AdapterBoard board;
    readFen(board, GetParam().fen);
    // The move is read but not applied, because the writer needs the position before the move to
    // find rival pieces. For e2e5 the read fails, and the resulting empty move must be written as
    // an empty text.
    const MoveRecord move = readMoveText(board, GetParam().coordinate);
    EXPECT_EQ(writeAlgebraic(board, move, GetParam().equalsSign), GetParam().expected);
}

// For Qa1b2 the rivals stand on a3 and c1, so neither the file a nor the rank 1 alone singles out
// the a1 queen. Castling can give check too: the rook lands on f1 and faces the king on f8 along
// the open file. Ra8 is mate only where the king's own pawns on f7, g7 and h7 shut it in; against
// a king on e8 it is plain check. Promoting to a knight on e8 does not attack h8, so no suffix
// follows.
INSTANTIATE_TEST_SUITE_P(
    Moves, WriteAlgebraicTest,
    ::testing::Values(AlgebraicCase{Start, "e2e4", false, "e4"},
                      AlgebraicCase{Start, "g1f3", false, "Nf3"},
                      AlgebraicCase{"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", false, "exd5"},
                      // Both rooks of the first rank reach d1: the file tells them apart.
                      AlgebraicCase{"4k3/8/8/8/8/8/4K3/R6R w - -", "a1d1", false, "Rad1"},
                      // Both rooks on the a-file reach a3: the rank tells them apart.
                      AlgebraicCase{"4k3/8/8/R7/8/8/8/R3K3 w - -", "a1a3", false, "R1a3"},
                      // Rivals on the same file and on the same rank: the whole square.
                      AlgebraicCase{"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - -", "a1b2", false, "Qa1b2"},
                      AlgebraicCase{"4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", false, "O-O"},
                      AlgebraicCase{"4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1c1", false, "O-O-O"},
                      AlgebraicCase{"5k2/8/8/8/8/8/8/4K2R w K -", "e1g1", false, "O-O+"},
                      AlgebraicCase{"4k3/8/8/8/8/8/8/R3K3 w - -", "a1a8", false, "Ra8+"},
                      AlgebraicCase{"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "a1a8", false, "Ra8#"},
                      AlgebraicCase{"7k/4P3/6K1/8/8/8/8/8 w - -", "e7e8q", true, "e8=Q#"},
                      AlgebraicCase{"7k/4P3/6K1/8/8/8/8/8 w - -", "e7e8q", false, "e8Q#"},
                      AlgebraicCase{"7k/4P3/6K1/8/8/8/8/8 w - -", "e7e8n", true, "e8=N"},
                      // A move that is not legal writes nothing.
                      AlgebraicCase{Start, "e2e5", false, ""}));

// Covers both sides to move, partial castling rights, a usable en passant square and an empty
// board, which must pass without any kings.
TEST(FenTest, RoundTripsWrittenFens) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
        "8/8/8/8/8/8/8/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        AdapterBoard board;
        readFen(board, fen);
        EXPECT_EQ(writeFen(board), fen);
    }
}

TEST(FenTest, DoubleStepLeavesEnPassantSquareOnlyWhenUsable) {
    AdapterBoard board;
    readFen(board, InitialFen);
    MoveRecord e4 = readMoveText(board, "e2e4");
    ASSERT_TRUE(applyBoardMove(board, e4));
    // No Black pawn stands on d4 or f4 to take on e3, so the field stays "-".
    EXPECT_EQ(writeFen(board), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // Each text is read on the board left by the previous move, so the order matters: e4e5 has to
    // come before f7f5 to put a White pawn beside f5.
    for (const char* text : {"d7d5", "e4e5", "f7f5"}) {
        MoveRecord move = readMoveText(board, text);
        ASSERT_TRUE(applyBoardMove(board, move)) << text;
    }
    // Now the e5 pawn can take on f6, so the square is written. The counters still read "0 1"
    // after four half-moves.
    EXPECT_EQ(writeFen(board), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1");
}

TEST(FenTest, MissingFieldsKeepClearedValues) {
    AdapterBoard board;
    // Leading spaces are skipped, and the text stops after the side to move, leaving castling and
    // en passant at their cleared values.
    readFen(board, "  4k3/8/8/8/8/8/8/R3K2R b");
    EXPECT_EQ(board.sideToMove, 1);
    EXPECT_EQ(board.castling, 0);
    EXPECT_EQ(board.epSquare, NoEpSquare);
    EXPECT_EQ(board.squares[squareAt(7, 0)], WhiteRook);
    EXPECT_EQ(board.squares[squareAt(4, 7)], BlackKing);

    // A malformed placement with too many squares on a rank stays on the board.
    readFen(board, "ppppppppppp/9/8/8/8/8/8/K7/k7 w");
    EXPECT_EQ(board.squares[squareAt(7, 7)], BlackPawn);
    // K7 is the eighth rank group and fills a1; the ninth group, k7, has no rank left and must not
    // overwrite the White king.
    EXPECT_EQ(board.squares[squareAt(0, 0)], WhiteKing);
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores. The usermove and san flags shape the one move that may be sent during set-up:
// "a2a3" or "usermove a3".
struct SetupCase {
    const char* name;
    int mode;
    const char* fen;
    bool usermove;
    bool san;
    const char* expected;
};

class SetupCommandsTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupCommandsTest, GivesTheEngineThePosition) {
    const SetupCase& c = GetParam();
    EXPECT_EQ(setupCommands(c.mode, c.fen, c.usermove, c.san), c.expected);
}

// After "new" White is to move, so for Black a throwaway a2a3 is played in force mode to pass the
// turn; the "#" in edit mode then clears the board, pawn move included. Each "c" switches the
// colour of the pieces being placed. The White-to-move edits send three before the closing ".",
// the Black-to-move ones two. Pieces come in square order from a1 upward, White's first. The
// CbEdit mode adds a plus or minus line for each castling right, so "Kq" gives +w00, -w000, -b00,
// +b000, and an "ep" line when the FEN names a square.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetupCommandsTest,
    ::testing::Values(
        SetupCase{"Setboard", SetupSetboard, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, false,
                  "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"},
        SetupCase{"EditWhiteToMove", SetupEdit, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, false,
                  "new\nedit\n#\nKe1\nPe2\nc\nKe8\nc\nc\n.\n"},
        SetupCase{"EditBlackToMove", SetupEdit, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", false, false,
                  "new\nforce\na2a3\nedit\n#\nKe1\nPe2\nc\nKe8\nc\n.\n"},
        SetupCase{"EditBlackToMoveSanUsermove", SetupEdit, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", true,
                  true, "new\nforce\nusermove a3\nedit\n#\nKe1\nPe2\nc\nKe8\nc\n.\n"},
        SetupCase{"CbEditRightsAndEnPassant", SetupCbEdit, "r3k3/8/8/8/3pP3/8/8/4K2R b Kq e3 0 1",
                  false, false,
                  "new\nforce\na2a3\nedit\n#\nKe1\nRh1\nPe4\nc\nPd4\nRa8\nKe8\nc\n"
                  "+w00\n-w000\n-b00\n+b000\nep e3\n.\n"},
        SetupCase{"CbEditWhiteToMove", SetupCbEdit, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false,
                  "new\nedit\n#\nKe1\nc\nKe8\nc\n-w00\n-w000\n-b00\n-b000\nc\n.\n"}),
    [](const ::testing::TestParamInfo<SetupCase>& p) { return std::string(p.param.name); });

}  // namespace
