// The engine's own move: search, report, and the move on the board.
#include "driver/engine_move.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "driver/game_end.h"
#include "driver/game_history.h"
#include "driver/input.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/search_threads.h"

namespace {

// The clock's charge for the engine's last move, as "time" now shows it,
// beyond the part the engine planned: what its moves cost that it cannot
// see (the interface, the pipes, a loaded processor, a search that ended
// late). A higher cost counts at once; it fades by a quarter a move.
void learnMoveOverhead(Game& game, int32_t clockNow) {
    if (game.clockBeforeMove < 0) return;
    const int64_t charged =
        int64_t{game.clockBeforeMove} + game.state.incrementMs - int64_t{clockNow};
    const int64_t beyond = charged - game.plannedMoveMs;
    game.clockBeforeMove = -1;
    // A new time control (the clock grew) says nothing about the move. A
    // clock set anew in the game could show any cost: no move is taken to
    // cost more than a second beyond its plan.
    if (charged < 0 || beyond < 0) {
        game.moveOverheadMs = game.moveOverheadMs * 3 / 4;
        return;
    }
    const int32_t cost = static_cast<int32_t>(std::min<int64_t>(beyond, 1000));
    game.moveOverheadMs = std::max(cost, game.moveOverheadMs * 3 / 4);
}

}  // namespace

SearchResult searchGameMove(Game& game) {
    EngineState& state = game.state;
    game.search.input = searchInputHook(game);
    const int32_t clock = state.clockMs[game.position.computerSide];
    learnMoveOverhead(game, clock);
    SearchLimits limits = searchLimits(game);
    limits.moveOverheadMs = game.moveOverheadMs;
    // A "?" that came before the search began asks for its move now: one
    // iteration, so that the move is a searched one.
    if (state.moveNowPending && limits.mode == SearchMode::Think) limits.depthLimit = 2;
    state.moveNowPending = 0;
    const SearchResult result = think(game.search, game.position, limits);
    // Only a move on the clock can be judged by the clock.
    if (limits.mode == SearchMode::Think && limits.depthLimit == 0 && limits.secondsPerMove == 0) {
        const double elapsed = nowMs() - limits.lastMoveTime;
        game.clockBeforeMove = clock;
        game.plannedMoveMs = static_cast<int32_t>(
            result.searched ? std::min(elapsed, game.search.timeAllotted) : elapsed);
    }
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
    // The move and a claim or result that goes with it leave in one write:
    // an interface that saw the move alone could pass it on and read the
    // claim only after the opponent's reply, in another position.
    std::printf("move %s\n", text);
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
    std::fflush(stdout);
    state.lastMoveTime = nowMs();
    position.ttAge = (position.ttAge + 1) % 8;
}
