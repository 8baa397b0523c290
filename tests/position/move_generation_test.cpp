// Generator orders and the legality rules of each generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "position/make_move.h"
#include "position/move_generation.h"
#include "test_fixture.h"

namespace {

std::string text(Move m) {
    static const char Promotion[8] = {0, 0, 'r', 'n', 'b', 'q', 0, 0};
    std::string t;
    for (Square s : {moveFrom(m), moveTo(m)}) {
        t += static_cast<char>('a' + fileOf(s));
        t += static_cast<char>('1' + rankOf(s));
    }
    if (movePromotion(m)) t += Promotion[movePromotion(m)];
    return t;
}

using Generator = int32_t (*)(Position&, MoveList);
int32_t captures(Position& p, MoveList l) {
    return generateCaptures(p, l);
}
int32_t quiets(Position& p, MoveList l) {
    return generateQuiets(p, l);
}

class MoveGenerationTest : public PositionTest {
  protected:
    // Runs a generator into a list pre-filled with garbage and checks the
    // end marker; returns the moves as text in generation order.
    std::vector<std::string> run(Generator generator) {
        Move list[MoveListSlots];
        std::fill(std::begin(list), std::end(list), 0x123456u);
        const int32_t count = generator(position, list);
        EXPECT_EQ(list[count], 0x123456u | EndOfList);
        std::vector<std::string> moves;
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(list[i] & 0xFFC00000u, 0u) << "stray bits in " << std::hex << list[i];
            EXPECT_EQ(movingKind(list[i]), position.board[moveFrom(list[i])]);
            moves.push_back(text(list[i]));
        }
        return moves;
    }
    std::vector<std::string> legal() {
        Move list[MoveListSlots];
        const int32_t count = legalMoves(position, list);
        std::vector<std::string> moves;
        for (int32_t i = 0; i < count; ++i) moves.push_back(text(list[i]));
        return moves;
    }
    bool contains(const std::vector<std::string>& moves, const std::string& m) {
        return std::find(moves.begin(), moves.end(), m) != moves.end();
    }
};

using Moves = std::vector<std::string>;

TEST_F(MoveGenerationTest, InitialPositionOrder) {
    newGame(position);
    EXPECT_TRUE(run(captures).empty());
    EXPECT_EQ(run(quiets), (Moves{"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3",
                                  "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
                                  "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"}));
}

TEST_F(MoveGenerationTest, CaptureOrderByKindThenPromotionsThenKing) {
    // Bishop, rook, queen, knight captures, queen promotions, plain pawn
    // captures with en passant, under-promotions, then the king.
    setUp("r3k3/1P6/8/3pP3/2n5/1B3r2/3Q4/R3KbNr w - d6");
    EXPECT_EQ(run(captures), (Moves{"b3c4", "a1a8", "d2d5", "g1f3", "b7b8q", "b7a8q", "e5d6",
                                    "b7b8n", "b7a8n", "b7b8r", "b7a8r", "b7b8b", "b7a8b", "e1f1"}));
}

TEST_F(MoveGenerationTest, PromotionWithCaptureGivesEightMoves) {
    setUp("n3k3/1P6/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(run(captures),
              (Moves{"b7b8q", "b7a8q", "b7b8n", "b7a8n", "b7b8r", "b7a8r", "b7b8b", "b7a8b"}));
}

TEST_F(MoveGenerationTest, EnPassantIsAPawnCaptureOntoTheSquare) {
    newGame(position);
    for (const char* m : {"e2e4", "a7a6", "e4e5", "d7d5"})
        ASSERT_EQ(makeMove(position, moveFromText(position, m)), 0);
    EXPECT_TRUE(contains(run(captures), "e5d6"));
    ASSERT_EQ(makeMove(position, moveFromText(position, "a2a3")), 0);
    ASSERT_EQ(makeMove(position, moveFromText(position, "f7f5")), 0);
    const Moves found = run(captures);
    EXPECT_TRUE(contains(found, "e5f6"));
    EXPECT_FALSE(contains(found, "e5d6"));
    Move list[MoveListSlots];
    const int32_t count = generateCaptures(position, list);
    for (int32_t i = 0; i < count; ++i) {
        if (text(list[i]) == "e5f6") {
            EXPECT_EQ(list[i], makeMoveValue(sq("e5"), sq("f6"), Pawn));
        }
    }
}

