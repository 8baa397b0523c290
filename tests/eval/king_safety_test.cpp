// Tests of the king-safety and centre-control terms: the danger table and its
// bounds, shields, key pawns and zones on fixtures worked out by hand, the
// share of the centre in each zone under attack counts set by hand, the
// material threshold, attack sums past the end of the table, and the king
// shelter the pawn table keeps.
#include "eval/king_safety.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "eval/centre_control.h"
#include "eval/evaluate.h"
#include "eval/king_shelter.h"
#include "eval/pawn_table.h"
#include "eval_fixtures.h"
#include "position/position.h"

namespace {

// The shelter comes from the pawn table, as in the evaluation.
int32_t whiteKingSafetyOf(const Position& position) {
    return whiteKingSafety(position, centreControl(position, Black),
                           pawnTableEntry(position).shelter[White]);
}
int32_t blackKingSafetyOf(const Position& position) {
    return blackKingSafety(position, centreControl(position, White),
                           pawnTableEntry(position).shelter[Black]);
}

TEST(KingDangerTable, LooksUpEntriesAndHoldsIndicesToTheTable) {
    struct Case {
        int32_t index;
        int32_t expected;
    };
    const Case cases[] = {{0, 0},   {3, 0},    {4, 1},    {48, 18},     {49, 20}, {79, 32},
                          {80, 32}, {239, 32}, {240, 32}, {100000, 32}, {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, kingDanger(c.index)) << c.index;
}

TEST(KingDangerTable, EveryEntryFollowsTheTwoTwoThreeStaircase) {
    // The table climbs by one every two or three entries (2, 2, 3, ...),
    // which is (2i - 2) / 5, except that it skips 19: from entry 49 on it is
    // one higher. It reaches 32 at entry 79 and stays there.
    for (int32_t i = 0; i < KingDangerEntries; ++i) {
        const int32_t staircase = (2 * i - 2) / 5;
        const int32_t expected = i < 49 ? staircase : i < 80 ? staircase + 1 : 32;
        EXPECT_EQ(expected, kingDangerTable[i]) << "entry " << i;
    }
}

TEST(CentreControl, CountsTheMiddleFourTwice) {
    // Knight d7 reaches c5, e5 (twice) and f6; knight e7 reaches c6, d5
    // (twice) and f5. In the initial position black reaches c6 three times,
    // d6 and e6 twice, f6 three times; white the mirror image.
    EXPECT_EQ(8, centreControl(positionFromFen("qk6/rr1nn3/8/8/8/8/8/4K3 w - - 0 1"), Black));
    const Position& initial =
        positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(10, centreControl(initial, White));
    EXPECT_EQ(10, centreControl(initial, Black));
}

struct SafetyCase {
    const char* name;
    const char* fen;
    int expected;  // white king's safety H
};

class KingSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(KingSafety, WhiteKingScoresTheAmountWorkedOutByHand) {
    EXPECT_EQ(GetParam().expected, whiteKingSafetyOf(positionFromFen(GetParam().fen)));
}

TEST_P(KingSafety, MirroredBlackKingScoresTheNegatedAmount) {
    const std::string mirrored = mirrorFen(GetParam().fen);
    EXPECT_EQ(-GetParam().expected, blackKingSafetyOf(positionFromFen(mirrored))) << mirrored;
}

// Black's pieces stand in a corner group (Qa8 Kb8 Ra7 Rb7, or Kg8 Qh8 Rg7
// Rh7 for the queenside kings) that reaches neither the centre nor the white
// king's zone unless other pieces are added, so the amounts come from the
// pawns alone.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, KingSafety,
    ::testing::Values(
        // g1: -6 x (no g2/g3) - danger[zone] - 12 + 3 x shield pawns.
        SafetyCase{"kingsideFullShield", "qk6/rr6/8/8/8/8/5PPP/6K1 w - - 0 1", -3},
        SafetyCase{"f3IsNoShieldPawn", "qk6/rr6/8/8/8/5P2/6PP/6K1 w - - 0 1", -6},
        SafetyCase{"f4IsAShieldPawn", "qk6/rr6/8/8/5P2/8/6PP/6K1 w - - 0 1", -3},
        SafetyCase{"h4IsNoShieldPawn", "qk6/rr6/8/8/7P/8/5PP1/6K1 w - - 0 1", -6},
        SafetyCase{"noKingsideKeyPawn", "qk6/rr6/8/8/8/8/5P1P/6K1 w - - 0 1", -12},
        SafetyCase{"g3IsTheKeyPawn", "qk6/rr6/8/8/8/6P1/5P1P/6K1 w - - 0 1", -3},
        SafetyCase{"kingsideNoPawns", "qk6/rr6/8/8/8/8/8/6K1 w - - 0 1", -18},
        SafetyCase{"kingOnH1", "qk6/rr6/8/8/8/8/5PPP/7K w - - 0 1", -3},
        // Knights g4 and h4 reach f2, h2, g2, f3 in the zone (4) and e3, e5
        // twice, f6, f3, f5 in the centre (6): zone 4 + 6/4 = 5, danger 1.
        SafetyCase{"kingsideZoneAttacked", "qk6/rr6/8/8/6nn/8/5PPP/6K1 w - - 0 1", -4},
        // f1: -4 x (no g2/g3) - danger[zone] - danger[centre/2] + 2 x shield - 8.
        SafetyCase{"kingOnF1", "qk6/rr6/8/8/8/8/5PPP/5K2 w - - 0 1", -2},
        SafetyCase{"kingOnF1NoKeyPawn", "qk6/rr6/8/8/8/8/5P1P/5K2 w - - 0 1", -8},
        // c1: the same with the queenside shield and key pawn.
        SafetyCase{"kingOnC1", "6kq/6rr/8/8/8/8/PPP5/2K5 w - - 0 1", -2},
        // Knights d6 and e6 reach c4 and d4 in the zone (2) and c4, e4 twice,
        // f5, d4 twice, f4, c5 in the centre (8): zone 2 + 8/6 = 3, danger 0;
        // danger[8/2] = 1.
        SafetyCase{"kingOnC1CentreAttacked", "6kq/6rr/3nn3/8/8/8/PPP5/2K5 w - - 0 1", -3},
        // a1, b1: as g1 with the queenside shield (a2 a3 b2 b3 c2 c4).
        SafetyCase{"kingOnB1", "6kq/6rr/8/8/8/8/PPP5/1K6 w - - 0 1", -3},
        SafetyCase{"c4IsAShieldPawn", "6kq/6rr/8/8/2P5/8/PP6/K7 w - - 0 1", -3},
        SafetyCase{"noQueensideKeyPawn", "6kq/6rr/8/8/8/8/P1P5/K7 w - - 0 1", -12},
        // d1, e1: -danger[centre].
        SafetyCase{"kingOnE1", "qk6/rr6/8/8/8/8/8/4K3 w - - 0 1", 0},
        SafetyCase{"kingOnE1CentreAttacked", "qk6/rr1nn3/8/8/8/8/8/4K3 w - - 0 1", -2},
        SafetyCase{"kingOnD1CentreAttacked", "qk6/rr1nn3/8/8/8/8/8/3K4 w - - 0 1", -2},
        // Black keeps exactly 1600: no king safety at all, whatever the
        // attacks.
        SafetyCase{"kingOnE1OpponentAt1600", "1k6/rr1nn3/8/8/8/8/8/4K3 w - - 0 1", 0},
        SafetyCase{"kingOnG1OpponentAt1600", "1k6/rr6/8/8/6nn/8/5P1P/6K1 w - - 0 1", 0}),
    CaseName());

// Which squares make up each king's zone: attacks on a zone square raise the
// king's danger, attacks elsewhere outside the centre change nothing.
struct ZoneCase {
    const char* name;
    const char* fen;
    const char* zone;  // the twelve zone squares
};

bool inCentre(Square s) {
    return fileOf(s) >= 2 && fileOf(s) <= 5 && rankOf(s) >= 2 && rankOf(s) <= 5;
}

Square parseSquare(const std::string& text) {
    return squareOf(text[0] - 'a', text[1] - '1');
}

class KingZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(KingZone, OnlyAttacksOnZoneSquaresRaiseTheDanger) {
    const std::string zoneText = GetParam().zone;
    bool inZone[64] = {};
    for (size_t i = 0; i + 1 < zoneText.size(); i += 3)
        inZone[parseSquare(zoneText.substr(i, 2))] = true;

