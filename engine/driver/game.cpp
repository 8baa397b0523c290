// The game record's derived views.
#include "driver/game.h"

#include "driver/game_history.h"
#include "platform/clock.h"

// Fills a separate record, so a caller can change limits for one search, as searchGameMove does
// with the depth for a pending "?", without touching the game's settings. The caller adds
// moveOverheadMs itself.
SearchLimits searchLimits(const Game& game) {
    const EngineState& state = game.state;
    SearchLimits limits;
    limits.mode = state.analyzeMode ? SearchMode::Analyse : SearchMode::Think;
    limits.depthLimit = state.depthLimit;
    limits.secondsPerMove = state.secondsPerMove;
    limits.movesPerControl = state.movesPerControl;
    limits.baseTimeMs = state.baseTimeMs;
    limits.incrementMs = state.incrementMs;
    limits.clockMs[White] = state.clockMs[White];
    limits.clockMs[Black] = state.clockMs[Black];
    limits.nodesPerSecond = state.nodesPerSecond;
    limits.engineSide = game.position.computerSide;
    limits.lastMoveTime = state.lastMoveTime;
    limits.gamePly = gamePly(game);
    limits.ratingDiff = state.ratingDiff;
    limits.bookMode = state.bookMode;
    return limits;
}

void markGameStart(Game& game) {
    recordGameStart(game);
    // At -1 learnMoveOverhead returns early, so the new game's clock is not compared with the old
    // one's; moveOverheadMs carries over.
    game.clockBeforeMove = -1;
    game.state.decisivePly = 0;
    game.state.lastMoveTime = nowMs();
}
