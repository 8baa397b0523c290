// The move picker's stages in each mode, the killer and history rules, and
// the checking-move generator.
#include <algorithm>
#include <span>
#include <vector>

#include "position/exchange.h"
#include "position/move_generation.h"
#include "search/move_picker.h"
#include "search_fixture.h"

namespace {

// White to move: the a4 rook hangs to the queen and the knight (good
// captures), Nxd5 loses the knight for a pawn (a bad capture), and White has
// plenty of quiet moves but no check.
constexpr const char* OrderingFen = "6k1/pp3ppp/4p3/3p4/r7/2NP4/PP3PPP/3Q1RK1 w - - 0 1";
constexpr int32_t PickerPly = 3;

}  // namespace

class PickerTest : public SearchTest {
  protected:
    void SetUp() override {
        SearchTest::SetUp();
        setGame(OrderingFen);
        search.position = gamePosition;
    }

    Move move(const char* text) { return gameMove(text); }

    std::vector<Move> collect(PickerMode mode, Move hashMove, int32_t threshold = 0) {
        MovePicker picker;
        startPicker(picker, search.position, mode, hashMove, PickerPly, threshold);
        std::vector<Move> moves;
        Move next;
        while (nextMove(picker, search.position, PickerPly, next)) moves.push_back(next);
        return moves;
    }

    void setKiller(int32_t slot, const char* text, int32_t balanceOffset = 0) {
        Move killer = move(text);
        killerMoves[White][PickerPly][slot] = {
            killer, balanceIndex(search.position, moveTo(killer)) + balanceOffset};
    }

    void setHistory(const char* text, int32_t value) {
        Move quiet = move(text);
        setHistoryCounter(White, balanceIndex(search.position, moveTo(quiet)), moveFrom(quiet),
                          moveTo(quiet), value);
    }

    // Captures split at an exchange value of -100, best first; quiet moves
    // in generated order.
    struct Generated {
        std::vector<Move> good, bad, quiets;
    };
    Generated generated(int32_t threshold) {
        Generated result;
        Move list[PickerListSlots];
        int32_t count = generateCaptures(search.position, list);
        std::vector<std::pair<int32_t, Move>> scored;
        for (int32_t i = 0; i < count; ++i) {
            scored.push_back({exchangeValue(search.position, list[i]), list[i]});
        }
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [value, capture] : scored) {
            (value >= threshold ? result.good : result.bad).push_back(capture);
        }
        count = generateQuiets(search.position, list);
        result.quiets.assign(list, list + count);
        return result;
    }

    static std::vector<Move> without(std::vector<Move> moves, std::initializer_list<Move> used) {
        for (Move m : used) moves.erase(std::remove(moves.begin(), moves.end(), m), moves.end());
        return moves;
    }
    static void append(std::vector<Move>& to, const std::vector<Move>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }

    std::vector<std::string> texts(const std::vector<Move>& moves) {
        std::vector<std::string> result;
        for (Move m : moves) result.push_back(text(m));
        return result;
    }
};

TEST_F(PickerTest, FixtureHasTheIntendedCaptures) {
    Generated moves = generated(-100);
    ASSERT_EQ(texts(moves.bad), std::vector<std::string>({"c3d5"}));
    ASSERT_EQ(moves.good.size(), 2u);
    EXPECT_GT(exchangeValue(search.position, moves.good[1]), 300);
    EXPECT_LT(exchangeValue(search.position, moves.bad[0]), -150);
}

TEST_F(PickerTest, FullModeStageOrder) {
    const Move hash = move("d1e2");
    setKiller(0, "g2g3");
    setKiller(1, "a2a3");
    setHistory("f1e1", 80);
    setHistory("b2b4", 50);
    setHistory("h2h4", 50);
    setHistory("g2g3", 500);  // a killer: handed out once, as the killer

    Generated g = generated(-100);
    std::vector<Move> expected = {hash};
    append(expected, g.good);
    append(expected, {move("g2g3"), move("a2a3"), move("f1e1"), move("b2b4"), move("h2h4")});
    append(expected, without(g.quiets, {hash, move("g2g3"), move("a2a3"), move("f1e1"),
                                        move("b2b4"), move("h2h4")}));
    append(expected, g.bad);
    EXPECT_EQ(texts(collect(Full, hash)), texts(expected));
}

