// The book moves and the hint an interface asks for.
#include "driver/interface_queries.h"

#include <cstdio>

#include "book/book_choice.h"
#include "position/move_generation.h"
#include "position/move_text.h"

namespace {

// Outcomes of the book's draw (0 to 32,767).
constexpr int32_t DrawOutcomes = 32768;

// How many of the draw's outcomes pick each move: the book's own choice,
// counted rather than estimated from the weights (negative weights shift
// the walk).
void countChoices(const int32_t* weights, int32_t count, int32_t total, int32_t* hits) {
    for (int32_t i = 0; i < count; ++i) hits[i] = 0;
    for (int32_t r = 0; r < DrawOutcomes; ++r) {
        const int32_t chosen = pickBookMove(weights, count, total, r);
        if (chosen >= 0) ++hits[chosen];
    }
}

}  // namespace

void answerBookQuery(Game& game) {
    if (game.state.bookMode == 0) {
        std::printf(" The book is off.\n\n");
        std::fflush(stdout);
        return;
    }
    // The root list of a search, in its order: the draw walks it.
    Move moves[MoveListSlots + 2];
    const int32_t count = generatePseudoLegalMoves(game.position, moves);
    int32_t weights[MoveListSlots + 2];
    const int32_t total = bookWeights(game.position, moves, count, weights);
    const bool played = total > BookMoveThreshold;
    int32_t hits[MoveListSlots + 2];
    if (played) countChoices(weights, count, total, hits);
    int32_t listed = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (weights[i] == 0) continue;
        char text[8];
        formatMove(moves[i], text);
        std::printf(" %s weight %d", text, weights[i]);
        if (played) std::printf(", chosen %d%%", (hits[i] * 100 + DrawOutcomes / 2) / DrawOutcomes);
        std::printf("\n");
        ++listed;
    }
    if (listed == 0) {
        std::printf(" No book moves.\n");
    } else if (!played) {
        std::printf(
            " The weights add up to %d: more than %d play a book move, so the engine "
            "searches here.\n",
            total, BookMoveThreshold);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void answerHint(Game& game) {
    const Position& position = game.position;
    const Move move =
        variationMoveFrom(game.search.lastVariation, position.hashKey, position.sideToMove);
    if (!isLegalMove(game.position, move)) return;
    char text[8];
    formatMove(move, text);
    std::printf("Hint: %s\n", text);
    std::fflush(stdout);
}
