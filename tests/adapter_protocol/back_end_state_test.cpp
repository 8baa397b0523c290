// The xboard side inside the test's process: the engine's lines as the
// session reads them after real requests, and what it tells the interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

class BackEndStateTest : public SessionTest {
  protected:
    // The engine plays e2e4 from the initial position; with a variation
    // the interface hears e7e5 as the ponder move. Then the interface has
    // it ponder on the position after both moves.
    void engineMovedAndPonders(bool announced) {
        position("position startpos");
        go("go wtime 60000 btime 60000");
        if (announced) engine("1 0 0 1 e2e4 e7e5");
        engine("move e2e4");
        EXPECT_EQ(takeSent().back(), announced ? "bestmove e2e4 ponder e7e5" : "bestmove e2e4");
        position("position startpos moves e2e4 e7e5");
        go("go ponder wtime 60000 btime 60000");
        takeSent();
        takeEngine();
    }
};

struct PonderLineCase {
    const char* name;
    const char* hint;  // the engine's hint after its move, or "" for none
    bool addHintMove;
    bool whiteScore;
    const char* expected;
};

class PonderingVariationTest : public BackEndStateTest,
                               public ::testing::WithParamInterface<PonderLineCase> {};

// The engine played e2e4 and announced e7e5 as its ponder move; it then
// gives its hint (or none) and thinks on the opponent's time.
TEST_P(PonderingVariationTest, ReportsTheVariationAfterThePonderMove) {
    const PonderLineCase& c = GetParam();
    adapterConfig.addHintMove = c.addHintMove;
    adapterConfig.whiteScore = c.whiteScore;
    engineMovedAndPonders(true);

    if (*c.hint != '\0') engine(std::string("Hint: ") + c.hint);
    engine("10 30 100 1000 e7e5 g1f3 b8c6");
    const Lines expected = *c.expected != '\0' ? Lines{c.expected} : Lines{};
    EXPECT_EQ(takeSent(), expected);
    // Pondering never changes the moves remembered for the next answer.
    session_.stop();
    EXPECT_EQ(takeSent(), Lines{"bestmove b1a3"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PonderingVariationTest,
    ::testing::Values(
        PonderLineCase{"HintIsAnnouncedMove", "e7e5", false, false,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000 pv g1f3 b8c6"},
        PonderLineCase{"HintShownInFront", "e7e5", true, false,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000 pv e7e5 g1f3 b8c6"},
        // White's point of view: with a hint the engine (White) is not to
        // move on the board, and its score stays as it is.
        PonderLineCase{"WhiteScoreWithHint", "e7e5", false, true,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000 pv g1f3 b8c6"},
        // The engine ponders on another move than the one announced: its
        // search is not the interface's, and nothing is reported.
        PonderLineCase{"HintDiffers", "d7d5", false, false, ""},
        // Without a hint the variation's first move is taken to be the move
        // pondered on and left out, unless AddHintMove shows it.
        PonderLineCase{"NoHintLeavesPonderMoveOut", "", false, false,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000 pv g1f3 b8c6"},
        PonderLineCase{"NoHintAddHintMove", "", true, false,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000 pv e7e5 g1f3 b8c6"},
        // Without a hint the engine's score is taken as Black's (to move on the board).
        PonderLineCase{"WhiteScoreWithoutHint", "", false, true,
                       "info depth 10 score cp -30 time 1000 nodes 1000 nps 1000 pv g1f3 b8c6"}),
    [](const ::testing::TestParamInfo<PonderLineCase>& p) { return std::string(p.param.name); });

TEST_F(BackEndStateTest, ThinkingScoreFromWhitesPointOfView) {
    adapterConfig.whiteScore = true;
    position("position startpos moves e2e4");  // Black (the engine) to move
    go("go wtime 60000 btime 60000");
    takeSent();
    engine("7 -45 20 2000 e7e5 Nf3");
    EXPECT_EQ(takeSent(),
              Lines{"info depth 7 score cp 45 time 200 nodes 2000 nps 10000 pv e7e5 g1f3"});
    engine("move e7e5");
    EXPECT_EQ(takeSent(), Lines{"bestmove e7e5 ponder g1f3"});
}

// A broken engine's absurd time and node counts saturate instead of
// overflowing.
TEST_F(BackEndStateTest, ThinkingNumbersBeyondTheirRangeSaturate) {
    position("position startpos moves e2e4");
    go("go wtime 60000 btime 60000");
    takeSent();
    engine("7 45 2588888888888888888888 2000 e7e5");
    EXPECT_EQ(takeSent(), Lines{"info depth 7 score cp 45 time 9223372036854775807 nodes 2000 "
                                "nps 0 pv e7e5"});
    engine("8 45 0 99999999999999999999 e7e5");
    EXPECT_EQ(takeSent(), Lines{"info depth 8 score cp 45 time 0 nodes 9223372036854775807 "
                                "nps 9223372036854775807 pv e7e5"});
}

struct SearchScoreCase {
    const char* name;
    SearchState state;
    const char* engineMoves;  // the engine's game from the initial position
    const char* expected;
};

class SearchScoreTest : public BackEndStateTest,
                        public ::testing::WithParamInterface<SearchScoreCase> {};

// With WhiteScore, a search's score is negated when Black is to move.
TEST_P(SearchScoreTest, NegatesTheScoreOfBlack) {
    adapterConfig.whiteScore = true;
    position(std::string("position startpos moves ") + GetParam().engineMoves);
    go(GetParam().state == SearchState::Analysing ? "go infinite" : "go wtime 60000 btime 60000");
    EXPECT_EQ(session_.state(), GetParam().state);
    takeSent();
    engine("7 -45 20 2000");
    EXPECT_EQ(takeSent(), Lines{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    States, SearchScoreTest,
    ::testing::Values(SearchScoreCase{"ThinkingWhite", SearchState::Thinking, "e2e4 e7e5",
                                      "info depth 7 score cp -45 time 200 nodes 2000 nps 10000"},
                      SearchScoreCase{"ThinkingBlack", SearchState::Thinking, "e2e4",
                                      "info depth 7 score cp 45 time 200 nodes 2000 nps 10000"},
                      SearchScoreCase{"AnalysingWhite", SearchState::Analysing, "e2e4 e7e5",
                                      "info depth 7 score cp -45 time 200 nodes 2000 nps 10000"},
                      SearchScoreCase{"AnalysingBlack", SearchState::Analysing, "e2e4",
                                      "info depth 7 score cp 45 time 200 nodes 2000 nps 10000"}),
    [](const ::testing::TestParamInfo<SearchScoreCase>& p) { return std::string(p.param.name); });

struct EngineMoveCase {
    const char* line;
    const char* expected;
    int engineMoves;
    Lines toEngine;
};

class EngineMoveTextTest : public BackEndStateTest,
                           public ::testing::WithParamInterface<EngineMoveCase> {};

// The engine's game is 1. e4; it answers for Black.
TEST_P(EngineMoveTextTest, PassesTheEngineMoveOn) {
    position("position startpos moves e2e4");
    go("go wtime 60000 btime 60000");
    takeSent();
    takeEngine();
    engine(GetParam().line);
    EXPECT_EQ(takeSent(), Lines{GetParam().expected});
    EXPECT_EQ(session_.state(), SearchState::Idle);
    EXPECT_FALSE(session_.answerOwed());
    // A legal move joins the engine's game; after an illegal one the
    // engine's game is unknown and is set up anew ("new").
    EXPECT_EQ(session_.engineGame().filled(), GetParam().engineMoves);
    EXPECT_EQ(takeEngine(), GetParam().toEngine);
}

INSTANTIATE_TEST_SUITE_P(Lines, EngineMoveTextTest,
                         ::testing::Values(EngineMoveCase{"move e7e5", "bestmove e7e5", 2, {}},
                                           EngineMoveCase{"move Nf6", "bestmove g8f6", 2, {}},
                                           // Old form: move number, "..." and the move.
                                           EngineMoveCase{"1. ... Nc6", "bestmove b8c6", 2, {}},
                                           // An illegal move is answered with a legal one.
                                           EngineMoveCase{
                                               "move e7e4", "bestmove a7a6", 0, {"new"}}));

// Each line ends the search: one "bestmove" (the adapter's own where the
// engine gives none), and the session is ready for the next "go".
class SearchEndTest : public BackEndStateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SearchEndTest, OneBestmoveAndTheNextSearchStarts) {
    position("position startpos moves e2e4");
    go("go wtime 60000 btime 60000");
    takeSent();
    engine(GetParam());
    Lines bestmoves;
    for (const std::string& line : takeSent()) {
        if (line.rfind("bestmove", 0) == 0) bestmoves.push_back(line);
    }
    EXPECT_EQ(bestmoves.size(), 1u) << GetParam();
    EXPECT_FALSE(session_.answerOwed());
    position("position startpos moves e2e4 e7e5 g1f3");
    go("go wtime 60000 btime 60000");
    EXPECT_EQ(session_.state(), SearchState::Thinking);
    EXPECT_TRUE(session_.answerOwed());
}

INSTANTIATE_TEST_SUITE_P(EngineLines, SearchEndTest,
                         ::testing::Values("move e7e5", "move e7e4", "resign", "0-1 {mate}"));

struct FlagFeatureCase {
    const char* key;
    bool (*isOn)();  // what the value 1 switches on and 0 off
};

class FlagFeatureTest : public BackEndStateTest,
                        public ::testing::WithParamInterface<FlagFeatureCase> {};

// Only the values 1 and 0 act; any other value leaves the setting as it is.
TEST_P(FlagFeatureTest, OneAndZeroSwitchTheSetting) {
    const std::string key = GetParam().key;
    engine("feature " + key + "=1");
    EXPECT_TRUE(GetParam().isOn()) << key << "=1";
    engine("feature " + key + "=true");
    EXPECT_TRUE(GetParam().isOn()) << key << "=true";
    engine("feature " + key + "=0");
    EXPECT_FALSE(GetParam().isOn()) << key << "=0";
    engine("feature " + key + "=01");
    EXPECT_FALSE(GetParam().isOn()) << key << "=01";
    // Feature lines are answered to the engine, never to the interface.
    EXPECT_EQ(sent_, Lines{});
    EXPECT_EQ(takeEngine(),
              (Lines{"accepted " + key, "accepted " + key, "accepted " + key, "accepted " + key}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FlagFeatureTest,
    ::testing::Values(
        FlagFeatureCase{"setboard", [] { return adapterConfig.edit == EditMode::Setboard; }},
        FlagFeatureCase{"san", [] { return engineFeatures.san.load(); }},
        FlagFeatureCase{"colors", [] { return engineFeatures.colors.load(); }},
        FlagFeatureCase{"time", [] { return engineFeatures.time.load(); }},
        FlagFeatureCase{"usermove", [] { return engineFeatures.usermove.load(); }},
        FlagFeatureCase{"analyze", [] { return adapterConfig.analyze.load(); }},
        FlagFeatureCase{"ping", [] { return engineFeatures.ping.load(); }},
        // "done=0" asks the adapter to wait for "done=1".
        FlagFeatureCase{"done", [] { return !engineFeatures.waitingForDone.load(); }}),
    [](const ::testing::TestParamInfo<FlagFeatureCase>& p) { return std::string(p.param.key); });

struct StatusLineCase {
    const char* name;
    SearchState state;
    const char* announced;  // the ponder move announced to the interface, or ""
    const char* searched;   // the move being searched, as the engine writes it
    const char* expected;
};

class StatusLineTest : public BackEndStateTest,
                       public ::testing::WithParamInterface<StatusLineCase> {};

// The engine played e2e4. While it ponders, the move being searched belongs
// to the position after the announced ponder move; without one it cannot
// be placed and is left out.
TEST_P(StatusLineTest, ReadsTheMoveBeingSearchedOnTheRightBoard) {
    const StatusLineCase& c = GetParam();
    if (c.state == SearchState::Thinking) {
        position("position startpos moves e2e4");
        go("go wtime 60000 btime 60000");
        takeSent();
    } else {
        engineMovedAndPonders(*c.announced != '\0');
    }
    engine(std::string("stat01: 0 777 5 3 20 ") + c.searched);
    EXPECT_EQ(takeSent(), Lines{c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusLineTest,
    ::testing::Values(
        StatusLineCase{"Thinking", SearchState::Thinking, "", "Nf6",
                       "info time 0 nodes 777 nps 777000 depth 5 currmovenumber 17 currmove g8f6"},
        // Nf3 is no move of the engine's board, where Black is to move.
        StatusLineCase{"ThinkingOtherSidesMove", SearchState::Thinking, "", "Nf3",
                       "info time 0 nodes 777 nps 777000 depth 5 currmovenumber 17"},
        StatusLineCase{"PonderingAfterAnnouncedMove", SearchState::Pondering, "e7e5", "Nf3",
                       "info time 0 nodes 777 nps 777000 depth 5 currmovenumber 17 currmove g1f3"},
        StatusLineCase{"PonderingWithoutAnnouncedMove", SearchState::Pondering, "", "Nf6",
                       "info time 0 nodes 777 nps 777000 depth 5 currmovenumber 17"}),
    [](const ::testing::TestParamInfo<StatusLineCase>& p) { return std::string(p.param.name); });

struct NameFeatureCase {
    const char* name;
    const char* line;
    const char* engineName;  // the Name setting afterwards
    bool san;                // whether the item after the name was still read
};

class NameFeatureTest : public BackEndStateTest,
                        public ::testing::WithParamInterface<NameFeatureCase> {};

TEST_P(NameFeatureTest, TakesTheQuotedNameAndGoesOn) {
    engine(GetParam().line);
    EXPECT_EQ(adapterConfig.name, GetParam().engineName);
    EXPECT_EQ(engineFeatures.san.load(), GetParam().san);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameFeatureTest,
    ::testing::Values(
        NameFeatureCase{"OneWord", "feature myname=\"Fake\" san=1", "\"Fake\"", true},
        NameFeatureCase{"ThreeWords", "feature myname=\"Fake Engine One\" san=1",
                        "\"Fake Engine One\"", true},
        // The opening quote alone does not close the name.
        NameFeatureCase{"LeadingSpace", "feature myname=\" Fake\" san=1", "\" Fake\"", true},
        // A name written without quotes is the one word.
        NameFeatureCase{"Unquoted", "feature myname=Fake san=1", "Fake", true},
        // A name never closed takes the rest of the line.
        NameFeatureCase{"Unclosed", "feature myname=\"Fake san=1", "\"Fake san=1", false}),
    [](const ::testing::TestParamInfo<NameFeatureCase>& p) { return std::string(p.param.name); });

}  // namespace
