// Time allotment per search and the two doubling rules.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "search/time_management.h"

namespace {

// The time-control commands' values, as a case table gives them.
struct TimeControl {
    int32_t depthLimit, analysing, secondsPerMove, movesPerControl, baseTimeMs, incrementMs,
        clockMs;
    int32_t gamePly = 1;  // the game's ply counter at the search
};

// Limits of a search by the engine (black) under the control.
SearchLimits limitsOf(const TimeControl& control) {
    SearchLimits limits;
    limits.mode = control.analysing ? SearchMode::Analyse : SearchMode::Think;
    limits.depthLimit = control.depthLimit;
    limits.secondsPerMove = control.secondsPerMove;
    limits.movesPerControl = control.movesPerControl;
    limits.baseTimeMs = control.baseTimeMs;
    limits.incrementMs = control.incrementMs;
    limits.engineSide = Black;
    limits.clockMs[Black] = control.clockMs;
    limits.clockMs[White] = 1;  // the opponent's clock plays no part
    limits.gamePly = control.gamePly;
    return limits;
}

struct AllotmentCase {
    const char* name;
    TimeControl control;
    // Whole milliseconds, held as double. The table's quotients are integer divisions, cut before
    // the conversion: 27823 / 32 + 3000 is 869 + 3000 = 3869. The plain numbers fit the same
    // pattern: 300000 / (40 + 5) gives 6666, and 120000 / (64 + 5) + 12000 / 2 gives 1739 + 6000 =
    // 7739, whose sixteenfold is the 123824 of the boundary cases.
    double expected;
};

// depthLimit, analysing, secondsPerMove, movesPerControl, baseTimeMs,
// incrementMs, clockMs[, gamePly]
const AllotmentCase allotmentCases[] = {
    {"level 40 5 0, 300 s left", {0, 0, 0, 40, 300000, 0, 300000}, 6666},
    {"level 0 5 0, 300 s left", {0, 0, 0, 64, 300000, 0, 300000}, 4347},
    {"level 0 5 0, 60 s left: the clock takes over", {0, 0, 0, 64, 300000, 0, 60000}, 1875},
    {"level 0 2 12, start clock", {0, 0, 0, 64, 120000, 12000, 960000}, 7739},
    {"level 0 2 12, clock plus 8 increments just covers 16 t",
     {0, 0, 0, 64, 120000, 12000, 123824 - 96000},
     7739},
    {"level 0 2 12, one ms less", {0, 0, 0, 64, 120000, 12000, 123823 - 96000}, 27823 / 32 + 3000},
    {"level 40 5 0, 4 t exceeds the clock, 2 moves to go",
     {0, 0, 0, 40, 300000, 0, 26663, 77},
     26663 / 32},
    {"level 40 5 0, 16 t exceeds the clock but there is a move count",
     {0, 0, 0, 40, 300000, 0, 26664, 77},
     6666},
    // With a move count, never more than an even share of the clock (less
    // the reserve and 15 ms for each move) for the moves left to the
    // control: the black engine at ply p has made (p - 1) / 2 moves.
    {"level 40 5 0, 4 t exceeds the clock, 40 moves to go",
     {0, 0, 0, 40, 300000, 0, 26663},
     (26663 - 250 - 40 * 15) / 40},
    {"level 40 0:05 0, first move", {0, 0, 0, 40, 5000, 0, 5000}, (5000 - 250 - 600) / 40},
    {"level 40 0:05 0, 3 moves to go, 600 ms left",
     {0, 0, 0, 40, 5000, 0, 600, 75},
     (600 - 250 - 45) / 3},
    {"level 40 0:05 0, 3 moves to go, 300 ms left", {0, 0, 0, 40, 5000, 0, 300, 75}, 1},
    {"level 40 0:05 0, the last move of the control", {0, 0, 0, 40, 5000, 0, 1000, 79}, 111},
    {"level 40 0:05 0, the first move of the next control",
     {0, 0, 0, 40, 5000, 0, 5200, 81},
     (5200 - 250 - 600) / 40},
    {"level 40 0:05 0, the last move of the control at an even ply",
     {0, 0, 0, 40, 5000, 0, 1000, 80},
     111},
    {"st 10", {0, 0, 10, 64, 0, 0, 500}, 10000},
    {"sd 5", {5, 0, 0, 64, 0, 0, 100}, UnlimitedTimeMs},
    {"sd 5 wins over st", {5, 0, 10, 64, 0, 0, 100}, UnlimitedTimeMs},
    {"analysis", {0, 1, 10, 40, 300000, 0, 300000}, UnlimitedTimeMs},
    {"no time command: the start clocks", {0, 0, 0, 64, 960000, 0, 960000}, 960000 / 69},
    {"clock almost gone", {0, 0, 0, 64, 960000, 0, 31}, 0},
    {"negative move count is read as no count", {0, 0, 0, -5, 300000, 0, 300000}, 4347},
    // Never into the clock's last 250 ms; where the rules leave them, the
    // figures are those of the rules.
    {"clock at the reserve", {0, 0, 0, 64, 5000, 0, 250}, 0},
    {"clock below the reserve", {0, 0, 0, 64, 5000, 0, 100}, 0},
    {"clock just above the reserve", {0, 0, 0, 64, 5000, 0, 254}, 4},
    {"increment but no clock left", {0, 0, 0, 64, 5000, 2000, 200}, 0},
    {"an increment beyond what the clock holds", {0, 0, 0, 64, 5000, 2000, 300}, 50},
    {"level 0 1 10 with 400 ms left", {0, 0, 0, 64, 60000, 10000, 400}, 150},
    // Numbers as large as a command accepts compute without overflow.
    {"largest move count", {0, 0, 0, 2147483647, 300000, 0, 300000}, 0},
    {"largest base time and increment",
     {0, 0, 0, 64, 2147483647, 2147483647, 2147483647},
     2147483647 / 69 + 2147483647 / 2},
    {"largest fixed time per move", {0, 0, 2147483647, 64, 0, 0, 0}, 2147483647000.0},
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// AllotmentCase; without it a failure would dump the bytes of the struct.
void PrintTo(const AllotmentCase& c, std::ostream* out) {
    *out << c.name;
}

class Allotment : public ::testing::TestWithParam<AllotmentCase> {};

}  // namespace

TEST_P(Allotment, MatchesTheRules) {
    const AllotmentCase& c = GetParam();
    // The comparison is exact, so a fraction of a millisecond left in the result would fail.
    EXPECT_EQ(timeAllotment(limitsOf(c.control)), c.expected) << c.name;
}

// Test names from the case descriptions (letters and digits only).
std::string caseName(const ::testing::TestParamInfo<AllotmentCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative char values. A run of other
        // characters becomes one underscore, and none is put at the start.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    // The index keeps names unique, as googletest requires: "st 10" at index 8 becomes st_108.
    return name + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(TimeControls, Allotment, ::testing::ValuesIn(allotmentCases), caseName);

TEST(TimeExtension, MateThreatDoublesOnlyWhenTheClockAffordsIt) {
    // The first two rows double 1000 to 2000. The other three each miss one condition by the
    // smallest step: a score of -20000 or lower, iteration 6 or later, and a clock above 4 * 1000.
    struct {
        int32_t previousScore, iteration, clockMs;
        double expected;
    } cases[] = {
        {-20000, 6, 4001, 2000}, {-29990, 9, 5000, 2000}, {-19999, 6, 9000, 1000},
        {-20000, 5, 9000, 1000}, {-20000, 6, 4000, 1000},
    };
    const SearchLimits clock = limitsOf({0, 0, 0, 64, 300000, 0, 300000});
    for (const auto& c : cases) {
        EXPECT_EQ(extendForMateThreat(clock, 1000, c.previousScore, c.iteration, c.clockMs),
                  c.expected)
            << c.previousScore << " " << c.iteration << " " << c.clockMs;
    }
}

TEST(TimeExtension, AFixedTimePerMoveIsNeverDoubled) {
    // "st 1" with a mate against the engine in sight and a score falling far:
    // the move time holds. A depth limit or an analysis has no time to double.
    for (const TimeControl control :
         {TimeControl{0, 0, 1, 64, 0, 0, 960000}, TimeControl{5, 0, 0, 64, 0, 0, 960000},
          TimeControl{0, 1, 0, 64, 0, 0, 960000}}) {
        const SearchLimits limits = limitsOf(control);
        EXPECT_EQ(extendForMateThreat(limits, 1000, -29990, 9, 960000), 1000);
        EXPECT_EQ(extendForFallingScore(limits, 1000, -300, -100, 12, 960000), 1000);
    }
}

// Doubled, an allotment stays within the clock's share for the moves left
// to the control, and is never made smaller.
TEST(TimeExtension, DoublingStaysWithinTheMovesLeft) {
    // level 40 0:05 0, black to move with 3 moves to the control.
    const struct {
        int32_t clockMs;
        double expected;
    } cases[] = {{1000, 200}, {850, (850 - 250 - 45) / 3}, {450, 100}};
    for (const auto& c : cases) {
        const SearchLimits limits = limitsOf({0, 0, 0, 40, 5000, 0, c.clockMs, 75});
        EXPECT_EQ(extendForMateThreat(limits, 100, -29990, 9, c.clockMs), c.expected) << c.clockMs;
        EXPECT_EQ(extendForFallingScore(limits, 100, -300, -100, 12, c.clockMs), c.expected)
            << c.clockMs;
    }
}

TEST(TimeExtension, FallingScoreDoublesOnlyWhenTheClockAffordsIt) {
    // Doubling needs second to exceed first by more than 80, iteration 7 or later, and a clock
    // above 8 * 1000. Rows two to four each fail one of these by one; the last has negative
    // scores, where -100 - (-300) = 200 still counts.
    struct {
        int32_t first, second, iteration, clockMs;
        double expected;
    } cases[] = {
        {0, 81, 7, 8001, 2000}, {0, 80, 7, 9000, 1000},       {0, 81, 6, 9000, 1000},
        {0, 81, 7, 8000, 1000}, {-300, -100, 12, 9000, 2000},
    };
    // The 300000 ms in these limits differ from the clockMs of each row, and the expected results
    // follow the row's value.
    const SearchLimits clock = limitsOf({0, 0, 0, 64, 300000, 0, 300000});
    for (const auto& c : cases) {
        EXPECT_EQ(extendForFallingScore(clock, 1000, c.first, c.second, c.iteration, c.clockMs),
                  c.expected)
            << c.first << " " << c.second << " " << c.iteration << " " << c.clockMs;
    }
}
