// The engine's own move: the search on the game with its report, and the
// found move played with its draw and mate tests.
#pragma once

#include "driver/game.h"
#include "search/search.h"

// Searches the game position for the engine's move (think, or analysis in
// analysis mode) through the input hook, then updates the decided-game
// marker, prints the search report (not in force mode or analysis) and adds
// the nodes to the total.
SearchResult searchGameMove(Game& game);

// Plays the move a search returned, with its draw and mate tests; nothing
// when there is no move, the engine no longer plays (game over, force mode,
// analysis) or the move is not legal in the game.
void playEngineMove(Game& game, Move move);
