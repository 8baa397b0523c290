// The game weight factor and the walk back through the game that stores it.
#include "book/learning.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_table.h"

bool gameWeightFactor(const char* result, Colour engineColour, int32_t ratingDiff,
                      int32_t& factor) {
    // An equal opponent counts as 100 points weaker with White, stronger with
    // Black; the expectation is capped at 500 points either way.
    int64_t expectation = int64_t{ratingDiff} + (engineColour == White ? 100 : -100);
    if (expectation > 500) expectation = 500;
    if (expectation < -500) expectation = -500;
    const int32_t base = static_cast<int32_t>(-expectation / 5);
    const bool whiteWins = std::strcmp(result, "1-0") == 0;
    if (whiteWins || std::strcmp(result, "0-1") == 0) {
        const bool engineWins = whiteWins == (engineColour == White);
        factor = engineWins ? base + 120 : base - 120;
        return true;
    }
    if (std::strcmp(result, "1/2-1/2") == 0) {
        factor = base;
        return true;
    }
    return false;
}

void learnFromGame(const Position& game, const GameMoves& moves, int32_t factor,
                   int32_t& decisivePly) {
    auto takeBack = [&moves]() { return moves.takeBack(moves.context); };
    // A result against the search's own verdict counts a third.
    if ((decisivePly > 0 && factor < 0) || (decisivePly < 0 && factor > 0)) factor /= 3;
    std::printf("Book: Game weight factor: %d .\n", factor);
    int32_t last = std::abs(decisivePly);
    if (last == 0) last = game.ply;
    decisivePly = last;
    std::printf("Book: We are storing till move %d. : ", last);
    int32_t weight = static_cast<int32_t>(int64_t{factor} * last / 100);
    // The final position of the game is never stored.
    if (takeBack() == 0) {
        for (;;) {
            if (game.ply <= last) {
                if (game.sideToMove != game.computerSide) {
                    bookAdd(game.sideToMove, game.hashKey, weight);
                    std::printf("%d ", weight);
                }
                if (weight >= 4) {
                    weight = weight - weight / (last + 5) - 1;
                } else if (weight <= -4) {
                    weight = weight - weight / (last + 5) + 1;
                }
            }
            if (game.ply == 1 || takeBack() != 0) break;
        }
    }
    std::printf("<done>\n");
    std::fflush(stdout);
}