TEST_F(PickerTest, FullModeWithoutHashMoveOrHistoryKeepsGeneratedOrder) {
    Generated g = generated(-100);
    std::vector<Move> expected = g.good;
    append(expected, g.quiets);
    append(expected, g.bad);
    EXPECT_EQ(texts(collect(Full, EndOfList)), texts(expected));
}

TEST_F(PickerTest, HashMoveThatIsACaptureComesOnceOnly) {
    Generated g = generated(-100);
    const Move hash = g.bad[0];
    std::vector<Move> expected = {hash};
    append(expected, g.good);
    append(expected, g.quiets);
    EXPECT_EQ(texts(collect(Full, hash)), texts(expected));
}

TEST_F(PickerTest, KillerWithChangedBalanceWaitsForItsTurn) {
    setKiller(0, "g2g3", 1);  // stored when g3's balance was different
    setKiller(1, "a2a3");
    Generated g = generated(-100);
    std::vector<Move> expected = g.good;
    expected.push_back(move("a2a3"));
    append(expected, without(g.quiets, {move("a2a3")}));
    append(expected, g.bad);
    EXPECT_EQ(texts(collect(Full, EndOfList)), texts(expected));
}

TEST_F(PickerTest, HistoryOrdersAtMostSevenQuietMoves) {
    Generated g = generated(-100);
    // Positive history for the last eight quiet moves, rising towards the end.
    std::vector<Move> favoured(g.quiets.end() - 8, g.quiets.end());
    for (size_t i = 0; i < favoured.size(); ++i) {
        setHistory(text(favoured[i]).c_str(), static_cast<int32_t>(10 + i));
    }
    std::vector<Move> ordered(favoured.rbegin(), favoured.rbegin() + 7);
    std::vector<Move> expected = g.good;
    append(expected, ordered);
    std::vector<Move> rest = g.quiets;
    for (Move m : ordered) rest = without(rest, {m});
    append(expected, rest);
    append(expected, g.bad);
    EXPECT_EQ(texts(collect(Full, EndOfList)), texts(expected));
}

TEST_F(PickerTest, ShallowModeGivesHashMoveGoodCapturesAndChecksOnly) {
    const Move hash = move("h2h3");
    Generated g = generated(0);
    std::vector<Move> expected = {hash};
    append(expected, g.good);
    // No contact or knight check exists here: nothing else follows.
    EXPECT_EQ(texts(collect(Shallow, hash)), texts(expected));
}

TEST_F(PickerTest, QuiescenceKeepsCapturesReachingTheThreshold) {
    Generated g = generated(350);
    ASSERT_EQ(g.good.size(), 2u);
    EXPECT_EQ(texts(collect(Quiescence, EndOfList, 350)), texts(g.good));
    EXPECT_TRUE(collect(Quiescence, EndOfList, 5000).empty());
    // The hash move comes first whatever it is, a quiet move included.
    std::vector<Move> expected = {move("h2h3")};
    append(expected, g.good);
    EXPECT_EQ(texts(collect(Quiescence, move("h2h3"), 350)), texts(expected));
}

TEST_F(PickerTest, QuiescenceThresholdDropsSmallGains) {
    // beta 100 and eval -300 give the threshold 350: a pawn capture (about
    // 100) is not searched, the capture of a rook (about 500) is.
    setGame("4k2r/8/8/3p4/4P3/8/8/4K2R w - - 0 1");
    search.position = gamePosition;
    EXPECT_EQ(texts(collect(Quiescence, EndOfList, 350)), std::vector<std::string>({"h1h8"}));
    MovePicker picker;
    startPicker(picker, search.position, Quiescence, EndOfList, PickerPly, 350);
    EXPECT_EQ(picker.captureCount, 1);
    EXPECT_EQ(picker.capturesGenerated, 2);
}

