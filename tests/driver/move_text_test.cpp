// Reading and writing move text.
#include "position/move_text.h"

#include <ostream>
#include <string>

#include "position/move_generation.h"
#include "position_fixture.h"

namespace {

constexpr const char* initialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* castlingWhiteFen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* castlingBlackFen = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// The white pawn stands one step from promotion with an empty square ahead, so a text without a
// valid piece letter has to be refused.
constexpr const char* promotionFen = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
// The knights on b1 and f3 both reach d2. They differ in file and in rank, so either one is enough
// to tell them apart.
constexpr const char* twoKnightsFen = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// Both rooks stand on the a-file and reach a3, so the rank alone can separate them.
constexpr const char* twoRooksFen = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
// The pawn on b2 and the bishop on d2 can both take on c3, which leaves the case of the letter b
// to decide.
constexpr const char* pawnAndBishopFen = "4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1";
constexpr const char* enPassantFen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char* blockedPawnFen = "4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1";

struct ParseCase {
    const char* fen;
    const char* text;
    const char* expected;  // coordinate text of the legal move, "" = no move
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. It makes a failing row show its text and position.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "\"" << c.text << "\" in " << c.fen;
}

// The longest coordinate text, such as e7e8Q, needs five characters and a terminator, which fits
// the eight bytes.
std::string moveText(Move move) {
    char buffer[8];
    formatMove(move, buffer);
    return buffer;
}

// The fixture supplies the board and setUpFen, the parameter interface supplies GetParam.
class ParseMoveTest : public GamePositionTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseMoveTest, ReadsTheMoveOrRefusesTheText) {
    const ParseCase& c = GetParam();
    setUpFen(c.fen);
    const Move move = parseMove(game.position, c.text);
    // A refusal is tested through legality and not by comparing with EndOfList, because parseMove
    // may return a coordinate move that the position does not allow.
    if (c.expected[0] == '\0') {
        EXPECT_FALSE(isLegalMove(game.position, move))
            << c.text << " was read as " << moveText(move);
        return;
    }
    // The end marker is ruled out first, and fatally, so that the checks below work on a real
    // move.
    ASSERT_FALSE(isEndOfList(move)) << c.text;
    EXPECT_TRUE(isLegalMove(game.position, move)) << c.text;
    EXPECT_EQ(moveText(move), c.expected) << c.text;
}

// The suffixes + and # are ignored, while ! and ? make the text unreadable. Upper-case files are
// refused in E2E4, yet E1G1 is accepted as castling. A capture may leave out the x, and "ed" even
// the rank, but "bxc" is refused.
const ParseCase parseCases[] = {
    // Coordinate notation, lower-case files only.
    {initialFen, "e2e4", "e2e4"},
    {initialFen, "g1f3+", "g1f3"},
    {initialFen, "E2E4", ""},
    {promotionFen, "e7e8q", "e7e8Q"},
    {promotionFen, "e7e8Q", "e7e8Q"},
    {promotionFen, "e7e8=q", "e7e8Q"},
    {promotionFen, "e7e8n", "e7e8N"},
    {promotionFen, "e7e8", ""},
    {promotionFen, "e7e8x", ""},
    // Castling words and king moves of two files.
    {castlingWhiteFen, "O-O", "e1g1"},
    {castlingWhiteFen, "0-0", "e1g1"},
    {castlingWhiteFen, "o-o", "e1g1"},
    {castlingWhiteFen, "e1g1", "e1g1"},
    {castlingWhiteFen, "E1G1", "e1g1"},
    {castlingWhiteFen, "O-O-O+", "e1c1"},
    {castlingWhiteFen, "0-0-0", "e1c1"},
    {castlingWhiteFen, "e1c1", "e1c1"},
    {castlingBlackFen, "O-O", "e8g8"},
    {castlingBlackFen, "e8c8", "e8c8"},
    {castlingBlackFen, "O-O-O", "e8c8"},
    // Algebraic notation: pieces, pushes and suffixes.
    {initialFen, "Nf3", "g1f3"},
    {initialFen, "nf3", "g1f3"},
    {initialFen, "Nf3+", "g1f3"},
    {initialFen, "Nc3#", "b1c3"},
    {initialFen, "e4", "e2e4"},
    {initialFen, "e3", "e2e3"},
    {initialFen, "Nf3!", ""},
    {initialFen, "Nf3?", ""},
    {initialFen, "Nd2", ""},
    {initialFen, "e5", ""},
    {initialFen, "e9", ""},
    {initialFen, "e0", ""},
    {initialFen, "i4", ""},
    {initialFen, "+", ""},
    {initialFen, "", ""},
    {initialFen, "xe4", ""},
    {initialFen, "Zf3", ""},
    {initialFen, "hint", ""},
    {promotionFen, "e8=Q", "e7e8Q"},
    {promotionFen, "e8=N+", "e7e8N"},
    {promotionFen, "e8=X", ""},
    {promotionFen, "e8", ""},
    // Disambiguation by file and by rank; ambiguity is refused.
    {twoKnightsFen, "Nd2", ""},
    {twoKnightsFen, "Nbd2", "b1d2"},
    {twoKnightsFen, "Nfd2", "f3d2"},
    {twoKnightsFen, "N1d2", "b1d2"},
    {twoKnightsFen, "Nf3d2", "f3d2"},
    {twoRooksFen, "Ra3", ""},
    {twoRooksFen, "R1a3", "a1a3"},
    {twoRooksFen, "R5a3", "a5a3"},
    // Captures: a lower-case b is the b-file, an upper-case B the bishop.
    {pawnAndBishopFen, "bxc3", "b2c3"},
    {pawnAndBishopFen, "bc3", "b2c3"},
    {pawnAndBishopFen, "Bxc3", "d2c3"},
    {pawnAndBishopFen, "Bc3", "d2c3"},
    {pawnAndBishopFen, "dxc3", ""},
    {pawnAndBishopFen, "Be3", "d2e3"},
    {pawnAndBishopFen, "Bxe3", ""},
    {pawnAndBishopFen, "bxc", ""},
    // En passant onto the en-passant square.
    {enPassantFen, "exd6", "e5d6"},
    {enPassantFen, "ed", "e5d6"},
    {enPassantFen, "e6", "e5e6"},
    // A push needs an empty destination.
    {blockedPawnFen, "e4", ""},
    {blockedPawnFen, "e3", "e2e3"},
};

