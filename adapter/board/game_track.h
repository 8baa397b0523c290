// A game as a start position and the moves played from it.
#pragma once

#include "board/adapter_board.h"
#include "board/move_record.h"

constexpr int GameTrackCapacity = 1024;

struct GameTrack {
    AdapterBoard start;
    MoveRecord moves[GameTrackCapacity];

    // Clears the start position and empties every record.
    void reset();
    // The number of records before the first empty one; a completely filled
    // array counts as 0 (an even count, so the side to move still follows).
    int count() const;
    // The number of records before the first empty one, up to the capacity.
    int filled() const;
};

// The board reached from the start position by all moves of the game.
void boardAfterGame(const GameTrack& game, AdapterBoard& board);
