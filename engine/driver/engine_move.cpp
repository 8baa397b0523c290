// The engine's own move: search, report, and the move on the board.
#include "driver/engine_move.h"

#include <cstdio>

#include "driver/game_end.h"
#include "driver/game_history.h"
#include "driver/input.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/search_threads.h"

SearchResult searchGameMove(Game& game) {
    EngineState& state = game.state;
    game.search.input = searchInputHook(game);
    SearchLimits limits = searchLimits(game);
    // A "?" that came before the search began asks for its move now: one
    // iteration, so that the move is a searched one.
    if (state.moveNowPending && limits.mode == SearchMode::Think) limits.depthLimit = 2;
    state.moveNowPending = 0;
    const SearchResult result = think(game.search, game.position, limits);
    state.decisivePly =
        decisivePlyAfter(state.decisivePly, game.search, result.score, gamePly(game));
    if (result.searched) {
        if (!state.analyzeMode && !state.forceMode) {
            printSearchReport(game.search, result, state.icsMode != 0);
        }
        state.totalNodes += searchNodeCount(game.search.stats);
    }
    return result;
}

void playEngineMove(Game& game, Move move) {
    EngineState& state = game.state;
    Position& position = game.position;
    if (isEndOfList(move) || !state.playing || state.forceMode || state.analyzeMode ||
        !isLegalMove(position, move))
        return;
    makeMove(position, move);
    recomputePstScore(position);
    char text[8];
    formatMove(move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);
    if (drawByRule(position)) {
        if (state.icsMode && !state.analyzeMode) {
            std::printf("offer draw \n");
            std::printf("move %s\n", text);
            std::fflush(stdout);
        } else {
            printResult(DrawByRule);
            state.playing = 0;
        }
    }
    mateTest(game);
    state.lastMoveTime = nowMs();
    position.ttAge = (position.ttAge + 1) % 8;
}