TEST_F(PickerTest, EvasionsComeInGeneratedOrderAfterTheHashMove) {
    setGame("4k3/8/8/8/8/8/3q4/R3K3 w - - 0 1");  // the queen checks from d2
    search.position = gamePosition;
    Move list[PickerListSlots];
    int32_t count = generateEvasionCaptures(search.position, list);
    count += generateEvasionQuiets(search.position, list + count);
    std::vector<Move> evasions(list, list + count);
    MovePicker picker;
    startPicker(picker, search.position, Evasions, EndOfList, PickerPly);
    EXPECT_EQ(picker.quietCount, count);
    EXPECT_EQ(texts(collect(Evasions, EndOfList)), texts(evasions));
    const Move hash = evasions.back();
    std::vector<Move> expected = {hash};
    append(expected, without(evasions, {hash}));
    EXPECT_EQ(texts(collect(Evasions, hash)), texts(expected));
}

TEST_F(PickerTest, RememberGoodMoveUpdatesHistoryAndKillers) {
    const Move first = move("g2g3");
    const Move second = move("a2a3");
    const int32_t balance = balanceIndex(search.position, moveTo(first));
    rememberGoodMove(search.position, first, 3, PickerPly);
    EXPECT_EQ(historyTable[White][balance][moveFrom(first)][moveTo(first)], 9);
    EXPECT_EQ(killerMoves[White][PickerPly][0].move, first);
    EXPECT_EQ(killerMoves[White][PickerPly][0].balance, balance);
    rememberGoodMove(search.position, second, 2, PickerPly);
    EXPECT_EQ(killerMoves[White][PickerPly][0].move, second);
    EXPECT_EQ(killerMoves[White][PickerPly][1].move, first);
    // The first killer again: only the history grows.
    rememberGoodMove(search.position, second, 1, PickerPly);
    EXPECT_EQ(killerMoves[White][PickerPly][1].move, first);
    EXPECT_EQ(historyTable[White][balanceIndex(search.position, moveTo(second))][moveFrom(second)]
                          [moveTo(second)],
              5);
    ageHistory();
    EXPECT_EQ(historyTable[White][balance][moveFrom(first)][moveTo(first)], 1);
    // Other plies and the other side are untouched.
    EXPECT_TRUE(isEndOfList(killerMoves[Black][PickerPly][0].move));
    EXPECT_TRUE(isEndOfList(killerMoves[White][PickerPly + 1][0].move));
}

TEST_F(PickerTest, AgeingDividesEveryCounterByEightAndForgetsRowsThatReachZero) {
    // Counters spread over both sides, the table's edge balances, rows with
    // several counters and saturated ones, set through both writers.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int32_t i = 0; i < 3000; ++i) {
        const uint32_t r = next();
        const int32_t value =
            (next() >> 8) % 5 == 0 ? INT32_MAX : static_cast<int32_t>(next() >> 20);
        setHistoryCounter(static_cast<Colour>(r & 1), static_cast<int32_t>((r >> 1) % 25),
                          static_cast<Square>((r >> 8) & 63), static_cast<Square>((r >> 14) & 63),
                          value);
    }
    static int32_t expected[2][25][64][64];
    std::copy(&historyTable[0][0][0][0], &historyTable[0][0][0][0] + 2 * 25 * 64 * 64,
              &expected[0][0][0][0]);
    // Ageing until everything is 0, then once more after a fresh good move
    // in a row that had dropped out.
    for (int32_t round = 0; round < 12; ++round) {
        for (int32_t& counter : std::span(&expected[0][0][0][0], 2 * 25 * 64 * 64)) counter /= 8;
        ageHistory();
        ASSERT_TRUE(std::equal(&expected[0][0][0][0], &expected[0][0][0][0] + 2 * 25 * 64 * 64,
                               &historyTable[0][0][0][0]))
            << "round " << round;
    }
    for (const SquareSet& rows : std::span(&historyRowsInUse[0][0], 2 * 25)) EXPECT_EQ(rows, 0u);
    const Move quiet = move("g2g3");
    const int32_t balance = balanceIndex(search.position, moveTo(quiet));
    rememberGoodMove(search.position, quiet, 8, PickerPly);
    ageHistory();
    EXPECT_EQ(historyTable[White][balance][moveFrom(quiet)][moveTo(quiet)], 8);
}

