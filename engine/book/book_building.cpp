// The makeBook loop over the game file.
#include "book/book_building.h"

#include <cstring>

#include "book/book_batch.h"
#include "book/book_table.h"
#include "book/game_file_reader.h"
#include "position/make_move.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

BookBatch batch;

bool isAnnotation(const char* token, const char* mark) {
    const std::size_t length = std::strlen(mark);
    return std::strncmp(token, mark, length) == 0 &&
           (token[length] == '\0' || (token[length] == ' ' && token[length + 1] == '\0'));
}

// Back to the starting position for the next game. Every game starts from
// a new game, so taking its moves back gives exactly that position, without
// clearing the search's tables as a new game does (at a cost that would
// dominate book building).
void rewindToFirstPosition(Position& game) {
    while (game.ply > 1) unmakeMove(game);
}

struct BuildCounters {
    int32_t games = 0;
    int32_t relevant = 0;
    int32_t illegal = 0;
    char firstIllegal[gameTokenSize] = {};
};

}  // namespace

void makeBook(std::FILE* games, Position& game, const GameMoves& moves) {
    newGame(game);
    notStoredCount = 0;
    batch.used = 0;
    batch.lastTouched = 0;
    std::memset(batch.index, 0, sizeof batch.index);
    BuildCounters counters;
    char token[gameTokenSize];
    while (readGameMove(games, token) == 0) {
        if (std::strcmp(token, "OVER") == 0) {
            ++counters.games;
            rewindToFirstPosition(game);
            if (batch.used > BookBatchFlushSize) {
                counters.relevant += flushBookBatch(batch);
                std::printf("Game# %d; relevant positions# %d; not-stored# %d;   \n",
                            counters.games, counters.relevant, notStoredCount);
                std::fflush(stdout);
            }
        } else if (isAnnotation(token, "{??}")) {
            annotateLastPosition(batch, -10000);
        } else if (isAnnotation(token, "{!!}")) {
            annotateLastPosition(batch, 10000);
        } else if (game.ply <= BookBuildPlies) {
            if (moves.play(moves.context, parseMove(game, token)) == 0) {
                countBatchPosition(batch, game.hashKey, game.sideToMove);
            } else if (counters.illegal++ == 0) {
                std::strcpy(counters.firstIllegal, token);
            }
        }
    }
    std::printf("  EOF \n\n");
    std::fflush(stdout);
    flushBookBatch(batch);
    if (counters.illegal != 0) {
        std::printf(
            "WARNING: %d illegal moves or tokens in file. First one: ->%s<-\n Especially in "
            "combination with missing or bad result tokens, this might have seriously confused "
            "the book generator.",
            counters.illegal, counters.firstIllegal);
        std::fflush(stdout);
    }
}
