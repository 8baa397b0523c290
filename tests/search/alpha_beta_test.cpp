// The node search: draws by repetition and the fifty-move rule, mate and
// stalemate scores, the illegal-position score, the null-move conditions, the
// leaf node types and the bounds that keep deep nodes inside the per-ply
// storage.
#include "search/alpha_beta.h"

#include <string>

#include "eval/evaluate.h"
#include "position/consistency.h"
#include "position/exchange.h"
#include "position/make_move.h"
#include "search/move_picker.h"
#include "search/search.h"
#include "search/transposition_table.h"
#include "search_fixture.h"

namespace {

// Moves from the start position and the answer a rule must give after them.
struct GameCase {
    const char* name;
    std::vector<const char*> moves;
    bool expected;
};

}  // namespace

class NodeTest : public SearchTest {
  protected:
    // Searches the game position as a node at the given ply. A node always
    // has two plies of history behind it (it is a child of the root at the
    // least); a freshly set-up position gets one entry in front of it: a
    // pass with a key of its own.
    int32_t searchNode(int32_t alpha, int32_t beta, int32_t depth, int32_t ply) {
        search.position = gamePosition;
        if (search.position.ply < 2) {
            Position& p = search.position;
            p.movesPlayed[p.ply] = NullMove;
            p.undo[p.ply].captured = Empty;
            p.undo[p.ply].hashKey = ~p.hashKey;
            p.gainedAttacks[p.ply] = p.fromAttacks[p.ply] = 0;
            p.gainedAttacks[p.ply - 1] = p.fromAttacks[p.ply - 1] = 0;
            p.inCheck[p.ply] = 0;
            ++p.ply;
        }
        search.stats.iteration = 1;
        return alphaBeta(search, alpha, beta, depth, ply);
    }
    void play(const std::vector<const char*>& moves) {
        for (const char* m : moves) playGame({m});
    }
};

