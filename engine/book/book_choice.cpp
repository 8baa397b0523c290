// Book weights of the root moves and the weighted draw among them.
#include "book/book_choice.h"

#include <cstdio>

#include "book/book_table.h"
#include "position/hash_keys.h"
#include "position/make_move.h"
#include "position/move_text.h"

namespace {

// Turns the book values behind the root moves into weights and draws one move when their sum
// passes the threshold. chooseBookMove fills the weights first, then draws; bookRandom keeps its
// state between calls and steps only when a draw is made.
ClassicRandom bookRandom = {1};

}  // namespace

int32_t bookWeights(Position& position, const Move* moves, int32_t count, int32_t* weights) {
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        weights[i] = 0;
        if (makeMove(position, moves[i]) != 0) continue;
        // Looked up after the move, with the opponent to move, which is how countBatchPosition
        // files positions. The division truncates: 83 gives 20, 3 gives 0.
        weights[i] = bookLookup(position.sideToMove, position.hashKey) / 4;
        unmakeMove(position);
        total += weights[i];
    }
    return total;
}

void seedBookChoice(uint32_t seed) {
    seedClassicRandom(bookRandom, seed);
}

int32_t pickBookMove(const int32_t* weights, int32_t count, int32_t total, int32_t r) {
    // Needs 64 bits, as total * r can pass the int32_t range. Weights 10, 0, 30 with r 16000 start
    // x at 19; it goes 9, 9, -21, picking index 2.
    int64_t x = static_cast<int64_t>(total) * r / 32767;
    int32_t lastPositive = -1;
    for (int32_t i = 0; i < count; ++i) {
        x -= weights[i];
        if (x < 0) return i;
        if (weights[i] > 0) lastPositive = i;
    }
    return lastPositive;
}

Move chooseBookMove(Position& position, const Move* moves, int32_t count, int32_t* weights) {
    const int32_t total = bookWeights(position, moves, count, weights);
    for (int32_t i = 0; i < count; ++i) {
        if (weights[i] == 0) continue;
        char text[8];
        formatMove(moves[i], text);
        std::printf("Book: %s -> %d\n", text, weights[i]);
        std::fflush(stdout);
    }
    if (total <= BookMoveThreshold) return EndOfList;
    const int32_t chosen = pickBookMove(weights, count, total, drawClassicRandom(bookRandom));
    return chosen < 0 ? EndOfList : moves[chosen];
}
