// Exchange values of captures and the sorting of capture lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "position/exchange.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/piece_square_tables.h"
#include "test_fixture.h"

namespace {

class ExchangeTest : public PositionTest {
  protected:
    int32_t value(const char* fen, const char* move) {
        setUp(fen);
        return exchangeValue(position, moveFromText(position, move));
    }
    int32_t p(Colour c, PieceType k, const char* s) {
        return pst(gamePhase(position), c, k, sq(s));
    }
};

TEST_F(ExchangeTest, ValuesIncludePieceSquareTerms) {
    // Pawn takes an undefended knight.
    int32_t found = value("4k3/8/8/3n4/4P3/8/8/4K3 w - -", "e4d5");
    EXPECT_EQ(found, 300 + p(Black, Knight, "d5") - (p(White, Pawn, "e4") - p(White, Pawn, "d5")));
    // Queen takes a pawn that a pawn defends: the queen is lost for a pawn.
    found = value("4k3/2p5/3p4/8/8/8/8/3QK3 w - -", "d1d6");
    const int32_t gained =
        100 + p(Black, Pawn, "d6") - (p(White, Queen, "d1") - p(White, Queen, "d6"));
    const int32_t lost = 900 + p(White, Queen, "d6") - p(Black, Pawn, "c7") + p(Black, Pawn, "d6");
    EXPECT_EQ(found, gained - lost);
    EXPECT_LT(found, -700);
    // Kings never recapture, even as the only defender.
    found = value("8/8/3k4/3p4/8/8/8/3RK3 w - -", "d1d5");
    EXPECT_EQ(found, 100 + p(Black, Pawn, "d5") - (p(White, Rook, "d1") - p(White, Rook, "d5")));
}

TEST_F(ExchangeTest, SlidersBehindJoinThroughXrays) {
    // Rook d5 defended by rook d8: one white rook alone loses, doubled rooks win.
    const int32_t single = value("3r2k1/8/8/3r4/8/8/8/3RK3 w - -", "d1d5");
    const int32_t doubled = value("3r2k1/8/8/3r4/8/8/3R4/3RK3 w - -", "d2d5");
    EXPECT_LT(single, 100);
    EXPECT_GT(doubled, 400);
    // Doubled on both sides, the defenders' rear rook also joins: the knight
    // is won and the rook lost (+300 - 500).
    EXPECT_GT(value("6k1/8/8/3n4/8/8/3R4/3RK3 w - -", "d2d5"), 250);
    EXPECT_LT(value("3r2k1/3r4/8/3n4/8/8/3R4/3RK3 w - -", "d2d5"), -150);
    // The queen behind the bishop joins along the diagonal: the knight
    // defended once by a rook is lost to the bishop alone, won with the queen.
    EXPECT_LT(value("4r1k1/8/8/4n3/8/8/1B6/4K3 w - -", "b2e5"), 50);
    EXPECT_GT(value("4r1k1/8/8/4n3/8/8/1B6/Q3K3 w - -", "b2e5"), 250);
    // A defender behind the capturer: nothing of black's attacks e6, yet the
    // a2 bishop recaptures through c4 once the bishop has left it.
    EXPECT_LT(value("4k3/8/4n3/8/2B5/8/b7/4K3 w - -", "c4e6"), 50);
}

TEST_F(ExchangeTest, NonCapturesHaveFixedValues) {
    struct Case {
        const char* move;
        int32_t value;
    } cases[] = {{"b7b8q", 900}, {"b7b8n", 300}, {"b7b8r", -100}, {"b7b8b", -100}};
    for (const Case& c : cases) EXPECT_EQ(value("4k3/1P6/8/8/8/8/8/4K3 w - -", c.move), c.value);
    EXPECT_EQ(value("4k3/8/8/4Pp2/8/8/8/4K3 w - f6", "e5f6"), 100);
}

TEST_F(ExchangeTest, SortingAndThreshold) {
    setUp("4k3/1P6/8/8/8/8/8/4K3 w - -");
    position.bestCaptureGain[position.ply] = 77;
    Move list[MoveListSlots];
    list[0] = EndOfList;
    EXPECT_EQ(sortCapturesBySee(position, list, 0), 0);
    EXPECT_EQ(position.bestCaptureGain[position.ply], 77);  // untouched for an empty list
    list[0] = moveFromText(position, "b7b8r");
    list[1] = EndOfList;
    EXPECT_EQ(sortCapturesBySee(position, list, 0), 0);
    EXPECT_EQ(position.bestCaptureGain[position.ply], 0);
    EXPECT_EQ(sortCapturesBySee(position, list, -100), 1);

    // Promotions sort queen, knight, then rook and bishop in generation order.
    const int32_t count = generateCaptures(position, list);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(sortCapturesBySee(position, list, 0), 2);
    EXPECT_EQ(position.bestCaptureGain[position.ply], 900);
    EXPECT_EQ(list[0], moveFromText(position, "b7b8q"));
    EXPECT_EQ(list[1], moveFromText(position, "b7b8n"));
    EXPECT_EQ(list[2], moveFromText(position, "b7b8r"));
    EXPECT_EQ(list[3], moveFromText(position, "b7b8b"));
    EXPECT_TRUE(isEndOfList(list[4]));
    EXPECT_EQ(sortCapturesBySee(position, list, 1000), 0);
    EXPECT_EQ(sortCapturesBySee(position, list, -1000), 4);
}

// An exchange value worked out square by square: the board is copied, each
// capture lifts the capturer from the copy, attackers are found by walking
// from the target, and the sequence is folded from its end.
int32_t walkedExchangeValue(const Position& position, Move move) {
    const int32_t phase = gamePhase(position);
    int32_t kindOn[64], colourOn[64];
    for (Square s = 0; s < 64; ++s) {
        kindOn[s] = position.board[s];
        colourOn[s] = (position.byColour[White] >> s) & 1 ? White : Black;
    }
    const Square to = moveTo(move);
    const auto valueOn = [&](Square s, Square at) {
        return pst(phase, colourOn[s], kindOn[s], at);
    };
    // The least valuable attacker of the colour on to (kings left out),
    // lowest square first among equals; -1 when there is none.
    const auto order = [](PieceType kind) {
        switch (kind) {
            case Pawn:
                return 0;
            case Knight:
                return 1;
            case Bishop:
                return 2;
            case Rook:
                return 3;
            default:
                return 4;
        }
    };
    const auto cheapestAttacker = [&](Colour colour) {
        Square found = -1;
        const auto consider = [&](int32_t file, int32_t rank, bool (*moves)(PieceType)) {
            if (file < 0 || file > 7 || rank < 0 || rank > 7) return;
            const Square s = file * 8 + rank;
            if (kindOn[s] == Empty || colourOn[s] != colour || !moves(kindOn[s])) return;
            if (found < 0 || order(kindOn[s]) < order(kindOn[found]) ||
                (kindOn[s] == kindOn[found] && s < found))
                found = s;
        };
        const int32_t file = to / 8, rank = to % 8, back = colour == White ? -1 : 1;
        for (int32_t side : {-1, 1})
            consider(file + side, rank + back, [](PieceType k) { return k == Pawn; });
        for (auto [df, dr] :
             {std::pair{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}})
            consider(file + df, rank + dr, [](PieceType k) { return k == Knight; });
        for (auto [df, dr] :
             {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
            int32_t f = file + df, r = rank + dr;
            while (f >= 0 && f <= 7 && r >= 0 && r <= 7 && kindOn[f * 8 + r] == Empty)
                f += df, r += dr;
            if (df == 0 || dr == 0)
                consider(f, r, [](PieceType k) { return k == Rook || k == Queen; });
            else
                consider(f, r, [](PieceType k) { return k == Bishop || k == Queen; });
        }
        return found;
    };
    std::vector<int32_t> gain = {
        pieceValue[kindOn[to]] + valueOn(to, to) -
        (valueOn(moveFrom(move), moveFrom(move)) - valueOn(moveFrom(move), to))};
    int32_t onSquare = pieceValue[kindOn[moveFrom(move)]] + valueOn(moveFrom(move), to);
    kindOn[moveFrom(move)] = Empty;
    for (Colour side = 1 - position.sideToMove;; side = 1 - side) {
        const Square q = cheapestAttacker(side);
        if (q < 0) break;
        const int32_t sign = gain.size() % 2 == 1 ? -1 : 1;
        gain.push_back(gain.back() + sign * (onSquare - valueOn(q, q) + valueOn(q, to)));
        onSquare = pieceValue[kindOn[q]] + valueOn(q, to);
        kindOn[q] = Empty;
    }
    for (size_t j = gain.size() - 1; j >= 1; --j)
        gain[j - 1] = j % 2 == 1 ? std::min(gain[j - 1], gain[j]) : std::max(gain[j - 1], gain[j]);
    return gain[0];
}

// At one node: each capture's value against the walked one, and the
// partial sort against the full one for thresholds of every node type (the
// same count, the same best gain unless nothing reaches a threshold above 0,
// the same moves up to the count; the rest, sorted afterwards, in the full
// sort's order). Returns the number of sorts compared.
int32_t comparePartialSort(Position& position) {
    int32_t compared = 0;
    if (!sideToMoveInCheck(position)) {
        Move full[MoveListSlots + 2], partial[MoveListSlots + 2];
        const int32_t count = generateCaptures(position, full);
        for (int32_t i = 0; i < count; ++i) {
            if (position.board[moveTo(full[i])] == Empty) continue;
            EXPECT_EQ(exchangeValue(position, full[i]), walkedExchangeValue(position, full[i]))
                << moveFrom(full[i]) << "-" << moveTo(full[i]);
        }
        for (const int32_t threshold : {-1000, -100, 0, 1, 50, 150, 350, 1000}) {
            generateCaptures(position, full);
            std::copy(full, full + count + 1, partial);
            position.bestCaptureGain[position.ply] = -1;
            const int32_t reaching = sortCapturesBySee(position, full, threshold);
            const int32_t fullGain = position.bestCaptureGain[position.ply];
            position.bestCaptureGain[position.ply] = -1;
            EXPECT_EQ(sortCapturesReaching(position, partial, threshold), reaching) << threshold;
            const int32_t gain = reaching == 0 && threshold > 0 ? 0 : fullGain;
            EXPECT_EQ(position.bestCaptureGain[position.ply], count > 0 ? gain : -1);
            EXPECT_TRUE(std::equal(full, full + reaching, partial)) << threshold;
            sortCapturesByValue(position, partial + reaching, count - reaching);
            EXPECT_TRUE(std::equal(full, full + count + 1, partial)) << threshold;
            ++compared;
        }
    }
    return compared;
}

TEST_F(ExchangeTest, ValuesAndPartialSortMatchOnTheSuiteTrees) {
    int64_t compared = 0;
    for (const std::string& fen : perftSuiteFens()) {
        setUp(fen.c_str());
        compared += sumOverTree(position, 2, comparePartialSort);
        ASSERT_FALSE(HasFailure()) << "below " << fen;
    }
    EXPECT_GT(compared, 50000);
}

}  // namespace
