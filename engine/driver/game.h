// The game record: the one owner of the game position, its modes, time
// control and clocks, and of the search that works on a copy of it. The
// program holds exactly one and hands it to every driver operation; nothing
// else reaches the game.
#pragma once

#include "driver/engine_state.h"
#include "position/position.h"
#include "search/search.h"

// Plies a game may have: the longest game the draw rules allow (75 moves
// without capture or pawn move, or a fivefold repetition, end any game:
// 8,848 moves and a half), and room for the side changes an interface may
// add.
inline constexpr int32_t LongestGamePlies = 20000;

struct Game {
    // The game: changed only by commands and by the moves the engine plays.
    Position position;
    EngineState state;
    // The search's own copy of the game, its limits and statistics.
    Search search;
    // The position a ponder series ran out on (all iterations done): it is
    // not pondered a second time while the game stays there.
    HashKey ponderedKey = 0;
    int32_t ponderedPly = -1;
    // What the interface's clock charged for the engine's last move
    // (driver/engine_move.cpp): the clock when the engine began to think
    // (-1: no move to judge), the part of the move's cost the engine planned
    // (its search time, at most the allotment), and the cost beyond that
    // which moves have shown lately.
    int32_t clockBeforeMove = -1;
    int32_t plannedMoveMs = 0;
    int32_t moveOverheadMs = 0;
    // The part of a long game that no longer fits the position's history
    // (driver/game_history.h): the first position, and the moves from it
    // to the first position the history holds.
    Position firstPosition;
    int32_t earlierPlies = 0;
    Move earlierMoves[LongestGamePlies + HistoryCapacity];
};

// The limits of a search on the game as it stands: the time control and
// clocks of the state, think or analysis by its mode.
SearchLimits searchLimits(const Game& game);

// Run at the end of every new game and position setup: the game is not
// decided yet and its time counts from now.
void markGameStart(Game& game);
