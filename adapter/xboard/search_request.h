// SearchRequest: one search the interface asks for, as the xboard side
// receives it from the translation of a UCI "go": the position (a start
// position and the moves played from it), the clocks, increments and
// limits. Times are milliseconds, -1 when not given.
#pragma once

#include "board/game_track.h"

struct SearchRequest {
    GameTrack game;
    int ownTimeMs = -1;       // clock of the side to move
    int oppTimeMs = -1;       // clock of the other side
    int ownIncrementMs = -1;  // increment of the side to move
    int movesToGo = -1;
    int depth = -1;         // plies
    int moveTimeMs = -1;    // exact time for this move
    int nodes = -1;         // node limit
    int mate = -1;          // moves: the search ends when it finds a mate this short
    bool infinite = false;  // analysis, until "stop"
    bool ponder = false;    // the interface's "go ponder": think on the opponent's time
    // The interface gave no clock: the engine gets the long clock of an
    // infinite search, and the search ends at its limit or at "stop".
    bool untimed = false;
    bool searchmovesIgnored = false;  // "searchmoves" asked for what the engine cannot do

    bool whiteToMove() const { return ((game.start.sideToMove + game.count()) & 1) == 0; }
};
