// Games longer than the position's history. The position holds the last
// plies of the game (enough for the repetition and fifty-move walks, and
// the search's room above them); when it fills up, its older half moves out
// into the game record, and a take-back beyond what it holds brings them
// back by replaying the game from its first position. The position itself
// never changes by either.
#pragma once

#include <cstdint>

#include "driver/game.h"

// The game's ply counter: 1 at its first position, however much of the
// game the position's history holds.
int32_t gamePly(const Game& game);

// At the start of every game (new game, position setup): the position is
// the game's first and there is no earlier part.
void recordGameStart(Game& game);

// Before a move or a side change is made on the game: makes room in the
// position's history when it is full. False when the game has reached its
// longest length and no further step can be recorded.
bool makeRoomForMove(Game& game);

// Before a take-back: when the position's history holds no move to take
// back but the game has earlier moves, brings them back into it.
void bringBackEarlierMoves(Game& game);

// For learning, which walks the game back to its first position by the
// position's ply counter: a game longer than the position's history is cut
// to the plies the history can hold from the first position, so that the
// counter is the game's again.
void keepGameFromItsStart(Game& game);
