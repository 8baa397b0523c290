// Self-play: two engine processes play whole games through the referee.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "referee.h"

namespace {

#ifdef SANITIZED_BUILD
constexpr int gameCount = 2;
#else
constexpr int gameCount = 4;
#endif
constexpr int maxPlies = 300;

std::string describe(const GameRecord& game) {
    std::string text = game.result + " after";
    for (const auto& move : game.moves) text += " " + move;
    return text;
}

TEST(SelfPlay, GamesEndWithAResultAndEveryMoveIsLegal) {
    const std::vector<std::vector<std::string>> openings{
        {"e2e4", "c7c5"}, {"d2d4", "g8f6", "c2c4"}, {"g1f3"}, {"e2e4", "e7e5", "g1f3", "b8c6"}};
    Referee referee({"sd 3"}, {"sd 4"});
    for (int n = 0; n < gameCount; ++n) {
        const GameRecord game = referee.play(openings[n], maxPlies);
        for (const auto& fault : game.faults) ADD_FAILURE() << fault << "\n" << describe(game);
        EXPECT_FALSE(game.result.empty()) << describe(game);
        std::printf("game %d: %s (%zu plies)\n", n + 1, game.result.c_str(), game.moves.size());
    }
}

TEST(SelfPlay, GameUnderAClockWithTimeAndOtimUpdates) {
    // Five seconds for the game, the clocks kept by the referee: the engines
    // allot their time from "time" and "otim" as it runs down.
    Referee referee({"level 0 0:05 0"}, {"level 0 0:05 0"}, 5000);
    const GameRecord game = referee.play({"c2c4", "e7e5"}, 120);
    for (const auto& fault : game.faults) ADD_FAILURE() << fault << "\n" << describe(game);
    EXPECT_FALSE(game.result.empty()) << describe(game);
    std::printf("clock game: %s (%zu plies)\n", game.result.c_str(), game.moves.size());
}

#ifndef SANITIZED_BUILD
// Sudden death: five seconds each for the whole game, no increment, the
// clocks kept by the referee from the time between its move and the
// engine's answer (pipes and scheduling included, as an interface counts).
// Neither engine may lose on time, however long the game runs. (Release
// only: the sanitizer build's speed is no measure of the engine's.)
TEST(SelfPlay, SuddenDeathGameNeverLosesOnTime) {
    Referee referee({"level 0 0:05 0"}, {"level 0 0:05 0"}, 5000);
    const GameRecord game = referee.play({"d2d4", "d7d5"}, 500);
    for (const auto& fault : game.faults) ADD_FAILURE() << fault << "\n" << describe(game);
    std::printf("sudden death: %s (%zu plies)\n", game.result.c_str(), game.moves.size());
}
#endif

}  // namespace