    Position& white = positionFromFen(GetParam().fen, 0);
    Position& black = positionFromFen(mirrorFen(GetParam().fen), 1);
    const int32_t whiteBase = whiteKingSafetyOf(white);
    const int32_t blackBase = blackKingSafetyOf(black);
    for (Square s = 0; s < 64; ++s) {
        // Centre squares also count towards the centre sum; leave them out.
        if (inCentre(s)) continue;
        const Square mirrored = squareOf(fileOf(s), 7 - rankOf(s));
        const int16_t savedWhite = attackCounts(white)[Black][s];
        const int16_t savedBlack = attackCounts(black)[White][mirrored];
        attackCounts(white)[Black][s] = 40;
        attackCounts(black)[White][mirrored] = 40;
        if (inZone[s]) {
            EXPECT_LT(whiteKingSafetyOf(white), whiteBase) << "square " << s;
            EXPECT_GT(blackKingSafetyOf(black), blackBase) << "mirrored square " << mirrored;
        } else {
            EXPECT_EQ(whiteBase, whiteKingSafetyOf(white)) << "square " << s;
            EXPECT_EQ(blackBase, blackKingSafetyOf(black)) << "mirrored square " << mirrored;
        }
        attackCounts(white)[Black][s] = savedWhite;
        attackCounts(black)[White][mirrored] = savedBlack;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wings, KingZone,
    ::testing::Values(ZoneCase{"kingOnA1", "6kq/6rr/8/8/8/8/PPP5/K7 w - - 0 1",
                               "a1 a2 a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
                      ZoneCase{"kingOnB1", "6kq/6rr/8/8/8/8/PPP5/1K6 w - - 0 1",
                               "a1 a2 a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
                      ZoneCase{"kingOnC1", "6kq/6rr/8/8/8/8/PPP5/2K5 w - - 0 1",
                               "b1 b2 b3 b4 c1 c2 c3 c4 d1 d2 d3 d4"},
                      ZoneCase{"kingOnF1", "qk6/rr6/8/8/8/8/5PPP/5K2 w - - 0 1",
                               "e1 e2 e3 e4 f1 f2 f3 f4 g1 g2 g3 g4"},
                      ZoneCase{"kingOnG1", "qk6/rr6/8/8/8/8/5PPP/6K1 w - - 0 1",
                               "f1 f2 f3 f4 g1 g2 g3 g4 h1 h2 h3 h4"},
                      ZoneCase{"kingOnH1", "qk6/rr6/8/8/8/8/5PPP/7K w - - 0 1",
                               "f1 f2 f3 f4 g1 g2 g3 g4 h1 h2 h3 h4"},
                      // A king on the d- or e-file has no zone: only the centre counts.
                      ZoneCase{"kingOnE1", "qk6/rr6/8/8/8/8/5PPP/4K3 w - - 0 1", ""}),
    CaseName());

// King safety under attack counts set by hand: black's count on each of the
// sixteen centre squares c3 to f6 and on every other square (mirrored: the
// same for white).
struct SetAttacksCase {
    const char* name;
    const char* fen;
    int16_t centreCount;
    int16_t otherCount;
    int expected;  // white king's safety H
};

void setAttackCounts(Position& position, Colour colour, int16_t centreCount, int16_t otherCount) {
    for (Square s = 0; s < 64; ++s)
        attackCounts(position)[colour][s] = inCentre(s) ? centreCount : otherCount;
}

class KingSafetySetAttacks : public ::testing::TestWithParam<SetAttacksCase> {};

TEST_P(KingSafetySetAttacks, ScoresTheAmountWorkedOutByHand) {
    const SetAttacksCase& c = GetParam();
    Position& position = positionFromFen(c.fen, 0);
    setAttackCounts(position, Black, c.centreCount, c.otherCount);
    EXPECT_EQ(c.expected, whiteKingSafetyOf(position));

    Position& mirrored = positionFromFen(mirrorFen(c.fen), 1);
    setAttackCounts(mirrored, White, c.centreCount, c.otherCount);
    EXPECT_EQ(-c.expected, blackKingSafetyOf(mirrored));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, KingSafetySetAttacks,
    ::testing::Values(
        // Every centre square attacked once: centre 16 + 4 = 20.
        // g1, h1: zone f3 + f4 = 2, plus 20 / 4: danger[7] = 2; -2 - 12 + 9.
        SetAttacksCase{"evenCentreKingOnG1", "qk6/rr6/8/8/8/8/5PPP/6K1 w - - 0 1", 1, 0, -5},
        SetAttacksCase{"evenCentreKingOnH1", "qk6/rr6/8/8/8/8/5PPP/7K w - - 0 1", 1, 0, -5},
        // f1: zone e3 e4 f3 f4 = 4, plus 20 / 6: danger[7] = 2; danger[20 / 2]
        // = 3; -2 - 3 + 6 - 8.
        SetAttacksCase{"evenCentreKingOnF1", "qk6/rr6/8/8/8/8/5PPP/5K2 w - - 0 1", 1, 0, -7},
        // d1, e1: -danger[20].
        SetAttacksCase{"evenCentreKingOnE1", "qk6/rr6/8/8/8/8/5PPP/4K3 w - - 0 1", 1, 0, -7},
        SetAttacksCase{"evenCentreKingOnD1", "6kq/6rr/8/8/8/8/PPP5/3K4 w - - 0 1", 1, 0, -7},
        // c1: zone c3 c4 d3 d4 = 4, as f1.
        SetAttacksCase{"evenCentreKingOnC1", "6kq/6rr/8/8/8/8/PPP5/2K5 w - - 0 1", 1, 0, -7},
        // a1, b1: zone c3 c4 = 2, as g1.
        SetAttacksCase{"evenCentreKingOnB1", "6kq/6rr/8/8/8/8/PPP5/1K6 w - - 0 1", 1, 0, -5},
        SetAttacksCase{"evenCentreKingOnA1", "6kq/6rr/8/8/8/8/PPP5/K7 w - - 0 1", 1, 0, -5},
        // Sums far past the end of the danger table (every count 30: centre
        // 600, every zone at least 360) take its last entry.
        SetAttacksCase{"crowdedKingOnE1", "qk6/rr6/8/8/8/8/5PPP/4K3 w - - 0 1", 30, 30, -32},
        SetAttacksCase{"crowdedKingOnG1", "qk6/rr6/8/8/8/8/5PPP/6K1 w - - 0 1", 30, 30, -35},
        SetAttacksCase{"crowdedKingOnF1", "qk6/rr6/8/8/8/8/5PPP/5K2 w - - 0 1", 30, 30, -66},
        SetAttacksCase{"crowdedKingOnC1", "6kq/6rr/8/8/8/8/PPP5/2K5 w - - 0 1", 30, 30, -66},
        SetAttacksCase{"crowdedKingOnA1", "6kq/6rr/8/8/8/8/PPP5/K7 w - - 0 1", 30, 30, -35},
        // At 1600 the opponent's attacks cost nothing, however many.
        SetAttacksCase{"crowdedOpponentAt1600", "1k6/rr1nn3/8/8/8/8/5PPP/4K3 w - - 0 1", 30, 30,
                       0}),
    CaseName());

TEST(KingSafetySetAttacks, WholeEvaluationStaysOnTheLastEntry) {
    // Once every look-up is held at the last entry, raising black's counts
    // from 30 to 40 changes only the centre term: 20 more black centre
    // attacks per step of one, doubled, so 2 x 20 x 10 = 400 less for white.
    // The pawns' comparisons come out the same for both counts.
    const char* const fen = "qk6/rr6/8/8/8/8/5PPP/4K3 w - - 0 1";
    Position& lower = positionFromFen(fen, 0);
    setAttackCounts(lower, Black, 30, 30);
    Position& higher = positionFromFen(fen, 1);
    setAttackCounts(higher, Black, 40, 40);
    EXPECT_EQ(400, evaluate(lower) - evaluate(higher));
}

// The shelter of every placement of pawns on a wing's shield squares, for
// both colours and both wings, against the costs worked out one by one:
// corner 6 x (no key pawn) + 12 - 3 x (shield pawns), bishop's file
// 4 x (no key pawn) + 8 - 2 x (shield pawns). The placements run from no
// pawn (18 and 12) to the full shield (-6 and -4).
TEST(KingShelter, EveryShieldPlacementCostsItsAmountInEachPlace) {
    struct Wing {
        const char* shield;  // six squares, the key pawn's two first
        KingPlace corner, bishopFile;
    };
    const Wing wings[2][2] = {
        {{"b2 b3 a2 a3 c2 c4", QueensideCorner, QueensideBishopFile},
         {"g2 g3 f2 f4 h2 h3", KingsideCorner, KingsideBishopFile}},
        {{"b7 b6 a7 a6 c7 c5", QueensideCorner, QueensideBishopFile},
         {"g7 g6 f7 f5 h7 h6", KingsideCorner, KingsideBishopFile}},
    };
    for (int32_t colour = White; colour <= Black; ++colour) {
        for (const Wing& wing : wings[colour]) {
            const std::string shield = wing.shield;
            for (uint32_t placement = 0; placement < 64; ++placement) {
                SquareSet pawns = 0;
                for (int32_t i = 0; i < 6; ++i) {
                    if (placement >> i & 1)
                        pawns |= SquareSet{1} << parseSquare(shield.substr(3 * i, 2));
                }
                const int32_t missingKey = (placement & 3) == 0;
                const int32_t shieldPawns = std::popcount(placement);
                KingShelter shelter;
                if (colour == White)
                    fillKingShelter<White>(shelter, pawns);
                else
                    fillKingShelter<Black>(shelter, pawns);
                EXPECT_EQ(6 * missingKey + 12 - 3 * shieldPawns, shelter.cost[wing.corner])
                    << "colour " << colour << " shield " << shield << " placement " << placement;
                EXPECT_EQ(4 * missingKey + 8 - 2 * shieldPawns, shelter.cost[wing.bishopFile])
                    << "colour " << colour << " shield " << shield << " placement " << placement;
            }
        }
    }
}

}  // namespace