TEST_F(NodeTest, RepetitionAndFiftyMoveRule) {
    // Knight shuffles: each Nf3 Nf6 Ng1 Ng8 returns to the start position.
    const GameCase cases[] = {
        {"start position again", {"g1f3", "g8f6", "f3g1", "f6g8"}, true},
        {"one ply short", {"g1f3", "g8f6", "f3g1"}, false},
        {"the position after the first move again", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, true},
        {"repeats an earlier middle position",
         {"g1f3", "g8f6", "b1c3", "b8c6", "c3b1", "c6b8"},
         true},
        {"right after a pawn move", {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3"}, false},
        {"the position after the pawn move again",
         {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "g8f6", "g1f3", "f6g8", "f3g1"},
         true},
        {"not yet back", {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "g8f6", "g1f3", "f6g8"}, false},
    };
    for (const GameCase& c : cases) {
        SetUp();
        play(c.moves);
        EXPECT_EQ(isRepetitionOrFiftyMoves(gamePosition), c.expected) << c.name;
    }
}

namespace {

// A history of k - 1 reversible knight moves with distinct keys, then the
// changes a case asks for.
struct HistoryCase {
    const char* name;
    int32_t ply;        // the position's ply field k
    int32_t capture;    // index of a capturing move, 0 for none
    int32_t pawnMove;   // index of a pawn move, 0 for none
    int32_t sameKeyAt;  // index whose undo key equals the current key, 0 for none
    bool draw;
};

Position& syntheticHistory(const HistoryCase& c) {
    static Position position;
    position.ply = c.ply;
    position.hashKey = 0xABCDEF0123456789ull;
    for (int32_t i = 0; i < c.ply; ++i) {
        position.movesPlayed[i] = makeMoveValue(1, 18, Knight);
        position.undo[i].captured = Empty;
        position.undo[i].hashKey = 0x1000 + static_cast<HashKey>(i);
    }
    if (c.capture != 0) position.undo[c.capture].captured = Bishop;
    if (c.pawnMove != 0) position.movesPlayed[c.pawnMove] = makeMoveValue(9, 10, Pawn);
    if (c.sameKeyAt != 0) position.undo[c.sameKeyAt].hashKey = position.hashKey;
    return position;
}

}  // namespace

TEST(RepetitionRule, FiftyMovesAndRepetitionsInTheHistory) {
    const HistoryCase cases[] = {
        {"100 plies after a capture", 106, 5, 0, 0, true},
        {"99 plies after a capture", 105, 5, 0, 0, false},
        {"100 plies after a pawn move", 106, 0, 5, 0, true},
        {"99 plies after a pawn move", 105, 0, 5, 0, false},
        {"capture on the last ply restarts the count", 106, 105, 0, 0, false},
        {"pawn move on the ply before restarts the count", 200, 0, 198, 0, false},
        {"same position four plies back", 40, 0, 0, 36, true},
        {"same position twenty plies back", 40, 0, 0, 20, true},
        {"an odd distance is the other side to move", 40, 0, 0, 35, false},
        {"two plies back is never compared", 40, 0, 0, 38, false},
        {"before a capture it cannot repeat", 40, 30, 0, 20, false},
        {"after the capture it can", 40, 30, 0, 32, true},
    };
    for (const HistoryCase& c : cases) {
        EXPECT_EQ(isRepetitionOrFiftyMoves(syntheticHistory(c)), c.draw) << c.name;
    }
}

TEST_F(NodeTest, RepeatedPositionScoresTheDrawValue) {
    const int32_t ratingDiffs[] = {0, 50, -23, 400};
    for (int32_t ratingDiff : ratingDiffs) {
        SetUp();
        limits.ratingDiff = ratingDiff;
        // Up a queen, but the position repeats one of the game.
        setGame("4k3/8/8/8/8/8/8/3QK1N1 w - - 0 1");
        play({"g1f3", "e8e7", "f3g1", "e7e8"});
        EXPECT_EQ(searchNode(-32000, 32000, 40, 1), ratingDiff / 5) << ratingDiff;
        EXPECT_EQ(drawScore(search.limits), ratingDiff / 5);
    }
    // One ply earlier it is not a repetition: the queen counts.
    SetUp();
    setGame("4k3/8/8/8/8/8/8/3QK1N1 w - - 0 1");
    play({"g1f3", "e8e7", "f3g1"});
    EXPECT_LT(searchNode(-32000, 32000, 8, 1), -500);
}

TEST_F(NodeTest, MateAndStalemateScores) {
    struct {
        const char* fen;
        int32_t ply;
        int32_t depth;
        int32_t expected;
    } cases[] = {
        // Black is mated on the back rank.
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0, 8, -29999},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1, 8, -29999},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 2, 0, -29998},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3, 20, -29998},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 9, 0, -29995},
        // Stalemate in a full node (a quiescence node would stand pat).
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 1, 16, 0},
        {"k7/1nK5/1P6/3B4/8/8/8/8 b - - 0 1", 1, 16, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        setGame(c.fen);
        EXPECT_EQ(searchNode(-32000, 32000, c.depth, c.ply), c.expected)
            << c.fen << " at ply " << c.ply;
    }
    SetUp();
    limits.ratingDiff = 100;
    setGame("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    EXPECT_EQ(searchNode(-32000, 32000, 16, 1), 20);
}

TEST_F(NodeTest, CapturableKingScoresTheWindowLimit) {
    // The pinned bishop moves away: White to move can take the king.
    setGame("4k3/4b3/8/8/8/8/8/4R1K1 b - - 0 1");
    search.position = gamePosition;
    makeMove(search.position, gameMove("e7d6"));
    EXPECT_EQ(alphaBeta(search, -32000, 32000, 12, 1), SearchInfinity);
    EXPECT_EQ(alphaBeta(search, -32000, 32000, 0, 40), SearchInfinity);
}

