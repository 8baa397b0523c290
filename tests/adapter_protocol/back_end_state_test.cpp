// The xboard back end inside the test's own process: the engine's lines
// handed to it one by one, and what the interface receives and the adapter
// remembers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_state_fixture.h"
#include "board/fen.h"
#include "board/game_track.h"
#include "board/move_notation.h"
#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "process/engine_features.h"
#include "uci/position_command.h"
#include "xboard/engine_line.h"
#include "xboard/remembered_moves.h"

namespace {

using BackEndStateTest = AdapterStateTest;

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
    readFen(engineGame.start, InitialFen);
    engineGame.moves[0] = readMoveText(engineGame.start, "e2e4");
    AdapterBoard afterMove;
    boardAfterGame(engineGame, afterMove);
    rememberedMoves.announcedPonderMove = readMoveText(afterMove, "e7e5");
    rememberedMoves.ponderOnAnnounced = true;
    adapterState.outputSuppressed = false;

    if (*c.hint != '\0') handleEngineLine(std::string("Hint: ") + c.hint);
    handleEngineLine("10 30 100 1000 e7e5 g1f3 b8c6");
    EXPECT_EQ(adapterState.searchState.load(), SearchState::Pondering);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], c.expected);
    // Pondering never changes the moves remembered for the next "bestmove".
    EXPECT_TRUE(rememberedMoves.savedBestMove.empty());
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
        // The engine ponders on another move than the one announced: no variation.
        PonderLineCase{"HintDiffers", "d7d5", false, false,
                       "info depth 10 score cp 30 time 1000 nodes 1000 nps 1000"},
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
    readFen(engineGame.start, InitialFen);
    engineGame.moves[0] = readMoveText(engineGame.start, "e2e4");  // Black (the engine) to move
    adapterState.outputSuppressed = false;
    adapterState.searchState = SearchState::Thinking;
    handleEngineLine("7 -45 20 2000 e7e5 Nf3");
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], "info depth 7 score cp 45 time 200 nodes 2000 nps 10000 pv e7e5 g1f3");
    EXPECT_EQ(writeCoordinate(rememberedMoves.savedBestMove), "e7e5");
    EXPECT_EQ(writeCoordinate(rememberedMoves.savedPonderMove), "g1f3");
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
    handlePositionCommand(std::string("position startpos moves ") + GetParam().engineMoves);
    engineGame = guiGame;
    adapterState.outputSuppressed = false;
    adapterState.searchState = GetParam().state;
    handleEngineLine("7 -45 20 2000");
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, SearchScoreTest,
    ::testing::Values(SearchScoreCase{"ThinkingWhite", SearchState::Thinking, "",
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
};

class EngineMoveTextTest : public BackEndStateTest,
                           public ::testing::WithParamInterface<EngineMoveCase> {};

// The engine's game is 1. e4; it answers for Black.
TEST_P(EngineMoveTextTest, PassesTheEngineMoveOn) {
    readFen(engineGame.start, InitialFen);
    engineGame.moves[0] = readMoveText(engineGame.start, "e2e4");
    adapterState.searchState = SearchState::Thinking;
    adapterState.outputSuppressed = false;
    handleEngineLine(GetParam().line);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], GetParam().expected);
    EXPECT_EQ(adapterState.searchState.load(), SearchState::Idle);
    EXPECT_TRUE(adapterState.outputSuppressed.load());
    // A legal move joins the engine's game; an illegal one does not.
    const bool legal = std::string(GetParam().expected).rfind("bestmove", 0) == 0;
    EXPECT_EQ(engineGame.filled(), legal ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EngineMoveTextTest,
    ::testing::Values(EngineMoveCase{"move e7e5", "bestmove e7e5"},
                      EngineMoveCase{"move Nf6", "bestmove g8f6"},
                      // Old form: move number, "..." and the move.
                      EngineMoveCase{"1. ... Nc6", "bestmove b8c6"},
                      // An illegal move reaches the interface as the engine wrote it.
                      EngineMoveCase{"move e7e4", "move e7e4"}));

// What the adapter's state was at the moment a line reached the interface.
struct WrittenLine {
    std::string text;
    SearchState searchState;
    bool outputSuppressed;
};

class SearchEndTest : public BackEndStateTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        BackEndStateTest::SetUp();
        setInterfaceWriter([this](const std::string& line) {
            written_.push_back({line.substr(0, line.size() - 1), adapterState.searchState.load(),
                                adapterState.outputSuppressed.load()});
        });
    }
    std::vector<WrittenLine> written_;
};

// The interface answers a "bestmove" with its next "position" and "go" at
// once; that "go" must find the search already ended, or the old search's
// bookkeeping would mark the new one idle and silence its output. So the
// search is over before the line that ends it is written.
TEST_P(SearchEndTest, SearchIsOverBeforeTheInterfaceHearsOfIt) {
    readFen(guiGame.start, InitialFen);
    guiGame.moves[0] = readMoveText(guiGame.start, "e2e4");
    engineGame.start = guiGame.start;
    engineGame.moves[0] = guiGame.moves[0];
    adapterState.searchState = SearchState::Thinking;
    adapterState.outputSuppressed = false;

    handleEngineLine(GetParam());
    bool ended = false;
    for (const WrittenLine& line : written_) {
        if (line.text.rfind("bestmove", 0) != 0 && line.text.rfind("move", 0) != 0) continue;
        ended = true;
        EXPECT_EQ(line.searchState, SearchState::Idle) << line.text;
        EXPECT_TRUE(line.outputSuppressed) << line.text;
    }
    EXPECT_TRUE(ended) << "no line ended the search";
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
    handleEngineLine("feature " + key + "=1");
    EXPECT_TRUE(GetParam().isOn()) << key << "=1";
    handleEngineLine("feature " + key + "=true");
    EXPECT_TRUE(GetParam().isOn()) << key << "=true";
    handleEngineLine("feature " + key + "=0");
    EXPECT_FALSE(GetParam().isOn()) << key << "=0";
    handleEngineLine("feature " + key + "=01");
    EXPECT_FALSE(GetParam().isOn()) << key << "=01";
    // Feature lines are answered to the engine, never to the interface.
    EXPECT_EQ(sent_, Lines{});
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
    readFen(engineGame.start, InitialFen);
    engineGame.moves[0] = readMoveText(engineGame.start, "e2e4");
    AdapterBoard afterMove;
    boardAfterGame(engineGame, afterMove);
    if (*c.announced != '\0') {
        rememberedMoves.announcedPonderMove = readMoveText(afterMove, c.announced);
    }
    adapterState.searchState = c.state;
    adapterState.outputSuppressed = false;
    handleEngineLine(std::string("stat01: 0 777 5 3 20 ") + c.searched);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], c.expected);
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
    handleEngineLine(GetParam().line);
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
