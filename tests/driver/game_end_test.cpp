// Game end on the game position: draws by rule, the mate test and the replay
// of game moves.
#include "driver/game_end.h"

#include <set>
#include <string>
#include <vector>

#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position_fixture.h"

namespace {

using GameEndTest = GamePositionTest;

// The text is read against the current position, so a list of moves has to be played in order. A
// failed assertion returns from this helper alone, and the calling test runs on.
void play(const char* text) {
    const Move move = parseMove(game.position, text);
    ASSERT_EQ(playGameMove(game, move), 0) << text;
}

// Plays king moves onto empty squares (never a capture or pawn move). With
// requireFresh every move reaches a position not seen before in this walk,
// so nothing repeats. whiteMayEnter filters the white king's destinations.
template <typename Filter>
void walkKings(int plies, Filter whiteMayEnter, bool requireFresh = true) {
    // The starting position goes in first, so stepping back to it counts as a repetition too.
    std::set<std::pair<HashKey, int>> seen{{game.position.hashKey, game.position.sideToMove}};
    for (int n = 0; n < plies; ++n) {
        Move moves[MoveListSlots + 1];
        const int count = legalMoves(game.position, moves);
        bool played = false;
        for (int i = 0; i < count && !played; ++i) {
            const Move move = moves[i];
            if (movingKind(move) != King || game.position.board[moveTo(move)] != Empty) continue;
            if (game.position.sideToMove == White && !whiteMayEnter(moveTo(move))) continue;
            // The move is made on trial just to read the resulting key, and must be taken back
            // before playGameMove makes it for real.
            makeMove(game.position, move);
            const bool fresh = !seen.count({game.position.hashKey, game.position.sideToMove});
            unmakeMove(game.position);
            if (requireFresh && !fresh) continue;
            ASSERT_EQ(playGameMove(game, move), 0);
            seen.insert({game.position.hashKey, game.position.sideToMove});
            played = true;
        }
        // The walk takes the first move that fits and never backs up, so a dead end fails the test
        // here.
        ASSERT_TRUE(played) << "no fresh king move at ply " << game.position.ply;
    }
}

// A separate overload is needed because Filter cannot be deduced from a default argument.
void walkKings(int plies) {
    walkKings(plies, [](Square) { return true; });
}

// The starting position is the first occurrence, ply 4 brings the second and ply 8 the third, so
// the check must stay false before each of the eight plies.
TEST_F(GameEndTest, ThirdOccurrenceOfAPositionIsADraw) {
    const char* shuffle[] = {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(drawByRule(game.position)) << "before ply " << i + 1;
        play(shuffle[i]);
    }
    EXPECT_TRUE(drawByRule(game.position));
}

// The initial position occurs twice before e3. The position after e6 then occurs at plies 6 and
// 10, again twice, so no position reaches three.
TEST_F(GameEndTest, RepetitionsBeforeAPawnMoveDoNotCount) {
    const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8", "e3", "e6", "Nf3", "Nf6", "Ng1", "Ng8"};
    for (const char* move : moves) play(move);
    EXPECT_FALSE(drawByRule(game.position));
}

TEST_F(GameEndTest, FiftyMoveRuleCountsFromTheFirstPosition) {
    setUpFen("7k/8/8/8/8/8/8/K7 w - - 0 1");
    walkKings(100);
    EXPECT_FALSE(drawByRule(game.position)) << "100 plies are not yet more than 100";
    // This walk starts with a new set and may return to a position of the first walk. That would
    // be a second occurrence at most, so the draw can come from the ply count alone.
    walkKings(1);
    EXPECT_TRUE(drawByRule(game.position));
}

TEST_F(GameEndTest, CaptureAfterAHundredReversiblePliesIsNoDraw) {
    // The white rook on a1 can take the knight on h1 along the first rank as
    // long as the white king stays off it.
    setUpFen("7k/8/8/8/8/8/2K5/R6n w - - 0 1");
    // Repetitions do not matter here: the capture must end every draw claim.
    walkKings(
        100, [](Square to) { return rankOf(to) != 0; }, false);
    // A hundred plies is an even number, so the turn is back with white and the rook can capture.
    ASSERT_EQ(game.position.sideToMove, White);
    // The copy lets both continuations, capture and king move, start from the same hundred plies.
    Position beforeCapture = game.position;
    play("Rxh1");
    EXPECT_FALSE(drawByRule(game.position));

    game.position = beforeCapture;
    walkKings(
        1, [](Square to) { return rankOf(to) != 0; }, false);
    EXPECT_TRUE(drawByRule(game.position)) << "the same ply count without a capture is a draw";
}

TEST_F(GameEndTest, MateEndsTheGameUnlessForcedOrAnalysing) {
    const struct {
        int forceMode;
        int analyzeMode;
        bool gameEnds;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    // SetUp runs once for the whole test, so each case has to restore the board and the playing
    // flag that an earlier mate cleared.
    for (const auto& c : cases) {
        newGame(game.position);
        game.state.playing = 1;
        game.state.forceMode = c.forceMode;
        game.state.analyzeMode = c.analyzeMode;
        for (const char* move : {"f3", "e5", "g4"}) play(move);
        ::testing::internal::CaptureStdout();
        play("Qh4#");
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(game.state.playing, c.gameEnds ? 0 : 1);
        EXPECT_EQ(output, c.gameEnds ? "0-1 {Black Mates}\n" : "");
        // The forced case starts with forceMode at 1 anyway, so the switch to force mode is
        // checked just where the mate ends the game.
        if (c.gameEnds) {
            EXPECT_EQ(game.state.forceMode, 1);
        }
    }
}

TEST_F(GameEndTest, CheckWithoutMateAndStalemateEndNothing) {
    setUpFen("7k/8/8/8/8/8/8/K4Q2 w - - 0 1");
    ::testing::internal::CaptureStdout();
    play("Qf8+");  // check, Kh7 escapes
    game.state.playing = 1;
    // After Qf7 the queen covers g8, g7 and h7 but not h8, so black has no move and is not in
    // check. The output capture spans both positions.
    setUpFen("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1");
    play("Qf7");  // stalemate
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(game.state.playing, 1);
}

TEST_F(GameEndTest, IllegalGameMoveIsRefusedAndChangesNothing) {
    const int ply = game.position.ply;
    const HashKey key = game.position.hashKey;
    // parseMove hands coordinate text back without testing legality, so this refusal comes from
    // playGameMove itself.
    EXPECT_EQ(playGameMove(game, parseMove(game.position, "e2e5")), -1);
    EXPECT_EQ(playGameMove(game, EndOfList), -1);
    EXPECT_EQ(game.position.ply, ply);
    EXPECT_EQ(game.position.hashKey, key);
}

TEST_F(GameEndTest, ReplayAdvancesTheTableAgeModuloEight) {
    // The age runs from 0 to 7, so one game move takes 7 to (7 + 1) mod 8 = 0.
    game.position.ttAge = 7;
    play("e4");
    EXPECT_EQ(game.position.ttAge, 0);
}

TEST_F(GameEndTest, GameMovesStopBeforeTheHistoryTheSearchNeeds) {
    setUpFen("7k/8/8/8/8/8/8/K7 w - - 0 1");
    // The walk goes far past the fifty-move limit with repetitions allowed, which works because
    // playGameMove does not refuse moves in a drawn position.
    walkKings(
        HistoryCapacity - SearchPlyReserve - 1, [](Square) { return true; }, false);
    ASSERT_TRUE(historyFull(game.position));
    Move moves[MoveListSlots + 1];
    // A legal move must exist, otherwise the refusal below could come from the move and not from
    // the full history.
    ASSERT_GT(legalMoves(game.position, moves), 0);
    EXPECT_EQ(playGameMove(game, moves[0]), -1);
}

// The mate codes name the winner and the resignation codes the loser, so WhiteMates and
// BlackResigns both print 1-0. Code 5 has no result line and prints nothing.
TEST(PrintResult, PrintsTheResultLineOfEachCode) {
    const struct {
        int code;
        const char* line;
    } cases[] = {
        {WhiteMates, "1-0 {White Mates}\n"},     {BlackMates, "0-1 {Black Mates}\n"},
        {WhiteResigns, "0-1 {White Resigns}\n"}, {BlackResigns, "1-0 {Black Resigns}\n"},
        {DrawByRule, "1/2-1/2 {Draw}\n"},        {5, ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        printResult(c.code);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line) << c.code;
    }
}

}  // namespace