TEST_F(NodeTest, QuiescenceStandsPatAtBetaAndAtPlySixtyFour) {
    // White can win the queen, but the stand-pat score already reaches beta.
    setGame("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    search.position = gamePosition;
    const int32_t eval = evaluate(gamePosition);
    search.stats.nodeCount = 0;
    EXPECT_EQ(searchNode(eval - 10, eval, 0, 5), eval);
    EXPECT_EQ(search.stats.nodeCount, 1);
    // A full window keeps no capture: none can reach beta - 50.
    EXPECT_EQ(searchNode(-32000, 32000, 0, 5), eval);
    // With beta 0 the queen capture can reach it and is searched...
    EXPECT_GT(searchNode(-32000, 0, 0, 5), 0);
    // ...but not at ply 64, where the quiescence node takes the evaluation
    // (once the table has forgotten the result above).
    ttClear();
    EXPECT_EQ(searchNode(-32000, 0, 0, 64), eval);
    EXPECT_EQ(searchNode(-32000, 0, 20, 64), eval);
}

TEST_F(NodeTest, QuiescenceSearchesOnlyCapturesThatCanReachBetaLessFifty) {
    // One capture, exd5, of an undefended pawn: it is searched when its
    // exchange value is at least beta - eval - 50, and then lifts the score.
    setGame("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    const int32_t eval = evaluate(gamePosition);
    const int32_t gain = exchangeValue(gamePosition, gameMove("e4d5"));
    ASSERT_GT(gain, 50);
    EXPECT_GT(searchNode(-32000, eval + gain + 50, 0, 5), eval);
    ttClear();
    EXPECT_EQ(searchNode(-32000, eval + gain + 51, 0, 5), eval);
}

TEST_F(NodeTest, EvasionChainsStopAtThePerPlyStorage) {
    // White in check: any depth searches the evasions, except past the last
    // ply that owns a move list, where the evaluation is taken.
    setGame("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    const int32_t eval = evaluate(gamePosition);
    for (int32_t ply : {64, 65, 100}) {
        EXPECT_EQ(searchNode(-32000, 32000, 0, ply), eval) << ply;
    }
    // At ply 63 the evasions are searched: Kxe2 wins the rook.
    EXPECT_GT(searchNode(-32000, 32000, 0, 63), eval + 300);
    EXPECT_EQ(findInconsistency(search.position), nullptr);
    EXPECT_EQ(search.position.ply, gamePosition.ply + 1);  // the pass in front
}

TEST_F(NodeTest, NullMoveConditions) {
    struct {
        const char* fen;
        int32_t depth;
        bool allowed;
    } cases[] = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 40, true},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 96, true},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 97, false},
        // White below 1536 (a rook and seven pawns: 1200): never.
        {"r3k2r/pppppppp/8/8/8/8/1PPPPPPP/4K2R w - - 0 1", 40, false},
        {"r3k2r/pppppppp/8/8/8/8/1PPPPPPP/4K2R b - - 0 1", 40, false},
        // Black below 1536 but both sides with six or more men: allowed.
        {"4k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 40, true},
        // Black below 1536 with six men, then five: allowed, then not.
        {"4k2r/pppp4/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 40, true},
        {"4k2r/ppp5/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 40, false},
        // Black below 1536 and White with only four men: not allowed,
        // whatever White's material.
        {"4k3/pppppppp/8/8/8/8/8/QRR1K3 w - - 0 1", 40, false},
        {"4k3/pppppppp/8/8/8/8/P7/QRR1K3 w - - 0 1", 40, false},
        {"4k3/pppppppp/8/8/8/8/PP6/QRR1K3 w - - 0 1", 40, true},
    };
    for (const auto& c : cases) {
        setGame(c.fen);
        EXPECT_EQ(nullMoveAllowed(gamePosition, c.depth), c.allowed) << c.fen << " " << c.depth;
    }
    // Never twice in a row.
    setGame("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1");
    makeNullMove(gamePosition);
    EXPECT_FALSE(nullMoveAllowed(gamePosition, 40));
    unmakeNullMove(gamePosition);
    EXPECT_TRUE(nullMoveAllowed(gamePosition, 40));
}

TEST_F(NodeTest, SearchRestoresThePositionAndStoresNothingWhenStopped) {
    playGame({"e2e4", "e7e5", "g1f3", "b8c6"});
    search.position = gamePosition;
    search.stats.iteration = 4;
    alphaBeta(search, -32000, 32000, 20, 1);
    EXPECT_EQ(findInconsistency(search.position), nullptr);
    EXPECT_EQ(search.position.hashKey, gamePosition.hashKey);
    EXPECT_EQ(search.position.ply, gamePosition.ply);
    // A stopped search returns 0 at once and leaves the table alone.
    ttClear();
    search.stopRequested = 1;
    EXPECT_EQ(searchNode(-32000, 32000, 20, 1), 0);
    EXPECT_FALSE(ttProbe(gamePosition).has_value());
}

struct ExtensionCase {
    const char* name;
    const char* fen;  // nullptr: the start position
    std::vector<const char*> moves;
    int32_t ext;  // quarter plies, -4 = one ply
};

TEST_F(NodeTest, RecaptureAndPawnPushExtensions) {
    const ExtensionCase cases[] = {
        {"a quiet move costs one ply", nullptr, {"e2e4", "e7e5", "g1f3"}, -4},
        {"recapture nothing else covers", nullptr, {"e2e4", "d7d5", "e4d5", "d8d5"}, -2},
        {"recapture the b7 pawn also covers",
         nullptr,
         {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "b8c6"},
         -4},
        {"a capture elsewhere", nullptr, {"e2e4", "d7d5", "g1f3", "d5e4"}, -4},
        {"free pawn onto the seventh rank", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", {"b6b7"}, 0},
        {"free pawn onto the sixth rank", "4k3/8/8/1P6/8/8/8/4K3 w - - 0 1", {"b5b6"}, -2},
        {"black pawn onto its seventh rank", "4k3/8/8/8/8/1p6/8/4K3 b - - 0 1", {"b3b2"}, 0},
        {"path blocked", "1n2k3/8/8/1P6/8/8/8/4K3 w - - 0 1", {"b5b6"}, -4},
        {"path covered more by the defence", "r3k3/8/8/1P6/8/8/8/4K3 w - - 0 1", {"b5b6"}, -4},
        {"covered, but as often by the pawn's side",
         "r3k3/8/2N5/1P6/8/8/8/4K3 w - - 0 1",
         {"b5b6"},
         -2},
        {"a promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {"b7b8q"}, -4},
        {"a recapture that frees a pawn",
         "4k3/8/2N5/1P6/8/8/7K/2r5 b - - 0 1",
         {"c1c6", "b5c6"},
         0},
    };
    for (const ExtensionCase& c : cases) {
        SetUp();
        if (c.fen != nullptr) setGame(c.fen);
        play(c.moves);
        EXPECT_EQ(extensionForLastMove(gamePosition), c.ext) << c.name;
    }
}

TEST_F(NodeTest, SingleEvasionExtendsTheChild) {
    // The white king on h1, checked by the a1 rook, has h2 only. The child
    // is a full node and stores its result at the depth it was given.
    setGame("8/8/8/8/8/5k2/8/r6K w - - 0 1");
    struct {
        int32_t depth, ply, childDepth;
    } cases[] = {
        {12, 1, 15},  // a full ply, and 3 more while ply is below 2 * iteration
        {12, 2, 12},  // a full ply only
    };
    for (const auto& c : cases) {
        ttClear();
        searchNode(-32000, 32000, c.depth, c.ply);
        makeMove(search.position, gameMove("h1h2"));
        const std::optional<TTEntry> child = ttProbe(search.position);
        ASSERT_TRUE(child.has_value());
        EXPECT_EQ(child->depth, c.childDepth) << "at ply " << c.ply;
    }
}

TEST_F(NodeTest, TableEntriesCutOffByDepthAndBound) {
    // White is a knight up; the node is searched at ply 5 with depth 8.
    const char* const fen = "4k3/pppp4/8/8/8/8/PPPP4/4K1N1 w - - 0 1";
    const struct {
        const char* name;
        int32_t depth;
        TTBound bound;
        int32_t score;
        int32_t alpha, beta;
        bool cutOff;  // the node returns the entry's score at once
    } cases[] = {
        {"exact, deep enough", 8, Exact, 777, -32000, 32000, true},
        {"exact, too shallow", 7, Exact, 777, -32000, 32000, false},
        {"lower bound at beta", 8, LowerBound, 900, -100, 900, true},
        {"lower bound below beta", 8, LowerBound, 900, -100, 901, false},
        {"upper bound at alpha", 12, UpperBound, -700, -700, 100, true},
        {"upper bound above alpha", 12, UpperBound, -700, -701, 100, false},
    };
    for (const auto& c : cases) {
        SetUp();
        setGame(fen);
        // Stored at ply 5 with the window that gives the bound.
        const int32_t storeAlpha = c.bound == UpperBound ? c.score : -32000;
        const int32_t storeBeta = c.bound == LowerBound ? c.score : 32000;
        ttStore(gamePosition, c.depth, EndOfList, c.score, storeAlpha, storeBeta, 5);
        ASSERT_EQ(ttProbe(gamePosition)->bound(), c.bound) << c.name;
        search.stats.nodeCount = 0;
        const int32_t score = searchNode(c.alpha, c.beta, 8, 5);
        if (c.cutOff) {
            EXPECT_EQ(score, c.score) << c.name;
            EXPECT_EQ(search.stats.nodeCount, 1) << c.name;
        } else {
            EXPECT_NE(score, c.score) << c.name;
        }
    }
    // A mate score stored at ply 3 reads back at ply 5 as the same mate
    // seen from the node: 29997 at ply 3 mates on ply 4, one ply after the
    // node; one ply after a node at ply 5 is ply 6, which scores 29996.
    SetUp();
    setGame(fen);
    ttStore(gamePosition, 8, EndOfList, 29997, -32000, 32000, 3);
    EXPECT_EQ(searchNode(-32000, 32000, 8, 5), 29996);
}

TEST_F(NodeTest, UpperBoundLowersBeta) {
    // The entry says at most 100; the evaluation is above that, so the
    // shallow node stands pat at once and leaves the entry as it was.
    setGame("4k3/pppp4/8/8/8/8/PPPP4/4K1N1 w - - 0 1");
    ASSERT_GT(evaluate(gamePosition), 100);
    ttStore(gamePosition, 8, EndOfList, 100, 100, 32000, 1);
    EXPECT_EQ(searchNode(-32000, 32000, 8, 1), evaluate(gamePosition));
    const std::optional<TTEntry> entry = ttProbe(gamePosition);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->bound(), UpperBound);
    EXPECT_EQ(entry->score, 100);
}

TEST_F(NodeTest, NullMoveChildIsSearchedThreePliesShallower) {
    // The position after the pass (Black to move, the same board) is
    // searched to depth + ext - 12 and stores its result at that depth.
    setGame("3qk3/3rb3/8/8/8/8/3RB3/3QK3 w - - 0 1");
    play({"e2f3", "e7f6"});
    const int32_t ext = lastMoveWasHarmless(gamePosition) ? -6 : -4;
    search.position = gamePosition;
    search.stats.iteration = 5;
    alphaBeta(search, -32000, 32000, 31, 1);
    makeNullMove(search.position);
    const std::optional<TTEntry> child = ttProbe(search.position);
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->depth, 31 + ext - 12);
}

TEST_F(NodeTest, HarmlessMoveMakesTheChildrenShallower) {
    // The children of a depth-20 node are full nodes that store their
    // result at the depth they were given: 16 normally, 14 after a quiet
    // opponent move that threatened nothing.
    const GameCase cases[] = {
        {"after a harmless move", {"e2e4", "e7e5", "a2a3"}, true},
        {"after a threat to the e5 pawn", {"e2e4", "e7e5", "g1f3"}, false},
    };
    for (const GameCase& c : cases) {
        SetUp();
        play(c.moves);
        search.stats.iteration = 5;
        search.position = gamePosition;
        alphaBeta(search, -32000, 32000, 20, 1);
        makeMove(search.position, gameMove("a7a6"));
        const std::optional<TTEntry> child = ttProbe(search.position);
        ASSERT_TRUE(child.has_value()) << c.name;
        EXPECT_EQ(child->depth, c.expected ? 14 : 16) << c.name;
    }
}

TEST(CheckExtension, ByEvasionCountAndPly) {
    struct {
        int32_t evasions, ply, iteration, extra;
    } cases[] = {
        {1, 1, 1, 7}, {1, 2, 1, 4}, {2, 1, 1, 5},  {2, 9, 4, 2},
        {3, 7, 4, 3}, {3, 8, 4, 0}, {30, 1, 9, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkExtension(c.evasions, c.ply, c.iteration), c.extra)
            << c.evasions << " evasions at ply " << c.ply << ", iteration " << c.iteration;
    }
}

TEST_F(NodeTest, NoThreatReductionOnlyAfterAHarmlessQuietMove) {
    const GameCase cases[] = {
        {"a quiet pawn move", {"e2e4", "e7e5", "a2a3"}, true},
        {"a capture", {"e2e4", "d7d5", "e4d5"}, false},
        {"a threat to an undefended pawn", {"e2e4", "e7e5", "g1f3"}, false},
        {"the defence of a pawn our knight attacks", {"e2e4", "e7e5", "g1f3", "b8c6"}, false},
        {"a bishop escaping our pawn's attack",
         {"e2e4", "e7e5", "g1f3", "f8c5", "b2b4", "c5b6"},
         false},
        {"the same retreat unprovoked", {"e2e4", "e7e5", "g1f3", "f8c5", "a2a3", "c5b6"}, true},
        {"onto the undefended square our pawn left attacked",
         {"e2e4", "g8f6", "e4e5", "f6d5"},
         false},
    };
    for (const GameCase& c : cases) {
        SetUp();
        play(c.moves);
        // The parent node's move loop has cleared its capture gain.
        gamePosition.bestCaptureGain[gamePosition.ply - 1] = 0;
        EXPECT_EQ(lastMoveWasHarmless(gamePosition), c.expected) << c.name;
    }
    // Never after a pass.
    SetUp();
    play({"e2e4", "e7e5"});
    makeNullMove(gamePosition);
    EXPECT_FALSE(lastMoveWasHarmless(gamePosition));
}

TEST_F(NodeTest, ShallowNodeKeepsTheTableMoveWhenNothingBeatsTheEvaluation) {
    // White's only shallow-node candidate is the table move Rc3, which loses
    // the rook to dxc3: the stand-pat score stays best.
    setGame("4k3/8/8/8/3p4/8/8/2R1K3 w - - 0 1");
    const int32_t eval = evaluate(gamePosition);
    const Move rookMove = gameMove("c1c3");
    const auto storedMove = [&] {
        const std::optional<TTEntry> entry = ttProbe(gamePosition);
        return entry ? entry->move : 0;
    };
    int32_t& history = historyTable[White][balanceIndex(gamePosition, 18)][moveFrom(rookMove)][18];

    // Without a table entry the node has no best move to store.
    EXPECT_EQ(searchNode(-32000, 32000, 4, 1), eval);
    EXPECT_TRUE(isEndOfList(storedMove()));

    // A deeper lower bound inside the window makes its move the node's best
    // move so far; the shallow node starts its loop from the evaluation but
    // keeps that move, stores it and credits it in the history.
    ttClear();
    ttStore(gamePosition, 8, rookMove, eval - 50, -32000, eval - 50, 1);
    ASSERT_EQ(ttProbe(gamePosition)->bound(), LowerBound);
    history = 0;
    EXPECT_EQ(searchNode(-32000, 32000, 4, 1), eval);
    EXPECT_EQ(text(storedMove()), "c1c3");
    EXPECT_EQ(ttProbe(gamePosition)->bound(), Exact);
    EXPECT_EQ(history, 1);
}