TEST_F(MoveGenerationTest, CastlingRules) {
    struct Case {
        const char* fen;
        Moves expectedCastling;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", {"e1c1"}},
        // b1 attacked does not matter; d1 attacked does.
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q -", {"e1c1"}},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q -", {}},
        // b1 occupied blocks queenside.
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", {"e1g1"}},
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ -", {"e1c1"}},
        {"4k3/8/8/8/8/8/6p1/R3K2R w KQ -", {"e1c1"}},  // f1 attacked
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        Moves castling;
        for (const std::string& m : run(quiets))
            if ((m == "e1g1" || m == "e1c1" || m == "e8g8" || m == "e8c8") &&
                position.board[sq(m.c_str())] == King)
                castling.push_back(m);
        EXPECT_EQ(castling, c.expectedCastling) << c.fen;
    }
    // In check from e8: neither castling move is legal.
    setUp("4r1k1/8/8/8/8/8/8/R3K2R w KQ -");
    const Moves moves = legal();
    EXPECT_FALSE(contains(moves, "e1g1"));
    EXPECT_FALSE(contains(moves, "e1c1"));
}

TEST_F(MoveGenerationTest, EvasionOrdersAndTests) {
    struct Case {
        const char* fen;
        Moves captures, quiets, illegalAmongThem;
    } cases[] = {
        // Rook check from the back rank: no capture; knight, bishop, queen
        // interpose, king steps off the line.
        {"4r1k1/8/8/8/8/2N5/3B1Q2/4K3 w - -",
         {},
         {"c3e2", "c3e4", "d2e3", "f2e2", "f2e3", "e1d1", "e1f1"},
         {}},
        // The pinned knight interposes in the generator, not in the legal list.
        {"4r1k1/8/8/b7/8/8/3N4/4K3 w - -", {}, {"d2e4", "e1d1", "e1f1", "e1f2"}, {"d2e4"}},
        // Stepping back along the checking file stays forbidden.
        {"4r1k1/8/8/8/8/8/4K3/8 w - -", {}, {"e2d1", "e2d2", "e2d3", "e2f1", "e2f2", "e2f3"}, {}},
        // Double check: only the king moves, even where a piece could capture.
        {"4r1k1/8/8/8/7B/8/5b2/4K3 w - -", {"e1f2"}, {"e1d1", "e1d2", "e1f1"}, {}},
        // A checking pawn that has just double-stepped is taken en passant
        // or by the king.
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3",
         {"e4d3", "c5d4"},
         {"c5b4", "c5b5", "c5b6", "c5c4", "c5c6", "c5d5", "c5d6"},
         {}},
        // A pinned piece may not take the checker.
        {"4k3/8/8/8/8/8/2n5/K2B3r w - -", {}, {"a1a2", "a1b1", "a1b2"}, {}},
        // Nor may a pinned pawn take the checking pawn en passant.
        {"8/8/8/4k3/3Pp3/8/8/4R2K b - d3",
         {"e5d4"},
         {"e5d5", "e5d6", "e5e6", "e5f4", "e5f5", "e5f6"},
         {}},
        // A checker on the last rank is taken with all four promotions.
        {"2r1k3/1P6/8/8/8/8/8/2K5 w - -",
         {"b7c8q", "b7c8n", "b7c8r", "b7c8b"},
         {"c1b1", "c1b2", "c1d1", "c1d2"},
         {}},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        ASSERT_TRUE(sideToMoveInCheck(position)) << c.fen;
        static Position before;
        std::memcpy(&before, &position, sizeof before);
        EXPECT_EQ(run(generateEvasionCaptures), c.captures) << c.fen;
        EXPECT_EQ(run(generateEvasionQuiets), c.quiets) << c.fen;
        Moves both = c.captures;
        both.insert(both.end(), c.quiets.begin(), c.quiets.end());
        EXPECT_EQ(run(generateEvasions), both) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << "changed by " << c.fen;
        Moves expectedLegal;
        for (const Moves* part : {&c.captures, &c.quiets})
            for (const std::string& m : *part)
                if (!contains(c.illegalAmongThem, m)) expectedLegal.push_back(m);
        Moves found = legal();
        std::sort(found.begin(), found.end());
        std::sort(expectedLegal.begin(), expectedLegal.end());
        EXPECT_EQ(found, expectedLegal) << c.fen;
    }
}

TEST_F(MoveGenerationTest, LegalListOrdersCapturesByExchangeValue) {
    // Queen takes a pawn defended by a pawn (-800 or so) comes after the
    // pawn takes the undefended knight, then the quiet moves follow.
    setUp("4k3/8/2p5/1p1n4/2P5/1Q6/8/4K3 w - -");
    const Moves moves = legal();
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves[0], "c4d5");
    EXPECT_EQ(moves[1], "c4b5");
    EXPECT_EQ(moves[2], "b3b5");
    EXPECT_TRUE(isLegalMove(position, moveFromText(position, "c4d5")));
    EXPECT_FALSE(isLegalMove(position, moveFromText(position, "c4d5") | EndOfList));
    EXPECT_FALSE(isLegalMove(position, moveFromText(position, "e1e3")));
    EXPECT_FALSE(isLegalMove(position, makeMoveValue(sq("c4"), sq("d5"), Knight)));
}

}  // namespace