struct CheckCase {
    const char* fen;
    std::vector<std::string> checks;
};

TEST_F(SearchTest, CheckingMovesOnlyTheSafeContactAndKnightChecks) {
    const CheckCase cases[] = {
        // The queen's contact check on d7 is defended by the rook.
        {"4k3/8/8/8/6Q1/8/8/3R3K w - - 0 1", {"g4d7"}},
        // Undefended, the king takes it: not generated.
        {"4k3/8/8/8/6Q1/8/8/7K w - - 0 1", {}},
        // Knight checks onto squares the defence does not attack at all.
        {"4k3/8/8/7N/8/8/8/7K w - - 0 1", {"h5f6", "h5g7"}},
        {"4k3/8/8/7N/8/8/6r1/K7 w - - 0 1", {"h5f6"}},  // the rook guards g7
        // Rook contact checks on the king's file, each defended by the other.
        {"4k3/R6R/8/8/8/8/8/7K w - - 0 1", {"a7e7", "h7e7"}},
        // Queen and bishop contact checks on d7, defending each other.
        {"4k3/8/8/8/8/7B/8/3Q3K w - - 0 1", {"d1d7", "h3d7"}},
        // Black to move.
        {"4k3/8/8/8/8/8/r4r2/4K3 b - - 0 1", {"a2e2", "f2e2"}},
    };
    for (const CheckCase& c : cases) {
        setGame(c.fen);
        Move list[PickerListSlots];
        int32_t count = checkingMoves(gamePosition, list);
        std::vector<std::string> found;
        for (int32_t i = 0; i < count; ++i) found.push_back(text(list[i]));
        EXPECT_EQ(found, c.checks) << c.fen;
        EXPECT_TRUE(isEndOfList(list[count]));
    }
}

TEST_F(SearchTest, AttackBalanceBeyondTwelveIsHeldToTheTables) {
    // Sixteen white pieces attack e4, none of Black's: a balance of 16.
    setGame("k7/8/3N1N2/2NQQQN1/3Q1Q2/2NQQQN1/3N1N2/7K b - - 0 1");
    const Square e4 = 35;
    ASSERT_EQ(attackCounts(gamePosition)[White][e4] - attackCounts(gamePosition)[Black][e4], 16);
    EXPECT_EQ(balanceIndex(gamePosition, e4), 24);
    // And the mirror case for Black.
    setGame("K7/8/3n1n2/2nqqqn1/3q1q2/2nqqqn1/3n1n2/7k w - - 0 1");
    ASSERT_EQ(attackCounts(gamePosition)[White][e4] - attackCounts(gamePosition)[Black][e4], -16);
    EXPECT_EQ(balanceIndex(gamePosition, e4), 0);
    // A move onto such a square is remembered at the table's edge.
    search.position = gamePosition;
    const Move ontoE4 = makeMoveValue(27, e4, Queen);
    rememberGoodMove(search.position, ontoE4, 2, 5);
    EXPECT_EQ(historyTable[White][0][27][e4], 4);
    EXPECT_EQ(killerMoves[White][5][0].move, ontoE4);
    EXPECT_EQ(killerMoves[White][5][0].balance, 0);
}