// Each row becomes a test of its own, so one failing text does not hide the others.
INSTANTIATE_TEST_SUITE_P(MoveTexts, ParseMoveTest, ::testing::ValuesIn(parseCases));

using MoveTextTest = GamePositionTest;

TEST_F(MoveTextTest, CoordinateTextIsReturnedAsReadAndLeftToTheLegalityTest) {
    const Move move = parseMove(game.position, "e2e5");
    // squareOf takes file and rank counted from zero, so (4, 1) is e2 and (4, 4) is e5.
    EXPECT_EQ(move, makeMoveValue(squareOf(4, 1), squareOf(4, 4), Pawn));
    EXPECT_FALSE(isLegalMove(game.position, move));
}

// The raw values are compared, which pins the encoding of castling moves. The same O-O gives
// 0x63020 with white to move and 0x63727 with black to move.
TEST_F(MoveTextTest, CastlingValuesFollowTheSideToMove) {
    setUpFen(castlingWhiteFen);
    EXPECT_EQ(parseMove(game.position, "O-O"), 0x63020u);
    EXPECT_EQ(parseMove(game.position, "O-O-O"), 0x61020u);
    setUpFen(castlingBlackFen);
    EXPECT_EQ(parseMove(game.position, "O-O"), 0x63727u);
    EXPECT_EQ(parseMove(game.position, "O-O-O"), 0x61727u);
}

// The null move has a word of its own in both directions, so its text can be read back.
TEST_F(MoveTextTest, NullMoveReadsAndWritesAsNull) {
    EXPECT_EQ(parseMove(game.position, "null"), NullMove);
    EXPECT_EQ(moveText(NullMove), "null");
}

// The promotion letter is upper case for both colours, as in e7e8Q for white and a2a1R for black.
// The last row is a raw castling value, written as the two-file king move and not as O-O.
TEST(FormatMove, WritesCoordinatesAndUpperCasePromotionLetters) {
    const struct {
        Move move;
        const char* text;
    } cases[] = {
        {makeMoveValue(squareOf(4, 1), squareOf(4, 3), Pawn), "e2e4"},
        {makeMoveValue(squareOf(0, 0), squareOf(7, 7), Bishop), "a1h8"},
        {makeMoveValue(squareOf(4, 6), squareOf(4, 7), Pawn, Queen), "e7e8Q"},
        {makeMoveValue(squareOf(7, 6), squareOf(6, 7), Pawn, Knight), "h7g8N"},
        {makeMoveValue(squareOf(0, 1), squareOf(0, 0), Pawn, Rook), "a2a1R"},
        {makeMoveValue(squareOf(1, 1), squareOf(1, 0), Pawn, Bishop), "b2b1B"},
        {0x63020u, "e1g1"},
    };
    for (const auto& c : cases) EXPECT_EQ(moveText(c.move), c.text);
}

}  // namespace
